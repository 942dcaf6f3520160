#pragma once
// Ends the triggering particle's life, so the technique expires it in its
// next update.
#include "particle3d/script/PSEventHandler.h"

namespace kite {

class PSDoExpireEventHandler : public PSEventHandler {
 public:
  static constexpr const char* TYPE = "DoExpire";

  // Autoreleased.
  static PSDoExpireEventHandler* create();

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
