#pragma once
// A frame animation: sprite frames shown one after another.
#include "2d/SpriteFrame.h"
#include "base/Ref.h"
#include "base/Vector.h"

namespace kite {

// One step of an animation: a sprite frame and how many delay units it shows.
class AnimationFrame : public Ref {
 public:
  // Null for a null frame.
  static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);
  ~AnimationFrame() override;

  SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
  float getDelayUnits() const { return _delayUnits; }

 private:
  AnimationFrame() = default;

  SpriteFrame* _spriteFrame = nullptr;  // one reference
  float _delayUnits = 0.0f;
};

class Animation : public Ref {
 public:
  // Each sprite frame becomes one frame of one delay unit.
  static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit);

  const Vector<AnimationFrame*>& getFrames() const { return _frames; }
  float getDelayPerUnit() const { return _delayPerUnit; }

 private:
  Animation() = default;

  Vector<AnimationFrame*> _frames;
  float _delayPerUnit = 0.0f;
};

}  // namespace kite
