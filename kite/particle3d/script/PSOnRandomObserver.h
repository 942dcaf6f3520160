#pragma once
// Fires for the technique as a whole (a null particle), at most once per
// frame, when a draw of the C library's generator in [0, 1) exceeds the
// threshold; particles never trigger it.
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnRandomObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnRandom";

  // Autoreleased.
  static PSOnRandomObserver* create();

  void preUpdateObserver(float deltaTime) override;
  void updateObserver(PSParticle3D* /*particle*/, float /*deltaTime*/, bool /*firstParticle*/) override {}
  bool observe(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSObserver* observer) override;

  void setThreshold(float threshold) { _threshold = threshold; }
  float getThreshold() const { return _threshold; }

 private:
  float _threshold = 0.5f;
};

}  // namespace kite
