#pragma once
// Key frames of the older scene editor's action lists. Each kind gives, for
// a duration, the engine action that brings a node to the frame's value
// (move, scale, rotation, tint, fade), wrapped in the ease of the frame's
// easing type. The action nodes of an older action build them from the
// file and chain their actions.
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "math/Vec2.h"

namespace kite {
class ActionInterval;
}

namespace editor {

enum class FrameType : int {
  Move = 0,
  Scale = 1,
  Rotate = 2,
  Tint = 3,
  Fade = 4,
};

class ActionFrame : public kite::Ref {
 public:
  ActionFrame() = default;
  ~ActionFrame() override = default;

  // The base has no action: it logs the misuse and answers null.
  virtual kite::ActionInterval* getAction(float duration);
  // The action from `source` (the previous frame) to this one; the base
  // ignores the source.
  virtual kite::ActionInterval* getAction(float duration, ActionFrame* source);
  virtual void setEasingParameter(const std::vector<float>& parameters);
  // The action eased by the frame's easing type: -1 the custom curve of the
  // first four parameters, 0 and unknown types none, 1..30 the classic
  // eases (11 is the quadratic ease-out, as 5).
  virtual kite::ActionInterval* getEasingAction(kite::ActionInterval* action);

  void setFrameIndex(int frameIndex) { _frameIndex = frameIndex; }
  int getFrameIndex() const { return _frameIndex; }
  void setEasingType(int easingType) { _easingType = easingType; }
  int getEasingType() const { return _easingType; }
  FrameType getFrameType() const { return _frameType; }

 protected:
  FrameType _frameType = FrameType::Move;
  int _frameIndex = 0;
  int _easingType = 0;
  std::vector<float> _easingParameters;
};

class ActionMoveFrame : public ActionFrame {
 public:
  ActionMoveFrame() { _frameType = FrameType::Move; }

  kite::ActionInterval* getAction(float duration) override;
  using ActionFrame::getAction;

  void setPosition(const kite::Vec2& position) { _position = position; }
  const kite::Vec2& getPosition() const { return _position; }

 private:
  kite::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
 public:
  ActionScaleFrame() { _frameType = FrameType::Scale; }

  kite::ActionInterval* getAction(float duration) override;
  using ActionFrame::getAction;

  void setScaleX(float scaleX) { _scaleX = scaleX; }
  float getScaleX() const { return _scaleX; }
  void setScaleY(float scaleY) { _scaleY = scaleY; }
  float getScaleY() const { return _scaleY; }

 private:
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame {
 public:
  ActionRotationFrame() { _frameType = FrameType::Rotate; }

  // Rotates to the frame's angle.
  kite::ActionInterval* getAction(float duration) override;
  // With a source: rotates by the difference to the source's angle.
  kite::ActionInterval* getAction(float duration, ActionFrame* source) override;

  void setRotation(float rotation) { _rotation = rotation; }
  float getRotation() const { return _rotation; }

 private:
  float _rotation = 0.0f;
};

class ActionTintFrame : public ActionFrame {
 public:
  ActionTintFrame() { _frameType = FrameType::Tint; }

  kite::ActionInterval* getAction(float duration) override;
  using ActionFrame::getAction;

  void setColor(const kite::Color3B& color) { _color = color; }
  const kite::Color3B& getColor() const { return _color; }

 private:
  kite::Color3B _color = kite::Color3B(255, 255, 255);
};

class ActionFadeFrame : public ActionFrame {
 public:
  ActionFadeFrame() { _frameType = FrameType::Fade; }

  // Fades to the opacity truncated to an integer.
  kite::ActionInterval* getAction(float duration) override;
  using ActionFrame::getAction;

  void setOpacity(int opacity) { _opacity = static_cast<float>(opacity); }
  float getOpacity() const { return _opacity; }

 private:
  float _opacity = 255.0f;
};

}  // namespace editor
