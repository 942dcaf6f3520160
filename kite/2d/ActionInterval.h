#pragma once
// Actions that run over a duration: ActionInterval turns frame time into a
// progress from 0 to 1; the classes below say what each progress means.
// Compositions: Sequence, Spawn, RepeatForever, DelayTime (and the filler
// ExtraAction). Properties: rotate, move, jump, scale, blink, fade, tint.
//
// Angles are in degrees, positions in points of the parent's space,
// durations in seconds. Every create function answers an autoreleased
// action, or null when it cannot be made.
#include <cstdarg>

#include "2d/Action.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace kite {

namespace action_detail {
// Autoreleases a newly made action, or deletes it and answers null when it
// could not be made or initialised.
template <class T>
T* autoreleasedOrNull(T* action, bool initialised) {
  if (action != nullptr && initialised) {
    action->autorelease();
    return action;
  }
  delete action;
  return nullptr;
}
}  // namespace action_detail

class ActionInterval : public FiniteTimeAction {
 public:
  // A duration of exactly 0 becomes FLT_EPSILON, so progress stays defined.
  bool initWithDuration(float duration);

  float getElapsed() const { return _elapsed; }

  ActionInterval* clone() const override { return nullptr; }
  ActionInterval* reverse() const override { return nullptr; }
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  // The first step after a start applies progress 0 and does not count its
  // dt; later steps add dt and apply elapsed / duration, clamped to 0..1.
  void step(float dt) override;

 protected:
  ActionInterval() = default;

  float _elapsed = 0.0f;
  bool _firstTick = true;
};

// Does nothing and is done at once; pads a single action given to a
// Sequence or Spawn.
class ExtraAction : public FiniteTimeAction {
 public:
  static ExtraAction* create();

  ExtraAction* clone() const override;
  ExtraAction* reverse() const override;
  void step(float dt) override;
  void update(float t) override;
};

// Runs one action, then the other. Longer lists nest from the left.
class Sequence : public ActionInterval {
 public:
  // A null-terminated list of actions; null when the first is null.
  static Sequence* create(FiniteTimeAction* action1, ...) __attribute__((sentinel));
  // Null when the vector is empty.
  static Sequence* create(const Vector<FiniteTimeAction*>& actions);
  static Sequence* createWithVariableList(FiniteTimeAction* action1, va_list args);
  static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

  ~Sequence() override;
  bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

  Sequence* clone() const override;
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  FiniteTimeAction* _actions[2] = {nullptr, nullptr};  // retained
  float _split = 0.0f;  // progress at which the second action takes over
  int _last = -1;       // the part the previous update ran, -1 for none
};

// Repeats its inner action until removed; it never reports done.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);

  ~RepeatForever() override;
  bool initWithAction(ActionInterval* action);
  ActionInterval* getInnerAction() const { return _innerAction; }

  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;

 protected:
  ActionInterval* _innerAction = nullptr;  // retained
};

// Runs two actions side by side; the shorter one is padded with a delay.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(FiniteTimeAction* action1, ...) __attribute__((sentinel));
  static Spawn* create(const Vector<FiniteTimeAction*>& actions);
  static Spawn* createWithVariableList(FiniteTimeAction* action1, va_list args);
  static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

  ~Spawn() override;
  bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

  Spawn* clone() const override;
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  FiniteTimeAction* _one = nullptr;  // retained
  FiniteTimeAction* _two = nullptr;  // retained
};

// Waits for its duration.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);

  DelayTime* clone() const override;
  DelayTime* reverse() const override;
  void update(float t) override;
};

// Turns the node to an angle by the shorter way (each axis of rotational
// skew on its own when they differ). Has no reverse.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float dstAngle);

  bool initWithDuration(float duration, float dstAngleX, float dstAngleY);

  RotateTo* clone() const override;
  RotateTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  // Brings start into (-360, 360) and the difference towards [-180, 180].
  static void normalizeAngles(float& startAngle, float& diffAngle, float dstAngle);

  Vec3 _dstAngle;
  Vec3 _startAngle;
  Vec3 _diffAngle;
};

// Turns the node by an angle.
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaAngle);
  static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);

  bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec3 _deltaAngle;
  Vec3 _startAngle;
};

// Moves the node by a 3D offset. Moves stack: whatever else moved the node
// since the last update stays added.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& deltaPosition);
  static MoveBy* create(float duration, const Vec3& deltaPosition);

  bool initWithDuration(float duration, const Vec3& deltaPosition);

  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec3 _positionDelta;
  Vec3 _startPosition;
  Vec3 _previousPosition;
};

// Moves the node to a 3D position (z 0 when given a Vec2), stacking with
// other moves as MoveBy does. Has no reverse.
class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  static MoveTo* create(float duration, const Vec3& position);

  bool initWithDuration(float duration, const Vec3& position);

  MoveTo* clone() const override;
  MoveTo* reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  Vec3 _endPosition;
};

// Moves the node by an offset in a number of parabolic jumps.
class JumpBy : public ActionInterval {
 public:
  // A negative jump count leaves delta, height and jumps at 0: the node
  // stays where it is.
  static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

  bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);

  JumpBy* clone() const override;
  JumpBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 _startPosition;
  Vec2 _delta;
  float _height = 0.0f;
  int _jumps = 0;
  Vec2 _previousPosition;
};

// Scales the node to the given scales. Has no reverse.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  // The z scale goes to 1.
  static ScaleTo* create(float duration, float scaleX, float scaleY);

  bool initWithDuration(float duration, float scaleX, float scaleY, float scaleZ);

  ScaleTo* clone() const override;
  ScaleTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float _startScaleX = 0.0f;
  float _startScaleY = 0.0f;
  float _startScaleZ = 0.0f;
  float _endScaleX = 0.0f;  // factors in a ScaleBy
  float _endScaleY = 0.0f;
  float _endScaleZ = 0.0f;
  float _deltaX = 0.0f;
  float _deltaY = 0.0f;
  float _deltaZ = 0.0f;
};

// Multiplies the node's scales by factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY, float factorZ);

  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;
};

// Toggles visibility a number of times; finishing restores the visibility
// the node had at the start (a removal does not).
class Blink : public ActionInterval {
 public:
  // A negative count is taken as 0: the node stays hidden until the end.
  static Blink* create(float duration, int blinks);

  bool initWithDuration(float duration, int blinks);

  Blink* clone() const override;
  Blink* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  int _times = 0;
  bool _savedVisibility = false;
};

// Fades the node's opacity to a value. Has no reverse.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, GLubyte opacity);

  bool initWithDuration(float duration, GLubyte opacity);
  GLubyte getFromOpacity() const { return _fromOpacity; }

  FadeTo* clone() const override;
  FadeTo* reverse() const override;
  void startWithTarget(Node* target) override;
  // The opacity wraps modulo 256 for progress outside 0..1.
  void update(float t) override;

 protected:
  GLubyte _toOpacity = 0;
  GLubyte _fromOpacity = 0;
};

// Fades to 255, or, as the reverse of a FadeOut, back to the opacity that
// FadeOut started from.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);

  ~FadeIn() override;
  // The fade this one reverses; retained (the other side holds nothing back).
  void setReverseAction(FadeTo* action);

  FadeIn* clone() const override;
  FadeTo* reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  FadeTo* _reverseAction = nullptr;
};

// Fades to 0, or, as the reverse of a FadeIn, back to the opacity that
// FadeIn started from.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);

  ~FadeOut() override;
  // The fade this one reverses; retained (the other side holds nothing back).
  void setReverseAction(FadeTo* action);

  FadeOut* clone() const override;
  FadeTo* reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  FadeTo* _reverseAction = nullptr;
};

// Tints the node's colour to a value; each channel wraps modulo 256 for
// progress outside 0..1. Has no reverse.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);

  bool initWithDuration(float duration, const Color3B& color);

  TintTo* clone() const override;
  TintTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Color3B _to;
  Color3B _from;
};

}  // namespace kite
