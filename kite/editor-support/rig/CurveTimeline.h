#pragma once
// The head of every timeline with interpolated keys: per key but the last, a
// curve saying how the value moves from that key to the next.
#include "editor-support/rig/Animation.h"

namespace rig {

struct CurveTimeline : Timeline {
  // 19 floats per key but the last: the kind (0 linear, 1 stepped,
  // 2 bezier), then for bezier nine x, y points sampled along the curve.
  float* curves;

  static void setStepped(CurveTimeline* self, int keyIndex);
  // A cubic Bézier from (0, 0) to (1, 1) with control points (cx1, cy1) and
  // (cx2, cy2), sampled once here so evaluating it is a short scan.
  static void setCurve(CurveTimeline* self, int keyIndex, float cx1, float cy1, float cx2,
                       float cy2);
  // The eased percent from keyIndex towards the next key.
  static float getCurvePercent(const CurveTimeline* self, int keyIndex, float percent);

  // For the kinds: fill the head of a new record with room for keyCount keys.
  static void init(CurveTimeline* self, TimelineType type, const TimelineVtable* vtable,
                   int keyCount);
  static void deinit(CurveTimeline* self);
};

}  // namespace rig
