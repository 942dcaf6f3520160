#pragma once
// Base of the observers: each watches the particles of one technique every
// frame and, when its condition holds, runs its event handlers. The
// technique calls the hooks below; the condition and the handlers are the
// types' work.
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace kite {

class PSParticle3D;
class PSParticleSystem3D;

class PSObserver : public Ref {
 public:
  ~PSObserver() override = default;

  virtual bool isEnabled() const { return _enabled; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }
  virtual void notifyStart() {}
  virtual void notifyStop() {}
  virtual void notifyRescaled(const Vec3& scale) { _observerScale = scale; }
  virtual void preUpdateObserver(float /*deltaTime*/) {}
  virtual void updateObserver(PSParticle3D* /*particle*/, float /*deltaTime*/, bool /*firstParticle*/) {}
  virtual void postUpdateObserver(float /*deltaTime*/) {}
  virtual void firstParticleUpdate(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  // The type's condition.
  virtual bool observe(PSParticle3D* particle, float deltaTime) = 0;
  virtual void copyAttributesTo(PSObserver* observer);
  virtual void handleObserve(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  virtual void handleEvent(PSParticle3D* /*particle*/, float /*deltaTime*/) {}

  // The technique that holds the observer; not retained.
  void setParticleSystem(PSParticleSystem3D* system) { _particleSystem = system; }
  PSParticleSystem3D* getParticleSystem() const { return _particleSystem; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setObserverType(const std::string& type) { _observerType = type; }
  const std::string& getObserverType() const { return _observerType; }
  const Vec3& getObserverScale() const { return _observerScale; }

 protected:
  PSParticleSystem3D* _particleSystem = nullptr;
  std::string _observerType;
  std::string _name;
  bool _enabled = true;
  Vec3 _observerScale{1.0f, 1.0f, 1.0f};
};

}  // namespace kite
