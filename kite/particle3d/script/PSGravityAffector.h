#pragma once
// Pulls particles towards the affector's world position, weaker with the
// distance; the particle's and the affector's masses both count.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSGravityAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Gravity";

  // Autoreleased.
  static PSGravityAffector* create();

  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setGravity(float gravity) { _gravity = gravity; }
  float getGravity() const { return _gravity; }

 private:
  float _gravity = 1.0f;
};

}  // namespace kite
