#pragma once
// editor::ContourData: one collision contour of an image, as a vertex list.
#include <vector>

#include "base/Ref.h"
#include "math/Vec2.h"

namespace editor {

class ContourData : public kite::Ref {
 public:
  ContourData() = default;
  ~ContourData() override = default;

  virtual bool init() { return true; }
  virtual void addVertex(const kite::Vec2& vertex) { vertices.push_back(vertex); }

  std::vector<kite::Vec2> vertices;
};

}  // namespace editor
