/*
 * Holds a sprite's triangles either as arrays it owns or as pointers into an outside quad plus a
 * shared index list. _isVertsOwner decides whether releaseVertsAndIndices frees them, and copies
 * always take owned arrays.
 */
#include "2d/AutoPolygon.h"

#include <cstring>

namespace kite {

namespace auto_polygon_detail {
// Top-left, bottom-left, top-right, then bottom-right, top-right, bottom-left.
unsigned short quadIndices[] = {0, 1, 2, 3, 2, 1};
}  // namespace auto_polygon_detail

PolygonInfo::PolygonInfo(const PolygonInfo& other) { copyFrom(other); }

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other) {
  // Without this check, releasing first would free the very arrays about to be copied.
  if (this != &other) {
    releaseVertsAndIndices();
    copyFrom(other);
  }
  return *this;
}

PolygonInfo::~PolygonInfo() { releaseVertsAndIndices(); }

void PolygonInfo::copyFrom(const PolygonInfo& other) {
  filename = other.filename;
  rect = other.rect;
  // A copy of a record that points at a quad still owns its arrays, so it no longer follows the
  // quad.
  _isVertsOwner = true;
  triangles.vertCount = other.triangles.vertCount;
  triangles.indexCount = other.triangles.indexCount;
  triangles.verts = new V3F_C4B_T2F[other.triangles.vertCount];
  triangles.indices = new unsigned short[other.triangles.indexCount];
  if (other.triangles.vertCount > 0) {
    std::memcpy(triangles.verts, other.triangles.verts, other.triangles.vertCount * sizeof(V3F_C4B_T2F));
  }
  if (other.triangles.indexCount > 0) {
    std::memcpy(triangles.indices, other.triangles.indices, other.triangles.indexCount * sizeof(unsigned short));
  }
}

void PolygonInfo::setQuad(V3F_C4B_T2F_Quad* quad) {
  releaseVertsAndIndices();
  _isVertsOwner = false;
  triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quad);
  triangles.indices = auto_polygon_detail::quadIndices;
  triangles.vertCount = 4;
  triangles.indexCount = 6;
}

void PolygonInfo::releaseVertsAndIndices() {
  if (!_isVertsOwner) return;
  delete[] triangles.verts;
  triangles.verts = nullptr;
  delete[] triangles.indices;
  triangles.indices = nullptr;
}

}  // namespace kite
