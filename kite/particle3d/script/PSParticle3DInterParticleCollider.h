/*
 * Extends the base collider with an adjustment factor and a choice of response. Its affector hooks
 * are empty, so the values live only in the collider, copied by copyAttributesTo and read through
 * its getters.
 */
#pragma once
// Holds the settings of collisions between particles; it changes no
// particle.
#include "particle3d/script/PSBaseCollider.h"

namespace kite {

class PSParticle3DInterParticleCollider : public PSBaseCollider {
 public:
  static constexpr const char* TYPE = "InterParticleCollider";
  // The two responses are 0 and 1. The setter takes any 32-bit value and does not check it against
  // them.
  enum InterParticleCollisionResponse : uint32_t { IPCR_AVERAGE_VELOCITY = 0, IPCR_ANGLE_BASED_VELOCITY = 1 };

  // Autoreleased.
  static PSParticle3DInterParticleCollider* create();

  void prepare() override {}
  void unprepare() override {}
  void affectParticle(PSParticle3D* /*particle*/, float /*deltaTime*/) override {}
  void copyAttributesTo(PSAffector* affector) override;

  void setAdjustment(float adjustment) { _adjustment = adjustment; }
  float getAdjustment() const { return _adjustment; }
  void setInterParticleCollisionResponse(uint32_t response) { _interParticleCollisionResponse = response; }
  uint32_t getInterParticleCollisionResponse() const { return _interParticleCollisionResponse; }

 private:
  // Private, so create is the only way to build one, and it returns it autoreleased.
  PSParticle3DInterParticleCollider() = default;

  // Starts at 1; the copy carries it unchanged.
  float _adjustment = 1.0f;
  uint32_t _interParticleCollisionResponse = IPCR_AVERAGE_VELOCITY;
};

}  // namespace kite
