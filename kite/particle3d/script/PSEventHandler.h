#pragma once
// Base of the event handlers: the action an observer runs on its technique
// and on the particle that met its condition (null when the observer fires
// for the technique as a whole).
#include <string>

#include "base/Ref.h"
#include "math/Vec3.h"

namespace kite {

class PSAffector;
class PSEmitter;
class PSObserver;
class PSParticle3D;
class PSParticleSystem3D;

class PSEventHandler : public Ref {
 public:
  ~PSEventHandler() override = default;

  virtual void notifyRescaled(const Vec3& scale) { _eventHandlerScale = scale; }
  // The technique may be null for an observer held by none.
  virtual void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) = 0;
  // The types extend it with their own settings.
  virtual void copyAttributesTo(PSEventHandler* handler);

  // The observer the handler was added to; not retained.
  void setObserver(PSObserver* observer) { _observer = observer; }
  PSObserver* getObserver() const { return _observer; }
  void setEventHandlerType(const std::string& type) { _eventHandlerType = type; }
  const std::string& getEventHandlerType() const { return _eventHandlerType; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  const Vec3& getEventHandlerScale() const { return _eventHandlerScale; }

  // The first component of that name in the technique or else in the
  // sibling techniques of its system, in child order; null when none holds
  // one. `foundIn`, when given, gets the technique that holds it.
  static PSEmitter* findEmitter(PSParticleSystem3D* technique, const std::string& name,
                                PSParticleSystem3D** foundIn = nullptr);
  static PSAffector* findAffector(PSParticleSystem3D* technique, const std::string& name);
  static PSObserver* findObserver(PSParticleSystem3D* technique, const std::string& name);

 protected:
  PSObserver* _observer = nullptr;
  std::string _eventHandlerType;
  std::string _name;
  Vec3 _eventHandlerScale{1.0f, 1.0f, 1.0f};
};

}  // namespace kite
