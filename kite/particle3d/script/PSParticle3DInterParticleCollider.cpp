/*
 * Creates the inter-particle collider and copies its two settings to another collider. The base
 * collider copies the shared settings first.
 */
#include "particle3d/script/PSParticle3DInterParticleCollider.h"

#include <new>

namespace kite {

PSParticle3DInterParticleCollider* PSParticle3DInterParticleCollider::create() {
  auto* collider = new (std::nothrow) PSParticle3DInterParticleCollider();
  if (collider != nullptr) collider->autorelease();
  return collider;
}

void PSParticle3DInterParticleCollider::copyAttributesTo(PSAffector* affector) {
  PSBaseCollider::copyAttributesTo(affector);
  auto* collider = dynamic_cast<PSParticle3DInterParticleCollider*>(affector);
  // A target of another type, or the collider itself, keeps everything but the base settings.
  if (collider == nullptr || collider == this) return;
  collider->_adjustment = _adjustment;
  collider->_interParticleCollisionResponse = _interParticleCollisionResponse;
}

}  // namespace kite
