#pragma once
// Fires for each particle in the frame it was emitted.
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnEmissionObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnEmission";

  // Autoreleased.
  static PSOnEmissionObserver* create();

  bool observe(PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
