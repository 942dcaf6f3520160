#pragma once
// Timelines that key the skeleton as a whole: fired events, the draw order
// and the inverse-kinematics constraints.
#include "editor-support/rig/CurveTimeline.h"

namespace rig {

struct Event;

// Keys: time, event. Fires the events whose keys lie in (lastTime, time].
struct EventTimeline : Timeline {
  int framesCount;  // keys
  float* frames;    // times
  Event** events;

  static EventTimeline* create(int keyCount);
  // Takes ownership of the event.
  static void setFrame(EventTimeline* self, int keyIndex, float time, Event* event);
};

// Keys: time, order. An order gives for every draw position the index of the
// slot in setup order; none restores the setup order.
struct DrawOrderTimeline : Timeline {
  int framesCount;  // keys
  float* frames;    // times
  int** drawOrders;
  int slotsCount;

  static DrawOrderTimeline* create(int keyCount, int slotsCount);
  // Copies slotsCount ints of drawOrder, or stores none.
  static void setFrame(DrawOrderTimeline* self, int keyIndex, float time, const int* drawOrder);
};

// Keys: time, mix, bend direction.
struct IkConstraintTimeline : CurveTimeline {
  int framesCount;  // floats
  float* frames;
  int ikConstraintIndex;

  static IkConstraintTimeline* create(int keyCount);
  static void setFrame(IkConstraintTimeline* self, int keyIndex, float time, float mix,
                       int bendDirection);
};

}  // namespace rig
