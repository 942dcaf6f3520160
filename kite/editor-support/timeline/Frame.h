#pragma once
// Key frames of the scene editor's timeline animations. A Timeline holds the
// key frames of one property of one node in frame order and drives them:
// onEnter when playback reaches (or, for frames that enter when passed,
// steps over) a key frame, with the next key frame and the current frame
// index; apply between key frames with the fraction of the span reached.
//
// Every kind sets its value on enter. The five tweening kinds (rotation-skew,
// position, scale, colour, alpha) also remember on enter the difference to
// the next key frame ("between") and interpolate it on apply. A frame keeps
// raw pointers to its node, timeline, sprite and action and must not outlive
// them.
#include <string>
#include <vector>

#include "2d/TweenFunction.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "math/Vec2.h"

namespace kite {
class Node;
class Sprite;
}  // namespace kite

namespace editor {
namespace timeline {

class ActionTimeline;
class Timeline;

class Frame : public kite::Ref {
 public:
  // One past the last easing code; like Linear it passes the percent on.
  static constexpr kite::TweenType kTweenEasingMax = static_cast<kite::TweenType>(10000);

  ~Frame() override = default;

  virtual void setFrameIndex(int frameIndex) { _frameIndex = frameIndex; }
  virtual int getFrameIndex() const { return _frameIndex; }
  virtual void setTimeline(Timeline* timeline) { _timeline = timeline; }
  virtual Timeline* getTimeline() const { return _timeline; }
  virtual void setNode(kite::Node* node) { _node = node; }
  virtual kite::Node* getNode() const { return _node; }
  virtual void setTween(bool tween) { _tween = tween; }
  virtual bool isTween() const { return _tween; }
  virtual void setTweenType(const kite::TweenType& tweenType) { _tweenType = tweenType; }
  virtual kite::TweenType getTweenType() const { return _tweenType; }
  virtual void setEasingParams(const std::vector<float>& easingParams) { _easingParams = easingParams; }
  virtual const std::vector<float>& getEasingParams() const { return _easingParams; }
  virtual bool isEnterWhenPassed() const { return _enterWhenPassed; }

  virtual void onEnter(Frame* nextFrame, int currentFrameIndex) = 0;
  // Nothing with tween off; otherwise onApply with the eased percent.
  virtual void apply(float percent);
  // A new autoreleased frame of the same kind and values (not the between
  // values, the node or the timeline); null when allocation fails.
  virtual Frame* clone() = 0;

 protected:
  Frame() = default;

  virtual void onApply(float /*percent*/) {}
  virtual float tweenPercent(float percent);
  // Reports this frame to the animation of its timeline.
  virtual void emitEvent();
  // Frame index, tween flag, tween type and easing parameters of `frame`.
  virtual void cloneProperty(Frame* frame);

  // What every create does: the new frame autoreleased, or null.
  template <typename T>
  static T* autoreleased(T* frame) {
    if (frame != nullptr) frame->autorelease();
    return frame;
  }

  // What every clone does: a new frame of the source's kind, its own values
  // copied by copyValues, then the frame properties.
  template <typename T, typename CopyValues>
  static T* cloneAs(T* source, CopyValues copyValues) {
    T* frame = T::create();
    if (frame == nullptr) return nullptr;
    copyValues(frame);
    static_cast<Frame*>(frame)->cloneProperty(source);
    return frame;
  }

  int _frameIndex = 0;
  bool _tween = true;
  bool _enterWhenPassed = false;
  kite::TweenType _tweenType = kite::TweenType::Linear;
  // The custom curve's control points as x, y pairs.
  std::vector<float> _easingParams;
  Timeline* _timeline = nullptr;  // owner, not retained
  kite::Node* _node = nullptr;    // not retained
};

class VisibleFrame : public Frame {
 public:
  static VisibleFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  VisibleFrame* clone() override;

  void setVisible(bool visible) { _visible = visible; }
  bool isVisible() const { return _visible; }

 protected:
  bool _visible = true;
};

// Shows a sprite frame of the sprite-frame cache, or an image file when no
// frame has the name; the sprite's blend function survives the change.
//
// The picture loads when the frame is entered, after the load that built
// the frame has closed; so the load that reads or copies the frame draws
// the picture's pixels (drawPicture), and a copy made inside a load that
// cannot hold them is not made.
class TextureFrame : public Frame {
 public:
  static TextureFrame* create();

  // Also keeps the node as the sprite when it is one.
  void setNode(kite::Node* node) override;
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  // Null when the load it is made in is refused.
  TextureFrame* clone() override;

  // Inside a load, draws from it the pixels of the picture file the name
  // resolves to, once per file per load (kite::TextureCache::drawPicture);
  // false when the load is refused. Outside a load, true.
  bool drawPicture() const;

  void setTextureName(const std::string& textureName) { _textureName = textureName; }
  const std::string& getTextureName() const { return _textureName; }

 protected:
  kite::Sprite* _sprite = nullptr;  // the node when it is a sprite
  std::string _textureName;
};

// The skews and their differences to the next key frame; the frames that
// turn a node by its two rotation skews derive from it.
class SkewFrame : public Frame {
 public:
  void setSkewX(float skewX) { _skewX = skewX; }
  float getSkewX() const { return _skewX; }
  void setSkewY(float skewY) { _skewY = skewY; }
  float getSkewY() const { return _skewY; }

 protected:
  SkewFrame() = default;

  float _skewX = 0.0f;
  float _skewY = 0.0f;
  float _betweenSkewX = 0.0f;
  float _betweenSkewY = 0.0f;
};

class RotationSkewFrame : public SkewFrame {
 public:
  static RotationSkewFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  RotationSkewFrame* clone() override;

 protected:
  void onApply(float percent) override;
};

class PositionFrame : public Frame {
 public:
  static PositionFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  PositionFrame* clone() override;

  void setPosition(const kite::Vec2& position) { _position = position; }
  const kite::Vec2& getPosition() const { return _position; }

 protected:
  void onApply(float percent) override;

  kite::Vec2 _position;
  float _betweenX = 0.0f;
  float _betweenY = 0.0f;
};

class ScaleFrame : public Frame {
 public:
  static ScaleFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  ScaleFrame* clone() override;

  void setScaleX(float scaleX) { _scaleX = scaleX; }
  float getScaleX() const { return _scaleX; }
  void setScaleY(float scaleY) { _scaleY = scaleY; }
  float getScaleY() const { return _scaleY; }

 protected:
  void onApply(float percent) override;

  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
  float _betweenX = 0.0f;
  float _betweenY = 0.0f;
};

class AnchorPointFrame : public Frame {
 public:
  static AnchorPointFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  AnchorPointFrame* clone() override;

  void setAnchorPoint(const kite::Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
  const kite::Vec2& getAnchorPoint() const { return _anchorPoint; }

 protected:
  kite::Vec2 _anchorPoint = kite::Vec2(0.5f, 0.5f);
};

// Drives the node's own ActionTimeline (an animated nested node): pause on
// one frame, or play a range once or in a loop, the range given by frame
// numbers or by the name of one of the inner animation's ranges.
class InnerActionFrame : public Frame {
 public:
  enum class InnerActionType : int {
    LoopAction = 0,
    NoLoopAction = 1,
    SingleFrame = 2,
  };

  // The animation name that means the whole inner timeline.
  static const std::string AllAnimationsName;

  static InnerActionFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  InnerActionFrame* clone() override;

  void setInnerActionType(InnerActionType type) { _innerActionType = type; }
  InnerActionType getInnerActionType() const { return _innerActionType; }
  void setStartFrameIndex(int frameIndex) { _startFrameIndex = frameIndex; }
  int getStartFrameIndex() const { return _startFrameIndex; }
  void setEndFrameIndex(int frameIndex) { _endFrameIndex = frameIndex; }
  int getEndFrameIndex() const { return _endFrameIndex; }
  void setSingleFrameIndex(int frameIndex) { _singleFrameIndex = frameIndex; }
  int getSingleFrameIndex() const { return _singleFrameIndex; }
  void setAnimationName(const std::string& animationName) { _animationName = animationName; }
  const std::string& getAnimationName() const { return _animationName; }
  void setEnterWithName(bool enterWithName) { _enterWithName = enterWithName; }
  bool isEnterWithName() const { return _enterWithName; }

 protected:
  InnerActionType _innerActionType = InnerActionType::SingleFrame;
  int _startFrameIndex = 0;
  int _endFrameIndex = 0;
  int _singleFrameIndex = 0;
  std::string _animationName;
  bool _enterWithName = false;
};

class ColorFrame : public Frame {
 public:
  static ColorFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  ColorFrame* clone() override;

  void setColor(const kite::Color3B& color) { _color = color; }
  const kite::Color3B& getColor() const { return _color; }

 protected:
  void onApply(float percent) override;

  kite::Color3B _color = kite::Color3B(255, 255, 255);
  int _betweenRed = 0;
  int _betweenGreen = 0;
  int _betweenBlue = 0;
};

class AlphaFrame : public Frame {
 public:
  static AlphaFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  AlphaFrame* clone() override;

  void setAlpha(GLubyte alpha) { _alpha = alpha; }
  GLubyte getAlpha() const { return _alpha; }

 protected:
  // Sets the opacity on every apply, even towards the same alpha.
  void onApply(float percent) override;

  GLubyte _alpha = 255;
  int _betweenAlpha = 0;
};

// Raises its event through the animation's frame-event listener when it is
// entered or stepped over inside the range being played. It enters when
// passed, so one step over several event frames raises each of them.
class EventFrame : public Frame {
 public:
  static EventFrame* create();
  EventFrame() { _enterWhenPassed = true; }

  // Also caches the animation of the frame's timeline, so the timeline must
  // be set first.
  void setNode(kite::Node* node) override;
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  EventFrame* clone() override;

  void setEvent(const std::string& event) { _event = event; }
  const std::string& getEvent() const { return _event; }

 protected:
  std::string _event;
  ActionTimeline* _action = nullptr;  // not retained
};

class ZOrderFrame : public Frame {
 public:
  static ZOrderFrame* create();

  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  ZOrderFrame* clone() override;

  void setZOrder(int zorder) { _zorder = zorder; }
  int getZOrder() const { return _zorder; }

 protected:
  int _zorder = 0;
};

}  // namespace timeline
}  // namespace editor
