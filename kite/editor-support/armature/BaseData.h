#pragma once
// editor::BaseData: a bone pose (position, two skew angles in radians, two
// scales) with a colour. Bones, frames and sprite skins share it; tweens work
// on the differences that subtract() makes between two of them.
#include "base/Ref.h"
#include "base/Types.h"

namespace editor {

class BaseData : public kite::Ref {
 public:
  BaseData() = default;
  ~BaseData() override = default;

  // Every field of the other datum.
  virtual void copy(const BaseData* node);
  // This becomes the change from `from` to `to`; with limit each skew is
  // folded once into about [-pi, pi] before the target's whole turns are added.
  virtual void subtract(BaseData* from, BaseData* to, bool limit);
  virtual void setColor(const kite::Color4B& color);
  // The low 8 bits of each channel: no clamping.
  virtual kite::Color4B getColor();

  float x = 0.0f;
  float y = 0.0f;
  int zOrder = 0;
  // Angle of the y axis; skewY is that of the x axis. skewY = t with
  // skewX = -t is a plain counter-clockwise rotation by t.
  float skewX = 0.0f;
  float skewY = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // Whole extra turns made while tweening into this pose.
  float tweenRotate = 0.0f;

  bool hasColor = false;
  int a = 255;
  int r = 255;
  int g = 255;
  int b = 255;
};

}  // namespace editor
