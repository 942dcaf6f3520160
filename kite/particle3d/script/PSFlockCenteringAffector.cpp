/*
 * Each frame, preUpdateAffector turns the sum and count gathered by affectParticle over the
 * previous frame into the centre and clears them, so particles steer towards where the flock was
 * one frame earlier.
 */
#include "particle3d/script/PSFlockCenteringAffector.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSFlockCenteringAffector* PSFlockCenteringAffector::create() {
  auto* affector = new (std::nothrow) PSFlockCenteringAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSFlockCenteringAffector::preUpdateAffector(float /*deltaTime*/) {
  // A frame with no particles leaves a count of 0, so the centre falls back to the affector's
  // derived position instead of dividing by zero.
  _average = _count == 0.0f ? getDerivedPosition() : _sum / _count;
  _sum.setZero();
  _count = 0.0f;
}

void PSFlockCenteringAffector::affectParticle(PSParticle3D* particle, float deltaTime) {
  _sum += particle->position;
  _count += 1.0f;
  particle->direction += (_average - particle->position) * deltaTime;
}

void PSFlockCenteringAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* flock = dynamic_cast<PSFlockCenteringAffector*>(affector);
  if (flock == nullptr || flock == this) return;
  flock->_sum = _sum;
  flock->_average = _average;
  flock->_count = _count;
}

}  // namespace kite
