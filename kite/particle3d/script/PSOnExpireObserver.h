#pragma once
// Fires for each particle in the frame it expires.
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnExpireObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnExpire";

  // Autoreleased.
  static PSOnExpireObserver* create();

  bool observe(PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
