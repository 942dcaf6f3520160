/*
 * Pulls each particle towards the particle handled just before it in the same pass. The first
 * particle of a pass is only recorded, never moved.
 */
#include "particle3d/script/PSParticleFollower.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSParticleFollower* PSParticleFollower::create() {
  auto* affector = new (std::nothrow) PSParticleFollower();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

// Marks the next particle as the first of the pass, so affectParticle only records its position.
void PSParticleFollower::firstParticleUpdate(PSParticle3D* /*particle*/, float /*deltaTime*/) { _first = true; }

void PSParticleFollower::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (!_first) {
    const Vec3 offset = particle->position - _positionPreviousParticle;
    const float distance = offset.length();
    // The mean of the three scale components, taken as 0.3333 times their sum. With scale (2, 2,
    // 2), a minimum of 10 becomes 20, so a particle 50 away is moved to 20 away along the same
    // line.
    const float scale = (_affectorScale.x + _affectorScale.y + _affectorScale.z) * 0.3333f;
    const float minDistance = _minDistance * scale;
    // A negative minimum would pull coinciding particles by 0 / 0.
    if (distance > minDistance && distance > 0.0f && distance < _maxDistance * scale)
      particle->position = _positionPreviousParticle + offset * (minDistance / distance);
  }
  // Each particle is recorded after any move, so the next one follows its new position.
  _positionPreviousParticle = particle->position;
  _first = false;
}

void PSParticleFollower::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* follower = dynamic_cast<PSParticleFollower*>(affector);
  // Only the distances are copied, and only into another follower that is not this one.
  if (follower == nullptr || follower == this) return;
  follower->_maxDistance = _maxDistance;
  follower->_minDistance = _minDistance;
}

}  // namespace kite
