#pragma once
// Freezes the triggering particle in place.
#include "particle3d/script/PSEventHandler.h"

namespace kite {

class PSDoFreezeEventHandler : public PSEventHandler {
 public:
  static constexpr const char* TYPE = "DoFreeze";

  // Autoreleased.
  static PSDoFreezeEventHandler* create();

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
