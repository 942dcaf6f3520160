/*
 * Aligns each particle to the one before it in the pass; firstParticleUpdate restarts the chain
 * and _previousParticle carries it.
 */
#include "particle3d/script/PSAlignAffector.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSAlignAffector* PSAlignAffector::create() {
  auto* affector = new (std::nothrow) PSAlignAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSAlignAffector::firstParticleUpdate(PSParticle3D* particle, float /*deltaTime*/) { _previousParticle = particle; }

void PSAlignAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  // Without a pass begun there is nothing to align to but the particle.
  if (_previousParticle == nullptr) _previousParticle = particle;
  Vec3 towards = _previousParticle->position - particle->position;
  // Resizing uses the distance before normalising; for the first particle of a pass that distance
  // is zero.
  if (_resize) particle->setOwnDimensions(particle->width, towards.length(), particle->depth);
  towards.normalize();
  particle->orientation.x = towards.x;
  particle->orientation.y = towards.y;
  particle->orientation.z = towards.z;
  // Remembered for the next particle of the same pass.
  _previousParticle = particle;
}

void PSAlignAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* align = dynamic_cast<PSAlignAffector*>(affector);
  // Only the resize flag is type-specific; the base fields are copied even when the target is
  // another affector type.
  if (align == nullptr || align == this) return;
  align->_resize = _resize;
}

}  // namespace kite
