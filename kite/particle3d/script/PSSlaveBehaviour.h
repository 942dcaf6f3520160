#pragma once
// Glues a particle to a master particle of another technique: while the
// master lives, the slave takes its position and direction at the start of
// each of its frames. The slave emitter sets the master; a clone starts
// without one.
#include "particle3d/script/PSBehaviour.h"

namespace kite {

class PSSlaveBehaviour : public PSBehaviour {
 public:
  // The type name scripts use.
  static constexpr const char* TYPE = "Slave";

  // Autoreleased, with an empty type name (the translator sets it).
  static PSSlaveBehaviour* create();

  void updateBehaviour(PSParticle3D* particle, float deltaTime) override;
  PSBehaviour* clone() override;

  void setMasterParticle(PSParticle3D* master) { _masterParticle = master; }
  PSParticle3D* getMasterParticle() const { return _masterParticle; }

 private:
  // Not owned.
  PSParticle3D* _masterParticle = nullptr;
};

}  // namespace kite
