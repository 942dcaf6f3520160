/*
 * Pose arithmetic for bones, frames and skins: copy duplicates every field, and subtract turns
 * this datum into the change between two others for a tween to scale. With limit, subtract folds
 * each skew once, then adds the target's whole turns. The colour accessors move the four channels
 * as plain ints.
 */
#include "editor-support/armature/BaseData.h"

#include <cstdint>

namespace editor {

namespace {

// A full turn as the tween folding has always used it: the float nearest 2*pi.
constexpr float kBaseDataFullTurn = 6.2831855f;
constexpr double kBaseDataPi = 3.141592653589793;

// Folds only once, comparing in double: 7.0 becomes about 0.717, but 10.0 becomes about 3.717,
// which is still above pi.
float foldSkewOnce(float skew) {
  if (static_cast<double>(skew) > kBaseDataPi) skew -= kBaseDataFullTurn;
  if (static_cast<double>(skew) < -kBaseDataPi) skew += kBaseDataFullTurn;
  return skew;
}

}  // namespace

void BaseData::copy(const BaseData* node) {
  x = node->x;
  y = node->y;
  zOrder = node->zOrder;
  skewX = node->skewX;
  skewY = node->skewY;
  scaleX = node->scaleX;
  scaleY = node->scaleY;
  tweenRotate = node->tweenRotate;
  hasColor = node->hasColor;
  a = node->a;
  r = node->r;
  g = node->g;
  b = node->b;
}

// zOrder and tweenRotate keep whatever this datum held; only position, scales, skews and colour
// are set.
void BaseData::subtract(BaseData* from, BaseData* to, bool limit) {
  x = to->x - from->x;
  y = to->y - from->y;
  scaleX = to->scaleX - from->scaleX;
  scaleY = to->scaleY - from->scaleY;
  skewX = to->skewX - from->skewX;
  skewY = to->skewY - from->skewY;

  // This datum's own earlier hasColor also counts, so a datum reused for a coloured pair keeps
  // taking colour differences.
  if (hasColor || from->hasColor || to->hasColor) {
    a = to->a - from->a;
    r = to->r - from->r;
    g = to->g - from->g;
    b = to->b - from->b;
    hasColor = true;
  } else {
    a = r = g = b = 0;
    hasColor = false;
  }

  if (limit) {
    skewX = foldSkewOnce(skewX);
    skewY = foldSkewOnce(skewY);
  }

  // Added after folding so the turns are not folded away: tweenRotate 0.5 adds pi to skewX and
  // takes pi from skewY.
  if (to->tweenRotate != 0.0f) {
    const double turns = static_cast<double>(to->tweenRotate) * kBaseDataPi * 2.0;
    skewX = static_cast<float>(skewX + turns);
    skewY = static_cast<float>(skewY - turns);
  }
}

// hasColor is left as it was.
void BaseData::setColor(const kite::Color4B& color) {
  r = color.r;
  g = color.g;
  b = color.b;
  a = color.a;
}

kite::Color4B BaseData::getColor() {
  return kite::Color4B(static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff), static_cast<uint8_t>(b & 0xff),
                       static_cast<uint8_t>(a & 0xff));
}

}  // namespace editor
