// Interval actions on a node's geometry: rotate, move, jump and scale.
#include <cmath>
#include <new>

#include "2d/ActionInterval.h"
#include "base/Node.h"

namespace kite {

// ---------------------------------------------------------------------------
// RotateTo

RotateTo* RotateTo::create(float duration, float dstAngle) {
  // One angle serves both rotational skew axes.
  auto* rotate = new (std::nothrow) RotateTo();
  return action_detail::autoreleasedOrNull(
      rotate, rotate != nullptr && rotate->initWithDuration(duration, dstAngle, dstAngle));
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _dstAngle.x = dstAngleX;
  _dstAngle.y = dstAngleY;
  return true;
}

// Built directly because create takes one angle and would drop a y destination that differs from
// x.
RotateTo* RotateTo::clone() const {
  auto* rotate = new (std::nothrow) RotateTo();
  return action_detail::autoreleasedOrNull(
      rotate, rotate != nullptr && rotate->initWithDuration(_duration, _dstAngle.x, _dstAngle.y));
}

RotateTo* RotateTo::reverse() const { return nullptr; }

void RotateTo::normalizeAngles(float& startAngle, float& diffAngle, float dstAngle) {
  // fmodf keeps the sign of the start; the destination is not reduced.
  startAngle = startAngle > 0.0f ? fmodf(startAngle, 360.0f) : fmodf(startAngle, -360.0f);
  // Worked example: a start of -200 stays -200 (fmodf by -360), and a destination of 90 gives a
  // difference of 290, which the correction turns into -70. The node then turns from -200 to -270,
  // the same heading as 90. Each correction runs once, so a destination of 720 from 0 leaves 360.
  diffAngle = dstAngle - startAngle;
  if (diffAngle > 180.0f) diffAngle -= 360.0f;
  if (diffAngle < -180.0f) diffAngle += 360.0f;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The start comes from the two skew angles, which normalizeAngles then reduces.
  _startAngle.x = target->getRotationSkewX();
  _startAngle.y = target->getRotationSkewY();
  normalizeAngles(_startAngle.x, _diffAngle.x, _dstAngle.x);
  normalizeAngles(_startAngle.y, _diffAngle.y, _dstAngle.y);
}

void RotateTo::update(float t) {
  if (_target == nullptr) return;
  // This is an exact float comparison. When both axes share start and difference, one setRotation
  // call moves them together; any difference, even from rounding, drives each skew on its own.
  if (_startAngle.x == _startAngle.y && _diffAngle.x == _diffAngle.y) {
    _target->setRotation(_startAngle.x + _diffAngle.x * t);
  } else {
    _target->setRotationSkewX(_startAngle.x + _diffAngle.x * t);
    _target->setRotationSkewY(_startAngle.y + _diffAngle.y * t);
  }
}

// ---------------------------------------------------------------------------
// RotateBy

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  // One angle turns both skew axes alike.
  return create(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
  auto* rotate = new (std::nothrow) RotateBy();
  return action_detail::autoreleasedOrNull(
      rotate, rotate != nullptr && rotate->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _deltaAngle.x = deltaAngleX;
  _deltaAngle.y = deltaAngleY;
  return true;
}

RotateBy* RotateBy::clone() const { return create(_duration, _deltaAngle.x, _deltaAngle.y); }

// Negated deltas undo the turn from wherever the reversed action starts.
RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaAngle.x, -_deltaAngle.y); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Unlike RotateTo, the start angles are kept unreduced, so a turn by 90 from 400 ends at 490.
  _startAngle.x = target->getRotationSkewX();
  _startAngle.y = target->getRotationSkewY();
}

void RotateBy::update(float t) {
  if (_target == nullptr) return;
  // The same branch rule as RotateTo::update: equal axes go through setRotation.
  if (_startAngle.x == _startAngle.y && _deltaAngle.x == _deltaAngle.y) {
    _target->setRotation(_startAngle.x + _deltaAngle.x * t);
  } else {
    _target->setRotationSkewX(_startAngle.x + _deltaAngle.x * t);
    _target->setRotationSkewY(_startAngle.y + _deltaAngle.y * t);
  }
}

// ---------------------------------------------------------------------------
// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
  // The 2D offset leaves z unchanged.
  return create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition) {
  auto* move = new (std::nothrow) MoveBy();
  return action_detail::autoreleasedOrNull(
      move, move != nullptr && move->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _positionDelta = deltaPosition;
  return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _positionDelta); }

// Negating the offset moves the node back by the same amount.
MoveBy* MoveBy::reverse() const { return create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Start and previous both take the current position, so the first update sees no outside move.
  _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
  if (_target == nullptr) return;
  // Whatever else moved the node since the last update stays added.
  const Vec3 current = _target->getPosition3D();
  // Example: delta (100, 0, 0) from the origin sets x 50 at t 0.5. If something else then puts the
  // node at x 60, the next update shifts the start to x 10, and t 1 ends at x 110.
  _startPosition += current - _previousPosition;
  const Vec3 position = _startPosition + _positionDelta * t;
  _target->setPosition3D(position);
  _previousPosition = position;
}

// ---------------------------------------------------------------------------
// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  // A 2D destination has z 0, so a node off that plane is moved onto it.
  return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
  auto* move = new (std::nothrow) MoveTo();
  return action_detail::autoreleasedOrNull(
      move, move != nullptr && move->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _endPosition = position;
  return true;
}

// The copy keeps the destination; its delta is worked out again when it starts.
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

MoveTo* MoveTo::reverse() const { return nullptr; }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Computed after MoveBy::startWithTarget has stored the start, from the position at that moment.
  // A node at (10, 20, 0) sent to (110, 20, 0) gets delta (100, 0, 0), and MoveBy::update does the
  // rest.
  _positionDelta = _endPosition - target->getPosition3D();
}

// ---------------------------------------------------------------------------
// JumpBy

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  auto* jump = new (std::nothrow) JumpBy();
  return action_detail::autoreleasedOrNull(
      jump, jump != nullptr && jump->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  // A negative count keeps the zero parameters: no jump at all.
  if (jumps >= 0) {
    _delta = delta;
    _height = height;
    _jumps = jumps;
  }
  return true;
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }

// Only the offset flips; height and jumps stay, so the reversed jumps still arc the same way.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Jumps work on the 2D position and leave z alone.
  _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
  if (_target == nullptr) return;
  // frac runs from 0 to 1 once per jump, and 4 * frac * (1 - frac) peaks at 1 when frac is 0.5.
  // With 2 jumps of height 50, t 0.25 lifts the node 50 above the line from start to delta, and t
  // 0.5 and t 1 put it back on that line. With 0 jumps frac stays 0 and the node slides along the
  // line.
  const float frac = fmodf(t * static_cast<float>(_jumps), 1.0f);
  const float y = _height * 4.0f * frac * (1.0f - frac) + _delta.y * t;
  const float x = _delta.x * t;

  // Stacks with other moves, as MoveBy does.
  const Vec2 current = _target->getPosition();
  // Outside moves since the last update shift the start, as in MoveBy::update.
  _startPosition += current - _previousPosition;
  const Vec2 position = _startPosition + Vec2(x, y);
  _target->setPosition(position);
  _previousPosition = position;
}

// ---------------------------------------------------------------------------
// ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) {
  auto* action = new (std::nothrow) ScaleTo();
  // One scale sets all three axes, z included.
  return action_detail::autoreleasedOrNull(
      action, action != nullptr && action->initWithDuration(duration, scale, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* action = new (std::nothrow) ScaleTo();
  // The z scale goes to 1, not to the node's current z scale.
  return action_detail::autoreleasedOrNull(
      action, action != nullptr && action->initWithDuration(duration, scaleX, scaleY, 1.0f));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _endScaleX = scaleX;
  _endScaleY = scaleY;
  _endScaleZ = scaleZ;
  return true;
}

ScaleTo* ScaleTo::clone() const {
  // Built directly because neither create carries three different scales, so create would lose a z
  // that differs.
  auto* action = new (std::nothrow) ScaleTo();
  return action_detail::autoreleasedOrNull(
      action,
      action != nullptr && action->initWithDuration(_duration, _endScaleX, _endScaleY, _endScaleZ));
}

ScaleTo* ScaleTo::reverse() const { return nullptr; }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startScaleX = target->getScaleX();
  _startScaleY = target->getScaleY();
  _startScaleZ = target->getScaleZ();
  // The deltas are fixed at start and update moves linearly, so a node at 1 sent to 3 shows 2 at t
  // 0.5.
  _deltaX = _endScaleX - _startScaleX;
  _deltaY = _endScaleY - _startScaleY;
  _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
  if (_target == nullptr) return;
  _target->setScaleX(_startScaleX + _deltaX * t);
  _target->setScaleY(_startScaleY + _deltaY * t);
  _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

// ---------------------------------------------------------------------------
// ScaleBy

ScaleBy* ScaleBy::create(float duration, float factor) {
  return create(duration, factor, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY, float factorZ) {
  auto* action = new (std::nothrow) ScaleBy();
  return action_detail::autoreleasedOrNull(
      action, action != nullptr && action->initWithDuration(duration, factorX, factorY, factorZ));
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleBy* ScaleBy::reverse() const {
  // Inverse factors undo the scale: factor 2 reverses with 0.5, and 4 with 0.25.
  return create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Overwrites the deltas that ScaleTo::startWithTarget worked out from _endScale, since here
  // those fields hold factors. A start of 1.5 with factor 2 gives delta 1.5, ending at 3.
  _deltaX = _startScaleX * _endScaleX - _startScaleX;
  _deltaY = _startScaleY * _endScaleY - _startScaleY;
  _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

}  // namespace kite
