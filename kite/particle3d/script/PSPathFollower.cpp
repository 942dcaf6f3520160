/*
 * Moves particles along a point spline over their lifetime, and copies the points to cloned
 * followers. A particle's share of its life picks spline positions, and the particle is moved by
 * the difference between them.
 */
#include "particle3d/script/PSPathFollower.h"

#include <algorithm>
#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSPathFollower* PSPathFollower::create() {
  auto* affector = new (std::nothrow) PSPathFollower();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSPathFollower::affectParticle(PSParticle3D* particle, float deltaTime) {
  // A particle without a life has no share of it to travel.
  const float life = particle->totalTimeToLive;
  if (_spline.getNumPoints() == 0 || !(life > 0.0f)) return;
  const float elapsed = life - particle->timeToLive;
  // With life 2, timeToLive 1.5 and delta 0.1, the particle moves by the spline difference from
  // 0.25 to 0.3.
  const float from = elapsed / life;
  const float to = std::min((elapsed + deltaTime) / life, 1.0f);
  const Vec3 step = _spline.interpolate(to) - _spline.interpolate(from);
  particle->position += Vec3(step.x * _affectorScale.x, step.y * _affectorScale.y, step.z * _affectorScale.z);
}

void PSPathFollower::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* follower = dynamic_cast<PSPathFollower*>(affector);
  // Without this guard, copying to itself would clear the points before reading them.
  if (follower == nullptr || follower == this) return;
  follower->_spline.clear();
  for (unsigned short i = 0; i < _spline.getNumPoints(); ++i) follower->_spline.addPoint(_spline.getPoint(i));
}

}  // namespace kite
