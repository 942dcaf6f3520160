#pragma once
// A constant force: added to each particle's direction, scaled by the
// frame time and the affect specialisation, or averaged with it.
#include "particle3d/script/PSBaseForceAffector.h"

namespace kite {

class PSLinearForceAffector : public PSBaseForceAffector {
 public:
  static constexpr const char* TYPE = "LinearForce";

  // Autoreleased.
  static PSLinearForceAffector* create();

  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
};

}  // namespace kite
