#pragma once
// Base of the observers: each watches the particles of one technique every
// frame and, when its condition holds, runs its event handlers in the
// order they were added. The technique calls the hooks below; the types
// supply the condition `observe` and sometimes their own entries.
//
// An observe interval, when set, opens a window once per interval: in the
// frames between, no particle is tested. The countdown carries its
// overshoot, so windows keep the interval on average.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace kite {

class PSEventHandler;
class PSParticle3D;
class PSParticleSystem3D;

class PSObserver : public Ref {
 public:
  ~PSObserver() override;

  virtual bool isEnabled() const { return _enabled; }
  // The first call also records the value every start restores.
  virtual void setEnabled(bool enabled);
  virtual void notifyStart();
  virtual void notifyStop() {}
  // Stores the scale and passes it to every handler.
  virtual void notifyRescaled(const Vec3& scale);
  // The observe-interval gate.
  virtual void preUpdateObserver(float deltaTime);
  // The first-particle hook when asked, then the particle-type restriction,
  // then `handleObserve`.
  virtual void updateObserver(PSParticle3D* particle, float deltaTime, bool firstParticle);
  virtual void postUpdateObserver(float /*deltaTime*/) {}
  virtual void firstParticleUpdate(PSParticle3D* /*particle*/, float /*deltaTime*/) {}
  // The type's condition; the particle may be null for types that fire for
  // the technique as a whole.
  virtual bool observe(PSParticle3D* particle, float deltaTime) = 0;
  // Copies the settings and appends copies of the handlers (made through
  // the handler manager) after any the other observer already has.
  virtual void copyAttributesTo(PSObserver* observer);
  // Runs the handlers when the gates are open and `observe` holds.
  virtual void handleObserve(PSParticle3D* particle, float deltaTime);
  // Runs every handler in order.
  virtual void handleEvent(PSParticle3D* particle, float deltaTime);

  // Retains the handler (duplicates are not checked), links it to this
  // observer and gives it the current scale.
  void addEventHandler(PSEventHandler* handler);
  void destroyAllEventHandlers();
  const std::vector<PSEventHandler*>& getEventHandlers() const { return _eventHandlers; }

  void setObserveInterval(float interval);
  float getObserveInterval() const { return _observeInterval; }
  bool isObserveIntervalSet() const { return _observeIntervalSet; }
  void setObserveUntilEvent(bool untilEvent) { _observeUntilEvent = untilEvent; }
  bool isObserveUntilEvent() const { return _observeUntilEvent; }
  // 0 visual, 1 technique, 2 emitter, 3 affector, 4 system particles.
  void setParticleTypeToObserve(uint32_t type);
  uint32_t getParticleTypeToObserve() const { return _particleTypeToObserve; }
  bool isParticleTypeToObserveSet() const { return _particleTypeToObserveSet; }
  bool isObserving() const { return _observe; }
  bool hasHandlersExecuted() const { return _eventHandlersExecuted; }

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
  bool _originalEnabled = true;
  bool _originalEnabledSet = false;
  // Whether this frame is inside an observation window.
  bool _observe = true;
  bool _observeUntilEvent = false;
  bool _eventHandlersExecuted = false;
  Vec3 _observerScale{1.0f, 1.0f, 1.0f};
  uint32_t _particleTypeToObserve = 0;
  bool _particleTypeToObserveSet = false;
  // Retained, in the order added.
  std::vector<PSEventHandler*> _eventHandlers;
  float _observeInterval = 0.05f;
  // Countdown to the next window.
  float _observeIntervalRemainder = 0.0f;
  bool _observeIntervalSet = false;
};

}  // namespace kite
