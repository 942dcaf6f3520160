#pragma once
// A polygon for hit testing; never drawn.
#include "editor-support/rig/Attachment.h"

namespace rig {

struct BoundingBoxAttachment : Attachment {
  int verticesCount;  // floats
  // x, y pairs in the bone's space.
  float* vertices;

  static BoundingBoxAttachment* create(const char* name);
};

}  // namespace rig
