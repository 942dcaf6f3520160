#pragma once
// A textured triangle mesh attached to one bone.
#include "editor-support/rig/Attachment.h"

namespace rig {

struct Slot;

struct MeshAttachment : Attachment {
  char* path;
  int verticesCount;  // floats, twice the vertex count
  // x, y pairs in the bone's space.
  float* vertices;
  int hullLength;
  // Texture coordinates within the region, 0 to 1; verticesCount floats.
  float* regionUVs;
  // Atlas texture coordinates, computed by updateUVs.
  float* uvs;
  int trianglesCount;
  // Vertex indices, three per triangle.
  int* triangles;
  float r, g, b, a;
  // The atlas region (not owned).
  void* rendererObject;
  int regionOffsetX, regionOffsetY;
  int regionWidth, regionHeight;
  int regionOriginalWidth, regionOriginalHeight;
  // The region's texture rectangle.
  float regionU, regionV, regionU2, regionV2;
  // The region is stored rotated in its page.
  int regionRotate;
  // Kept for editors.
  int edgesCount;
  int* edges;
  float width, height;

  static MeshAttachment* create(const char* name);

  static void updateUVs(MeshAttachment* self);
  // Every vertex in the space of the node drawing the skeleton, from the
  // slot's deformed vertices when they match the mesh.
  static void computeWorldVertices(const MeshAttachment* self, const Slot* slot, float* vertices);
};

// Maps count floats of texture coordinates within a region (u, v, u2, v2, its
// rotate flag) onto the atlas page, for meshes and skinned meshes alike.
void computeRegionUVs(const float* regionUVs, int count, float u, float v, float u2, float v2,
                      int rotate, float* uvs);

}  // namespace rig
