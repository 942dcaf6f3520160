#pragma once
// A textured quad attached to one bone.
#include "editor-support/rig/Attachment.h"

namespace rig {

struct Bone;

// Corner order of offset and uvs: bottom-left, top-left, top-right,
// bottom-right, each an x, y pair.
struct RegionAttachment : Attachment {
  // Atlas region to draw.
  char* path;
  // Centre of the quad in the bone's space.
  float x, y;
  float scaleX, scaleY;
  float rotation;  // degrees
  // Size of the quad in skeleton units.
  float width, height;
  float r, g, b, a;
  // The atlas region whose page texture is drawn (not owned).
  void* rendererObject;
  // Packed pixels inside the untrimmed rectangle of the region.
  int regionOffsetX, regionOffsetY;
  int regionWidth, regionHeight;
  int regionOriginalWidth, regionOriginalHeight;
  // Corners in the bone's space, filled by updateOffset.
  float offset[8];
  // Texture coordinates of the same corners, filled by setUVs.
  float uvs[8];

  static RegionAttachment* create(const char* name);

  // rotate: the region is stored turned by 90 degrees in its page.
  static void setUVs(RegionAttachment* self, float u, float v, float u2, float v2, int rotate);
  static void updateOffset(RegionAttachment* self);
  // The four corners in the space of the node drawing the skeleton.
  static void computeWorldVertices(const RegionAttachment* self, const Bone* bone, float* vertices);
};

}  // namespace rig
