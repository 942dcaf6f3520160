#pragma once
// Fires for each particle in the frame it collided.
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnCollisionObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnCollision";

  // Autoreleased.
  static PSOnCollisionObserver* create();

  bool observe(PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
