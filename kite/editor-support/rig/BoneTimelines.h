#pragma once
// Timelines that key one bone's local pose: rotation, translation, scale and
// the flip flags.
#include "editor-support/rig/CurveTimeline.h"

namespace rig {

// Keys: time, angle in degrees.
struct RotateTimeline : CurveTimeline {
  int framesCount;  // floats
  float* frames;
  int boneIndex;

  static RotateTimeline* create(int keyCount);
  static void setFrame(RotateTimeline* self, int keyIndex, float time, float angle);
};

// Keys: time, x, y (offsets from the setup position).
struct TranslateTimeline : CurveTimeline {
  int framesCount;  // floats
  float* frames;
  int boneIndex;

  static TranslateTimeline* create(int keyCount);
  static void setFrame(TranslateTimeline* self, int keyIndex, float time, float x, float y);
};

// Keys: time, x, y (factors of the setup scale).
struct ScaleTimeline : TranslateTimeline {
  static ScaleTimeline* create(int keyCount);
};

// Keys: time, flag (0 or 1). Keys flipX when x is set, flipY otherwise.
struct FlipTimeline : Timeline {
  int x;
  int framesCount;  // floats
  float* frames;
  int boneIndex;

  static FlipTimeline* create(int keyCount, int x);
  static void setFrame(FlipTimeline* self, int keyIndex, float time, int flip);
};

}  // namespace rig
