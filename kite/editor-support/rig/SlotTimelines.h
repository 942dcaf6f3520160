#pragma once
// Timelines that key one slot: its colour, its attachment and the deformed
// vertices of its mesh.
#include "editor-support/rig/CurveTimeline.h"

namespace rig {

struct Attachment;

// Keys: time, r, g, b, a.
struct ColorTimeline : CurveTimeline {
  int framesCount;  // floats
  float* frames;
  int slotIndex;

  static ColorTimeline* create(int keyCount);
  static void setFrame(ColorTimeline* self, int keyIndex, float time, float r, float g, float b,
                       float a);
};

// Keys: time, attachment name (none clears the slot). Alpha is not used.
struct AttachmentTimeline : Timeline {
  int framesCount;  // keys
  float* frames;    // times
  int slotIndex;
  char** attachmentNames;

  static AttachmentTimeline* create(int keyCount);
  // Copies the name.
  static void setFrame(AttachmentTimeline* self, int keyIndex, float time,
                       const char* attachmentName);
};

// Keys: time, frameVerticesCount floats of mesh vertices. Applies only while
// the slot shows the timeline's attachment.
struct FfdTimeline : CurveTimeline {
  int framesCount;  // keys
  float* frames;    // times
  int frameVerticesCount;
  float** frameVertices;
  int slotIndex;
  // The mesh it deforms (not owned).
  Attachment* attachment;

  static FfdTimeline* create(int keyCount, int frameVerticesCount);
  // Copies frameVerticesCount floats of vertices.
  static void setFrame(FfdTimeline* self, int keyIndex, float time, const float* vertices);
};

}  // namespace rig
