#pragma once
// kite::ParticleSystem: a node that emits, moves and retires 2D particles.
//
// A system is configured field by field or from a particle property list
// (56 keys, optionally carrying its texture as base64 + gzip image data).
// Once running in a scene it updates every frame at priority 1: it emits at
// the emission rate, moves each particle in gravity or radius mode, and
// retires dead particles by swapping the last live one into their slot, so
// the live particles are always the first particle-count records. Turning a
// particle into something drawable is left to updateQuadWithParticle, which
// ParticleSystemQuad implements.
//
// Random draws come from an injectable source of integers uniform in
// [0, 2147483647], drawn in a fixed order per particle, so a seeded source
// replays a system exactly. Failures are reported by return values.
#include <cstdint>
#include <functional>
#include <string>

#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "base/Value.h"
#include "math/Vec2.h"

namespace kite {

class Image;
class ParticleBatchNode;
class Texture2D;

class ParticleSystem : public Node, public TextureProtocol {
 public:
  enum class Mode { GRAVITY = 0, RADIUS = 1 };
  // FREE: particles stay where they were born in the world. RELATIVE: they
  // stay in the parent's space. GROUPED: they move with the node.
  enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

  // Compared exactly.
  static constexpr int DURATION_INFINITY = -1;
  static constexpr int START_SIZE_EQUAL_TO_END_SIZE = -1;
  static constexpr int START_RADIUS_EQUAL_TO_END_RADIUS = -1;

  struct Particle {
    Vec2 pos;  // relative to the emitter's reference point
    Vec2 startPos;  // the reference point at birth
    Color4F color;
    Color4F deltaColor;  // per second
    float size;
    float deltaSize;
    float rotation;  // degrees
    float deltaRotation;
    float timeToLive;
    // Quad inside the batch node's atlas, counted from the system's index.
    uint32_t atlasIndex;
    // Gravity mode.
    Vec2 dir;  // velocity, points per second
    float radialAccel;
    float tangentialAccel;
    // Radius mode.
    float angle;  // radians
    float degreesPerSecond;  // angular speed, radians per second
    float radius;
    float deltaRadius;
  };

  // Integers uniform in [0, 2147483647].
  using RandomSource = std::function<int32_t()>;
  // Where the system's textures come from: by default the director's texture
  // cache. Replaceable so that tools and fuzzing run without GL.
  using TextureFromFile = Texture2D* (*)(const std::string& path);
  using TextureFromImage = Texture2D* (*)(Image* image, const std::string& key);
  static TextureFromFile textureFromFileHook;
  static TextureFromImage textureFromImageHook;

  // A system with 150 particle slots, autoreleased; null on failure.
  static ParticleSystem* create();
  static ParticleSystem* createWithTotalParticles(int numberOfParticles);
  // The most particle slots one system may have: 100,000, about 30 MB of
  // records, quads and indices. Hand-made effects use tens to a few
  // thousand and the benchmarks 1,000; a list asking for ten million would
  // take over 3 GB.
  static constexpr int kMaxParticleSlots = 100000;
  // False for a negative count or one over kMaxParticleSlots.
  static bool fitsInMemory(int numberOfParticles);

  ParticleSystem();
  ~ParticleSystem() override;

  // Introduced operations, in this order.
  virtual void updateQuadWithParticle(Particle* particle, const Vec2& newPosition);
  // After every update of a visible, self-drawn system.
  virtual void postStep();
  // The update with a time step of 0: writes the quads, moves nothing.
  virtual void updateWithNoTime();
  virtual bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
  virtual void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }
  virtual const Vec2& getGravity() const { return _gravity; }
  virtual void setGravity(const Vec2& gravity) { _gravity = gravity; }
  virtual float getSpeed() const { return _speed; }
  virtual void setSpeed(float speed) { _speed = speed; }
  virtual float getSpeedVar() const { return _speedVar; }
  virtual void setSpeedVar(float speed) { _speedVar = speed; }
  virtual float getTangentialAccel() const { return _tangentialAccel; }
  virtual void setTangentialAccel(float t) { _tangentialAccel = t; }
  virtual float getTangentialAccelVar() const { return _tangentialAccelVar; }
  virtual void setTangentialAccelVar(float t) { _tangentialAccelVar = t; }
  virtual float getRadialAccel() const { return _radialAccel; }
  virtual void setRadialAccel(float t) { _radialAccel = t; }
  virtual float getRadialAccelVar() const { return _radialAccelVar; }
  virtual void setRadialAccelVar(float t) { _radialAccelVar = t; }
  virtual bool getRotationIsDir() const { return _rotationIsDir; }
  virtual void setRotationIsDir(bool t) { _rotationIsDir = t; }
  virtual float getStartRadius() const { return _startRadius; }
  virtual void setStartRadius(float startRadius) { _startRadius = startRadius; }
  virtual float getStartRadiusVar() const { return _startRadiusVar; }
  virtual void setStartRadiusVar(float startRadiusVar) { _startRadiusVar = startRadiusVar; }
  virtual float getEndRadius() const { return _endRadius; }
  virtual void setEndRadius(float endRadius) { _endRadius = endRadius; }
  virtual float getEndRadiusVar() const { return _endRadiusVar; }
  virtual void setEndRadiusVar(float endRadiusVar) { _endRadiusVar = endRadiusVar; }
  virtual float getRotatePerSecond() const { return _rotatePerSecond; }
  virtual void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
  virtual float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
  virtual void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }
  virtual bool isActive() const { return _isActive; }
  virtual bool isBlendAdditive() const;
  virtual void setBlendAdditive(bool value);
  virtual ParticleBatchNode* getBatchNode() const { return _batchNode; }
  // Numbers the records' atlas indices when a batch node is set.
  virtual void setBatchNode(ParticleBatchNode* batchNode);
  virtual int getTotalParticles() const { return _totalParticles; }
  // Only stores the number here; ParticleSystemQuad reallocates.
  virtual void setTotalParticles(int totalParticles) { _totalParticles = totalParticles; }
  Texture2D* getTexture() const override { return _texture; }
  // Retains the texture and revisits the blend function.
  void setTexture(Texture2D* texture) override;
  void setBlendFunc(const BlendFunc& blendFunc) override;
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }
  // Replaces the particle records (zero-filled). False when the count is
  // negative, too large to address or cannot be allocated.
  virtual bool initWithTotalParticles(int numberOfParticles);
  // A texture with premultiplied alpha keeps the default blend function and
  // premultiplies the colours; any other texture blends by source alpha.
  virtual void updateBlendFunc();

  // Reads a particle property list; textures are looked up next to the name
  // as given. A missing file gives an empty system without texture. Inside
  // a load the list is read, and its embedded picture decoded, once for
  // every system naming it; each system still draws its own particles.
  bool initWithFile(const std::string& plistFile);
  // False when the records cannot be allocated, "emitterType" is neither 0
  // nor 1, or "textureImageData" is not base64 of a gzip or zlib stream of
  // an image. Keys read before a failure keep their values.
  bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname = "");

  // Emission and life cycle.
  bool addParticle();
  void initParticle(Particle* particle);
  // Active again; live particles die on the next update.
  void resetSystem();
  // No more emission; live particles run out their time.
  void stopSystem();
  bool isFull() const { return _particleCount == _totalParticles; }

  void setRandomSource(RandomSource source) { _random = std::move(source); }

  // Node overrides.
  std::string getDescription() const override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void setScaleX(float newScaleX) override;
  void setScaleY(float newScaleY) override;
  void setScale(float s) override;
  void setRotation(float newRotation) override;
  using Node::setScale;
  void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }
  bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

  // Plain fields.
  const std::string& getPlistFile() const { return _plistFile; }
  const std::string& getConfigName() const { return _configName; }
  float getElapsed() const { return _elapsed; }
  float getEmitCounter() const { return _emitCounter; }
  int getParticleIndex() const { return _particleIdx; }
  int getAtlasIndex() const { return _atlasIndex; }
  void setAtlasIndex(int index) { _atlasIndex = index; }
  bool isTransformSystemDirty() const { return _transformSystemDirty; }
  int getAllocatedParticles() const { return _allocatedParticles; }
  int getParticleCount() const { return _particleCount; }
  Particle* getParticles() const { return _particles; }
  float getDuration() const { return _duration; }
  void setDuration(float duration) { _duration = duration; }
  const Vec2& getSourcePosition() const { return _sourcePosition; }
  void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
  const Vec2& getPosVar() const { return _posVar; }
  void setPosVar(const Vec2& pos) { _posVar = pos; }
  float getLife() const { return _life; }
  void setLife(float life) { _life = life; }
  float getLifeVar() const { return _lifeVar; }
  void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
  float getAngle() const { return _angle; }
  void setAngle(float angle) { _angle = angle; }
  float getAngleVar() const { return _angleVar; }
  void setAngleVar(float angleVar) { _angleVar = angleVar; }
  Mode getEmitterMode() const { return _emitterMode; }
  void setEmitterMode(Mode mode) { _emitterMode = mode; }
  float getStartSize() const { return _startSize; }
  void setStartSize(float startSize) { _startSize = startSize; }
  float getStartSizeVar() const { return _startSizeVar; }
  void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
  float getEndSize() const { return _endSize; }
  void setEndSize(float endSize) { _endSize = endSize; }
  float getEndSizeVar() const { return _endSizeVar; }
  void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
  const Color4F& getStartColor() const { return _startColor; }
  void setStartColor(const Color4F& color) { _startColor = color; }
  const Color4F& getStartColorVar() const { return _startColorVar; }
  void setStartColorVar(const Color4F& color) { _startColorVar = color; }
  const Color4F& getEndColor() const { return _endColor; }
  void setEndColor(const Color4F& color) { _endColor = color; }
  const Color4F& getEndColorVar() const { return _endColorVar; }
  void setEndColorVar(const Color4F& color) { _endColorVar = color; }
  float getStartSpin() const { return _startSpin; }
  void setStartSpin(float spin) { _startSpin = spin; }
  float getStartSpinVar() const { return _startSpinVar; }
  void setStartSpinVar(float pinVar) { _startSpinVar = pinVar; }
  float getEndSpin() const { return _endSpin; }
  void setEndSpin(float endSpin) { _endSpin = endSpin; }
  float getEndSpinVar() const { return _endSpinVar; }
  void setEndSpinVar(float endSpinVar) { _endSpinVar = endSpinVar; }
  float getEmissionRate() const { return _emissionRate; }
  void setEmissionRate(float rate) { _emissionRate = rate; }
  int getYCoordFlipped() const { return _yCoordFlipped; }
  PositionType getPositionType() const { return _positionType; }
  void setPositionType(PositionType type) { _positionType = type; }

 protected:
  // r × 2^-31 for a fresh draw r: in [0, 1].
  float random01();
  // base ± variance: base + variance × (2r - 1).
  float randomAround(float base, float variance) { return base + variance * (2.0f * random01() - 1.0f); }
  // Removes the system from its parent at the end of its last particle.
  void removeWhenFinished();

  bool _isAutoRemoveOnFinish = false;
  std::string _plistFile;
  float _elapsed = 0.0f;

  Vec2 _gravity;
  float _speed = 0.0f;
  float _speedVar = 0.0f;
  float _tangentialAccel = 0.0f;
  float _tangentialAccelVar = 0.0f;
  float _radialAccel = 0.0f;
  float _radialAccelVar = 0.0f;
  bool _rotationIsDir = false;

  float _startRadius = 0.0f;
  float _startRadiusVar = 0.0f;
  float _endRadius = 0.0f;
  float _endRadiusVar = 0.0f;
  float _rotatePerSecond = 0.0f;
  float _rotatePerSecondVar = 0.0f;

  Particle* _particles = nullptr;  // owned, _allocatedParticles records
  // A non-empty name changes how four keys of the property list are read.
  std::string _configName;
  // Seconds of emission not yet turned into particles.
  float _emitCounter = 0.0f;
  // Cursor of the update loop; equals the particle count after an update.
  int _particleIdx = 0;
  ParticleBatchNode* _batchNode = nullptr;  // not owned
  int _atlasIndex = 0;
  // Set by scale and rotation changes, cleared by every update.
  bool _transformSystemDirty = false;
  int _allocatedParticles = 0;
  bool _isActive = true;
  int _particleCount = 0;
  float _duration = 0.0f;
  Vec2 _sourcePosition;
  Vec2 _posVar;
  float _life = 0.0f;
  float _lifeVar = 0.0f;
  float _angle = 0.0f;
  float _angleVar = 0.0f;
  Mode _emitterMode = Mode::GRAVITY;
  float _startSize = 0.0f;
  float _startSizeVar = 0.0f;
  float _endSize = 0.0f;
  float _endSizeVar = 0.0f;
  Color4F _startColor{0.0f, 0.0f, 0.0f, 0.0f};
  Color4F _startColorVar{0.0f, 0.0f, 0.0f, 0.0f};
  Color4F _endColor{0.0f, 0.0f, 0.0f, 0.0f};
  Color4F _endColorVar{0.0f, 0.0f, 0.0f, 0.0f};
  float _startSpin = 0.0f;
  float _startSpinVar = 0.0f;
  float _endSpin = 0.0f;
  float _endSpinVar = 0.0f;
  float _emissionRate = 0.0f;
  int _totalParticles = 0;
  Texture2D* _texture = nullptr;  // one reference
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  // Colours are premultiplied by alpha when written to quads.
  bool _opacityModifyRGB = false;
  // 1 or -1: flips vertical movement (and horizontal in gravity mode).
  int _yCoordFlipped = 1;
  PositionType _positionType = PositionType::FREE;

 private:
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // The "textureFileName" / "textureImageData" step of initWithDictionary.
  bool initTextureFromDictionary(const ValueMap& dictionary, const std::string& dirname);
  // The "textureImageData" string as a texture stored under `key`: null
  // for an empty string. False when it is not base64 of a gzip or zlib
  // stream of an image, or the load is refused.
  bool decodeEmbeddedTexture(const std::string& text, const std::string& key, Texture2D** texture);
  // Moves one live particle; false when it died (the caller retires it).
  bool stepParticle(Particle& p, float dt);

  RandomSource _random;
};

}  // namespace kite
