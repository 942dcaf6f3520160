#pragma once
// Base of the affectors of a 3D particle system.
#include "base/Ref.h"

namespace kite {

class ParticleSystem3D;
class Particle3D;

class Particle3DAffector : public Ref {
 public:
  ~Particle3DAffector() override = default;

  virtual void updateAffector(Particle3D* /*particle*/, float /*deltaTime*/) {}

  void setParticleSystem3D(ParticleSystem3D* system) { _particleSystem = system; }
  ParticleSystem3D* getParticleSystem3D() const { return _particleSystem; }
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }

 protected:
  // The owning system; not retained.
  ParticleSystem3D* _particleSystem = nullptr;
  bool _isEnabled = true;
};

}  // namespace kite
