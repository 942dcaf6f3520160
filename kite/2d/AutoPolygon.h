#pragma once
// The triangles a sprite draws: its own quad, or a mesh it owns.
#include <string>

#include "base/Types.h"
#include "math/Geometry.h"
#include "renderer/TrianglesCommand.h"

namespace kite {

class PolygonInfo {
 public:
  PolygonInfo() = default;
  // Deep copy: the new record owns copies of the arrays.
  PolygonInfo(const PolygonInfo& other);
  PolygonInfo& operator=(const PolygonInfo& other);
  ~PolygonInfo();

  // Points at the quad's 4 vertices and a shared index list for its two
  // triangles; neither is owned.
  void setQuad(V3F_C4B_T2F_Quad* quad);

  Rect rect;  // bounding rectangle in pixels
  std::string filename;
  TrianglesCommand::Triangles triangles;

 private:
  void releaseVertsAndIndices();
  void copyFrom(const PolygonInfo& other);

  bool _isVertsOwner = true;
};

}  // namespace kite
