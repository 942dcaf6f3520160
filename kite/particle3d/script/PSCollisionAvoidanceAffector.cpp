/*
 * Creates collision-avoidance affectors and copies their avoidance radius along with the base
 * affector attributes.
 */
#include "particle3d/script/PSCollisionAvoidanceAffector.h"

#include <new>

namespace kite {

PSCollisionAvoidanceAffector* PSCollisionAvoidanceAffector::create() {
  auto* affector = new (std::nothrow) PSCollisionAvoidanceAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSCollisionAvoidanceAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* avoidance = dynamic_cast<PSCollisionAvoidanceAffector*>(affector);
  // Another affector type, or the affector itself, receives only the base attributes.
  if (avoidance == nullptr || avoidance == this) return;
  avoidance->_avoidanceRadius = _avoidanceRadius;
}

}  // namespace kite
