#pragma once
// Fires for the technique as a whole (a null particle) once each time the
// technique empties after holding particles, in the frame the last one
// expires.
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnClearObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnClear";

  // Autoreleased.
  static PSOnClearObserver* create();

  void notifyStart() override;
  // Only notes that the frame had particles.
  void updateObserver(PSParticle3D* particle, float deltaTime, bool firstParticle) override;
  void postUpdateObserver(float deltaTime) override;
  bool observe(PSParticle3D* /*particle*/, float /*deltaTime*/) override { return false; }

 private:
  bool _hadParticles = false;
};

}  // namespace kite
