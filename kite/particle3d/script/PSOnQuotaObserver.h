#pragma once
// Fires for every tested particle while the technique's live particles
// reach its quota: the quota of the observed particle type, or the sum of
// the visual, emitted-technique and emitted-emitter quotas. The quota is
// measured after each frame's particles, so the particles of the next
// frame see it.
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnQuotaObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnQuota";

  // Autoreleased.
  static PSOnQuotaObserver* create();

  void postUpdateObserver(float deltaTime) override;
  bool observe(PSParticle3D* /*particle*/, float /*deltaTime*/) override { return _quotaReached; }

  bool isQuotaReached() const { return _quotaReached; }

 private:
  bool _quotaReached = false;
};

}  // namespace kite
