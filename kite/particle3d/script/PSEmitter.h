#pragma once
// Base of the script-driven emitters: where the emitter is, what it emits
// (ordinary particles, or by name a technique or another emitter, carried
// by particles) and the hooks its technique calls through the lifecycle and
// every frame. The emission count and the particle set-up are the types'
// work; this base answers zero and leaves particles as they are.
#include <cstdint>
#include <string>

#include "math/Vec3.h"
#include "particle3d/Particle3DEmitter.h"

namespace kite {

class PSParticle3D;
class PSParticleSystem3D;

class PSEmitter : public Particle3DEmitter {
 public:
  // What an emitter emits.
  enum EmitsType : uint32_t {
    EMITS_VISUAL_PARTICLE = 0,
    EMITS_TECHNIQUE_PARTICLE = 1,
    EMITS_EMITTER_PARTICLE = 2,
    EMITS_AFFECTOR_PARTICLE = 3,
    EMITS_SYSTEM_PARTICLE = 4,
  };

  ~PSEmitter() override = default;

  virtual void notifyStart() {}
  virtual void notifyStop() {}
  virtual void notifyPause() {}
  virtual void notifyResume() {}
  virtual void notifyRescaled(const Vec3& scale) { _emitterScale = scale; }
  virtual void prepare() {}
  virtual void unPrepare() {}
  virtual void preUpdateEmitter(float /*deltaTime*/) {}
  virtual void postUpdateEmitter(float /*deltaTime*/) {}
  // How many particles to emit in this update.
  virtual unsigned int calculateRequestedParticles(float /*deltaTime*/) { return 0; }
  // A new emitter of the same type with this one's settings, autoreleased.
  virtual PSEmitter* clone() = 0;
  virtual void copyAttributesTo(PSEmitter* emitter);
  virtual void initParticlePosition(PSParticle3D* /*particle*/) {}
  virtual void initParticleDirection(PSParticle3D* /*particle*/) {}
  virtual void initParticleOrientation(PSParticle3D* /*particle*/) {}
  virtual void initParticleVelocity(PSParticle3D* /*particle*/) {}
  virtual void initParticleMass(PSParticle3D* /*particle*/) {}
  virtual void initParticleColor(PSParticle3D* /*particle*/) {}
  virtual void initParticleTextureCoords(PSParticle3D* /*particle*/) {}
  virtual float initParticleTimeToLive() { return 0.0f; }
  virtual void initParticleDimensions(PSParticle3D* /*particle*/) {}
  virtual void initParticleForEmission(PSParticle3D* /*particle*/) {}

  // Disabled with no repeat delay to enable it again: the technique skips
  // its pre-update.
  bool isEmitterDone() const { return !_isEnabled && !_repeatDelaySet; }
  // Moves a particle along with the emitter's last movement when the
  // emitter keeps its particles local; true when it did (or there is no
  // particle).
  bool makeParticleLocal(PSParticle3D* particle);

  PSParticleSystem3D* getParticleSystem() const;
  void setPosition(const Vec3& position) { _position = position; }
  const Vec3& getPosition() const { return _position; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setEmitterType(const std::string& type) { _emitterType = type; }
  const std::string& getEmitterType() const { return _emitterType; }
  void setEmitsType(uint32_t type) { _emitsType = type; }
  uint32_t getEmitsType() const { return _emitsType; }
  // Forgets the entity found under the previous name.
  void setEmitsName(const std::string& name) {
    _emitsName = name;
    _emitsEntity = nullptr;
  }
  const std::string& getEmitsName() const { return _emitsName; }
  // The technique or emitter found by the emits name; not retained.
  void setEmitsEntity(Ref* entity) { _emitsEntity = entity; }
  Ref* getEmitsEntity() const { return _emitsEntity; }
  void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
  bool isMarkedForEmission() const { return _isMarkedForEmission; }
  void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
  bool isKeepLocal() const { return _keepLocal; }
  const Vec3& getEmitterScale() const { return _emitterScale; }

 protected:
  Vec3 _position;
  Vec3 _latestPositionDiff;
  Vec3 _emitterScale{1.0f, 1.0f, 1.0f};
  std::string _emitterType;
  std::string _name;
  std::string _emitsName;
  bool _repeatDelaySet = false;
  bool _keepLocal = false;
  uint32_t _emitsType = EMITS_VISUAL_PARTICLE;
  Ref* _emitsEntity = nullptr;
  bool _isMarkedForEmission = false;
};

}  // namespace kite
