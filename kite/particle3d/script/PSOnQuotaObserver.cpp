/*
 * Works out after each frame whether the technique's live particle count has reached the quota
 * that applies. observe returns that result for every particle tested in the next frame.
 */
#include "particle3d/script/PSOnQuotaObserver.h"

#include <cstdint>
#include <new>

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSOnQuotaObserver* PSOnQuotaObserver::create() {
  auto* observer = new (std::nothrow) PSOnQuotaObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

void PSOnQuotaObserver::postUpdateObserver(float /*deltaTime*/) {
  // Cleared first, so with no technique the observer never fires.
  _quotaReached = false;
  if (_particleSystem == nullptr) return;
  const PSParticleSystem3D* technique = _particleSystem;
  // 64 bits: three large quotas must not wrap into a small sum.
  uint64_t quota = 0;
  // Any other observed type leaves the quota at 0, which any live count reaches.
  if (_particleTypeToObserveSet) {
    if (_particleTypeToObserve == PSParticle3D::PT_VISUAL) {
      quota = technique->getParticleQuota();
    } else if (_particleTypeToObserve == PSParticle3D::PT_TECHNIQUE) {
      quota = technique->getEmittedSystemQuota();
    } else if (_particleTypeToObserve == PSParticle3D::PT_EMITTER) {
      quota = technique->getEmittedEmitterQuota();
    }
  } else {
    // Quotas of 1000, 10 and 5 sum to 1015, and 1015 live particles reach it.
    quota = uint64_t{technique->getParticleQuota()} + technique->getEmittedSystemQuota() +
            technique->getEmittedEmitterQuota();
  }
  const int alive = technique->getAliveParticleCount();
  // A negative live count never counts as reaching the quota.
  _quotaReached = alive >= 0 && static_cast<uint64_t>(alive) >= quota;
}

}  // namespace kite
