#pragma once
// Glues a particle to a master particle of another technique: while the
// master lives, the slave takes its position and direction at the start of
// each of its frames. The slave emitter sets the master; a clone starts
// without one.
#include <memory>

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

  void setMasterParticle(PSParticle3D* master) {
    _masterParticle = master;
    _masterSystem.reset();
    _masterSystemKnown = false;
  }
  // The master particle of `masterSystem`, forgotten once that technique
  // (and with it the particle) is destroyed.
  void setMasterParticle(PSParticle3D* master, const std::weak_ptr<PSParticleSystem3D>& masterSystem) {
    _masterParticle = master;
    _masterSystem = masterSystem;
    _masterSystemKnown = true;
  }
  PSParticle3D* getMasterParticle() const {
    return _masterSystemKnown && _masterSystem.expired() ? nullptr : _masterParticle;
  }

 private:
  // Not owned.
  PSParticle3D* _masterParticle = nullptr;
  std::weak_ptr<PSParticleSystem3D> _masterSystem;
  bool _masterSystemKnown = false;
};

}  // namespace kite
