#pragma once
// Per-particle logic that travels with each particle. A technique holds
// behaviour templates; every particle of its pools gets its own clone and
// calls it at emission, every frame while it lives, and at expiry.
#include <string>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace kite {

class PSParticle3D;
class PSParticleSystem3D;

class PSBehaviour : public Ref {
 public:
  ~PSBehaviour() override = default;

  // Stores the scale; nothing in the system calls it for behaviours.
  virtual void notifyRescaled(const Vec3& scale) { _behaviourScale = scale; }
  virtual void prepare() {}
  virtual void unprepare() {}
  virtual void updateBehaviour(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  virtual void initParticleForEmission(PSParticle3D* /*particle*/) {}
  virtual void initParticleForExpiration(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  // A new behaviour of the same class with this one's settings, autoreleased.
  virtual PSBehaviour* clone() = 0;
  virtual void copyAttributesTo(PSBehaviour* behaviour);

  void setParticleSystem(PSParticleSystem3D* system) { _particleSystem = system; }
  PSParticleSystem3D* getParticleSystem() const { return _particleSystem; }
  void setBehaviourType(const std::string& type) { _behaviourType = type; }
  const std::string& getBehaviourType() const { return _behaviourType; }
  const Vec3& getBehaviourScale() const { return _behaviourScale; }

 protected:
  // The technique that holds the template; not retained.
  PSParticleSystem3D* _particleSystem = nullptr;
  std::string _behaviourType;
  Vec3 _behaviourScale{1.0f, 1.0f, 1.0f};
};

}  // namespace kite
