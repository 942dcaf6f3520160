#pragma once
// Stops the particle system the technique belongs to, with all its
// techniques.
#include "particle3d/script/PSEventHandler.h"

namespace kite {

class PSDoStopSystemEventHandler : public PSEventHandler {
 public:
  static constexpr const char* TYPE = "DoStopSystem";

  // Autoreleased.
  static PSDoStopSystemEventHandler* create();

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
