/*
 * Stores how a curve timeline eases from each key to the next, as one 19-float entry per key but
 * the last. init allocates this table and setStepped or setCurve fills one entry. getCurvePercent
 * maps a linear percent through the entry while a timeline applies, and deinit frees the table.
 */
#include "editor-support/rig/CurveTimeline.h"

#include "editor-support/rig/Allocation.h"

namespace rig {
namespace curve_timeline_detail {

// One kind slot plus nine x, y sample pairs.
constexpr int kCurveSize = 19;
constexpr float kLinear = 0;
constexpr float kStepped = 1;
constexpr float kBezier = 2;

}  // namespace curve_timeline_detail

void CurveTimeline::init(CurveTimeline* self, TimelineType type, const TimelineVtable* vtable,
                         int keyCount) {
  self->type = type;
  self->vtable = vtable;
  // There is one curve per gap between keys, and none for zero or one key. For example, 4 keys
  // give 3 curves, or 57 floats.
  int curveKeys = keyCount > 1 ? keyCount - 1 : 0;
  self->curves = allocateArray<float>(curveKeys * curve_timeline_detail::kCurveSize);
}

void CurveTimeline::deinit(CurveTimeline* self) { deallocate(self->curves); }

void CurveTimeline::setStepped(CurveTimeline* self, int keyIndex) {
  self->curves[keyIndex * curve_timeline_detail::kCurveSize] = curve_timeline_detail::kStepped;
}

void CurveTimeline::setCurve(CurveTimeline* self, int keyIndex, float cx1, float cy1, float cx2,
                             float cy2) {
  // Forward differences of the cubic at steps of 0.1.
  float tmp1x = cx1 * -2 + cx2, tmp1y = cy1 * -2 + cy2;
  // The constants are the step 0.1 and its powers times the cubic's coefficients. Adding the
  // differences step by step walks t = 0.1, 0.2, up to 0.9.
  float tmp2x = (cx1 - cx2) * 3 + 1, tmp2y = (cy1 - cy2) * 3 + 1;
  float dfx = cx1 * 0.3f + tmp1x * 0.03f + tmp2x * 0.001f;
  float dfy = cy1 * 0.3f + tmp1y * 0.03f + tmp2y * 0.001f;
  float ddfx = tmp1x * 0.06f + tmp2x * 0.006f, ddfy = tmp1y * 0.06f + tmp2y * 0.006f;
  float dddfx = tmp2x * 0.006f, dddfy = tmp2y * 0.006f;

  float* curve = self->curves + keyIndex * curve_timeline_detail::kCurveSize;
  curve[0] = curve_timeline_detail::kBezier;
  float x = dfx, y = dfy;
  // Nine samples go at t = 0.1 to 0.9. The end points (0, 0) and (1, 1) are implied and not
  // stored.
  for (int i = 1; i < curve_timeline_detail::kCurveSize; i += 2) {
    curve[i] = x;
    curve[i + 1] = y;
    dfx += ddfx;
    dfy += ddfy;
    ddfx += dddfx;
    ddfy += dddfy;
    x += dfx;
    y += dfy;
  }
}

float CurveTimeline::getCurvePercent(const CurveTimeline* self, int keyIndex, float percent) {
  const float* curve = self->curves + keyIndex * curve_timeline_detail::kCurveSize;
  float kind = curve[0];
  // Linear passes the percent through. Stepped gives 0, so the value holds the previous key until
  // the next key's time.
  if (kind == curve_timeline_detail::kLinear) return percent;
  if (kind == curve_timeline_detail::kStepped) return 0;
  float previousX = 0, previousY = 0;
  for (int i = 1; i < curve_timeline_detail::kCurveSize; i += 2) {
    float x = curve[i];
    // The first sample whose x reaches percent is joined linearly to the one before, starting from
    // (0, 0). For previous (0.2, 0.1), sample (0.3, 0.2) and percent 0.25, the result is 0.15.
    if (x >= percent) {
      float y = curve[i + 1];
      return previousY + (y - previousY) * (percent - previousX) / (x - previousX);
    }
    previousX = x;
    previousY = curve[i + 1];
  }
  // Past the last sample: straight on to (1, 1).
  return previousY + (1 - previousY) * (percent - previousX) / (1 - previousX);
}

}  // namespace rig
