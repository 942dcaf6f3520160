#pragma once
// Base of the script-driven emitters: how many particles to emit in an
// update (a rate with a carried fraction, a one-time burst, an active
// duration followed by a repeat delay), where the emitter is in the world,
// and how each new particle is set up. It can also emit, by name, a
// technique or another emitter carried by particles. The shape types replace
// the position step and some of the others.
//
// The emitter owns its dynamic attributes outright: a setter deletes the
// attribute it replaces and a copy receives clones.
#include <cstdint>
#include <string>

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/Particle3DEmitter.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

class Mat4;
class PSDynamicAttribute;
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

  PSEmitter();
  ~PSEmitter() override;
  PSEmitter(const PSEmitter&) = delete;
  PSEmitter& operator=(const PSEmitter&) = delete;

  // Resets the emission state to the recorded original one.
  virtual void notifyStart();
  virtual void notifyStop() {}
  virtual void notifyPause() {}
  virtual void notifyResume() {}
  virtual void notifyRescaled(const Vec3& scale) { _emitterScale = scale; }
  // Resolves the emitted technique or emitter by name.
  virtual void prepare();
  virtual void unPrepare();
  virtual void preUpdateEmitter(float /*deltaTime*/) {}
  virtual void postUpdateEmitter(float deltaTime);
  // How many particles to emit in this update.
  virtual unsigned int calculateRequestedParticles(float deltaTime);
  // A new emitter of the same type with this one's settings, autoreleased.
  virtual PSEmitter* clone() = 0;
  virtual void copyAttributesTo(PSEmitter* emitter);
  virtual void initParticlePosition(PSParticle3D* particle);
  virtual void initParticleDirection(PSParticle3D* particle);
  virtual void initParticleOrientation(PSParticle3D* particle);
  virtual void initParticleVelocity(PSParticle3D* particle);
  virtual void initParticleMass(PSParticle3D* particle);
  virtual void initParticleColor(PSParticle3D* particle);
  virtual void initParticleTextureCoords(PSParticle3D* particle);
  virtual float initParticleTimeToLive();
  virtual void initParticleDimensions(PSParticle3D* particle);
  // Runs every step above in order, after making this the particle's
  // parent emitter.
  virtual void initParticleForEmission(PSParticle3D* particle);

  // Also records the first state set as the one every start restores, and
  // starts a duration or repeat-delay period when one is set.
  void setEnabled(bool enabled);
  // Disabled with no repeat delay to enable it again: the technique skips
  // its pre-update.
  bool isEmitterDone() const { return !_isEnabled && !_repeatDelaySet; }
  // World position (also kept as the derived position).
  const Vec3& getDerivedPosition();
  // Moves a particle along with the emitter's last movement when the
  // emitter keeps its particles local; true when it did (or there is no
  // particle).
  bool makeParticleLocal(PSParticle3D* particle) {
    if (particle == nullptr) return true;
    if (!_keepLocal) return false;
    particle->position += _latestPositionDiff;
    return true;
  }

  // `v` turned by `angle` radians away from itself; `up` (perpendicular to
  // `v` for an exact angle; derived when zero) is first spun about `v` by a
  // random amount.
  static Vec3 randomDeviant(const Vec3& v, float angle, const Vec3& up);
  // A unit vector perpendicular to `v`.
  static Vec3 perpendicular(const Vec3& v);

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
  void setAutoDirection(bool autoDirection) { _autoDirection = autoDirection; }
  bool isAutoDirection() const { return _autoDirection; }
  void setForceEmission(bool forceEmission);
  bool isForceEmission() const { return _forceEmission; }
  const Vec3& getEmitterScale() const { return _emitterScale; }

  // Stored normalised; the up vector follows.
  void setParticleDirection(const Vec3& direction);
  const Vec3& getParticleDirection() const { return _particleDirection; }
  const Vec3& getOriginalParticleDirection() const { return _originalParticleDirection; }
  const Vec3& getUpVector() const { return _upVector; }
  void setParticleOrientation(const Quaternion& orientation) { _particleOrientation = orientation; }
  const Quaternion& getParticleOrientation() const { return _particleOrientation; }
  void setParticleOrientationRangeStart(const Quaternion& orientation);
  void setParticleOrientationRangeEnd(const Quaternion& orientation);
  void setParticleColor(const Vec4& color) { _particleColor = color; }
  const Vec4& getParticleColor() const { return _particleColor; }
  void setParticleColorRangeStart(const Vec4& color);
  void setParticleColorRangeEnd(const Vec4& color);
  void setParticleTextureCoords(uint16_t index) { _particleTextureCoords = index; }
  uint16_t getParticleTextureCoords() const { return _particleTextureCoords; }
  void setParticleTextureCoordsRangeStart(uint16_t index);
  void setParticleTextureCoordsRangeEnd(uint16_t index);

  // Each takes `attribute` over and deletes the one it replaces.
  void setDynEmissionRate(PSDynamicAttribute* attribute);
  void setDynTotalTimeToLive(PSDynamicAttribute* attribute);
  void setDynParticleMass(PSDynamicAttribute* attribute);
  void setDynVelocity(PSDynamicAttribute* attribute);
  void setDynAngle(PSDynamicAttribute* attribute);
  void setDynParticleAllDimensions(PSDynamicAttribute* attribute);
  void setDynParticleWidth(PSDynamicAttribute* attribute);
  void setDynParticleHeight(PSDynamicAttribute* attribute);
  void setDynParticleDepth(PSDynamicAttribute* attribute);
  void setDynDuration(PSDynamicAttribute* attribute);
  void setDynRepeatDelay(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getDynEmissionRate() const { return _dynEmissionRate; }
  PSDynamicAttribute* getDynTotalTimeToLive() const { return _dynTotalTimeToLive; }
  PSDynamicAttribute* getDynParticleMass() const { return _dynParticleMass; }
  PSDynamicAttribute* getDynVelocity() const { return _dynVelocity; }
  PSDynamicAttribute* getDynAngle() const { return _dynAngle; }
  PSDynamicAttribute* getDynDuration() const { return _dynDuration; }
  PSDynamicAttribute* getDynRepeatDelay() const { return _dynRepeatDelay; }

  // Shared with the affectors. u = rand() × 2^-31, in [0, 1].
  static float randomUnit();
  // One draw of the engine's shared generator × 2^-32, in [0, 1).
  static float engineUnit();

 protected:
  // The owning system's time since start, 0 without a system.
  float systemTime() const;
  // The spread angle in radians: a fixed angle scaled by a uniform draw.
  float spreadAngle() const;
  // The rotation of the owning system's derived orientation.
  void systemRotation(Mat4* rotation) const;
  // The enabling steps that start a duration or repeat-delay period.
  void startPeriod(bool enabled);

  Vec3 _position;
  Vec3 _latestPosition;
  Vec3 _latestPositionDiff;
  Vec3 _derivedPosition;
  Vec3 _emitterScale{1.0f, 1.0f, 1.0f};
  std::string _emitterType;
  std::string _name;
  Vec3 _particleDirection{0.0f, 1.0f, 0.0f};
  Vec3 _originalParticleDirection{0.0f, 1.0f, 0.0f};
  Quaternion _particleOrientation;
  Quaternion _particleOrientationRangeStart;
  Quaternion _particleOrientationRangeEnd;
  bool _particleOrientationRangeSet = false;
  PSDynamicAttribute* _dynAngle = nullptr;
  PSDynamicAttribute* _dynEmissionRate = nullptr;
  std::string _emitsName;
  PSDynamicAttribute* _dynTotalTimeToLive = nullptr;
  PSDynamicAttribute* _dynParticleMass = nullptr;
  PSDynamicAttribute* _dynVelocity = nullptr;
  PSDynamicAttribute* _dynDuration = nullptr;
  PSDynamicAttribute* _dynRepeatDelay = nullptr;
  PSDynamicAttribute* _dynParticleAllDimensions = nullptr;
  bool _dynParticleAllDimensionsSet = false;
  PSDynamicAttribute* _dynParticleWidth = nullptr;
  bool _dynParticleWidthSet = false;
  PSDynamicAttribute* _dynParticleHeight = nullptr;
  bool _dynParticleHeightSet = false;
  PSDynamicAttribute* _dynParticleDepth = nullptr;
  bool _dynParticleDepthSet = false;
  Vec3 _upVector;
  float _remainder = 0.0f;
  float _durationRemain = 0.0f;
  bool _dynDurationSet = false;
  float _repeatDelayRemain = 0.0f;
  bool _repeatDelaySet = false;
  bool _autoDirection = false;
  bool _forceEmission = false;
  bool _originalForceEmission = false;
  bool _forceEmissionExecuted = false;
  bool _originalForceEmissionExecuted = false;
  Vec4 _particleColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 _particleColorRangeStart{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4 _particleColorRangeEnd{1.0f, 1.0f, 1.0f, 1.0f};
  bool _particleColorRangeSet = false;
  bool _keepLocal = false;
  uint16_t _particleTextureCoords = 0;
  uint16_t _particleTextureCoordsRangeStart = 0;
  uint16_t _particleTextureCoordsRangeEnd = 0;
  bool _particleTextureCoordsRangeSet = false;
  bool _originEnabled = true;
  bool _originEnabledSet = false;
  uint32_t _emitsType = EMITS_VISUAL_PARTICLE;
  Ref* _emitsEntity = nullptr;
  bool _isMarkedForEmission = false;
};

}  // namespace kite
