/*
 * Creates velocity-matching affectors and copies the radius onto another one after the base
 * attributes.
 */
#include "particle3d/script/PSVelocityMatchingAffector.h"

#include <new>

namespace kite {

PSVelocityMatchingAffector* PSVelocityMatchingAffector::create() {
  auto* affector = new (std::nothrow) PSVelocityMatchingAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSVelocityMatchingAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* matching = dynamic_cast<PSVelocityMatchingAffector*>(affector);
  // Other affector types get only the base attributes, and copying onto itself is skipped.
  if (matching == nullptr || matching == this) return;
  matching->_radius = _radius;
}

}  // namespace kite
