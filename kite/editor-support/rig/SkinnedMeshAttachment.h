#pragma once
// A mesh whose vertices are weighted to several bones.
#include "editor-support/rig/Attachment.h"

namespace rig {

struct Slot;

struct SkinnedMeshAttachment : Attachment {
  char* path;
  // Per vertex: the number n of influencing bones, then n indices into the
  // skeleton's bones.
  int bonesCount;
  int* bones;
  // Per influence, in the same order: x and y in that bone's space, weight.
  int weightsCount;
  float* weights;
  int trianglesCount;
  int* triangles;
  int uvsCount;  // twice the vertex count
  float* regionUVs;
  // Atlas texture coordinates (uvsCount floats), computed by updateUVs.
  float* uvs;
  int hullLength;
  float r, g, b, a;
  // The atlas region (not owned).
  void* rendererObject;
  int regionOffsetX, regionOffsetY;
  int regionWidth, regionHeight;
  int regionOriginalWidth, regionOriginalHeight;
  float regionU, regionV, regionU2, regionV2;
  int regionRotate;
  // Kept for editors.
  int edgesCount;
  int* edges;
  float width, height;

  static SkinnedMeshAttachment* create(const char* name);

  static void updateUVs(SkinnedMeshAttachment* self);
  // Every vertex in the space of the node drawing the skeleton; the slot's
  // deformed vertices, when present, are offsets per influence.
  static void computeWorldVertices(const SkinnedMeshAttachment* self, const Slot* slot,
                                   float* vertices);
};

}  // namespace rig
