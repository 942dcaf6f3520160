#pragma once
// Steps particles through the frames of a texture atlas: in a loop, up and
// down, or at random; on a shared clock, or each particle over its own
// life. An end frame below the start frame counts as the start frame.
#include <cstdint>

#include "particle3d/script/PSAffector.h"

namespace kite {

class PSTextureAnimator : public PSAffector {
 public:
  static constexpr const char* TYPE = "TextureAnimator";
  enum TextureAnimationType : uint32_t { TAT_LOOP = 0, TAT_UP_DOWN = 1, TAT_RANDOM = 2 };

  // Autoreleased.
  static PSTextureAnimator* create();

  void initParticleForEmission(PSParticle3D* particle) override;
  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Also switches to the shared clock.
  void setAnimationTimeStep(float step);
  float getAnimationTimeStep() const { return _animationTimeStep; }
  bool isAnimationTimeStepSet() const { return _animationTimeStepSet; }
  void setTextureAnimationType(uint32_t type) { _textureAnimationType = type; }
  uint32_t getTextureAnimationType() const { return _textureAnimationType; }
  void setTextureCoordsStart(uint16_t start) { _textureCoordsStart = start; }
  uint16_t getTextureCoordsStart() const { return _textureCoordsStart; }
  void setTextureCoordsEnd(uint16_t end) { _textureCoordsEnd = end; }
  uint16_t getTextureCoordsEnd() const { return _textureCoordsEnd; }
  void setStartRandom(bool startRandom) { _startRandom = startRandom; }
  bool isStartRandom() const { return _startRandom; }

 private:
  PSTextureAnimator() = default;
  // The last frame actually used: never below the first.
  uint16_t lastFrame() const;
  uint16_t randomFrame() const;
  void advance(PSParticle3D* particle) const;

  float _animationTimeStep = 0.0f;
  float _animationTimeStepCount = 0.0f;
  bool _startRandom = true;
  bool _animationTimeStepSet = false;
  bool _nextIndex = false;
  uint32_t _textureAnimationType = TAT_LOOP;
  uint16_t _textureCoordsStart = 0;
  uint16_t _textureCoordsEnd = 0;
};

}  // namespace kite
