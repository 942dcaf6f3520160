#pragma once
// editor::TextureData: the layout of one display image: its size, its anchor
// as fractions of that size, and its collision contours.
#include <string>

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor-support/armature/ContourData.h"

namespace editor {

class TextureData : public kite::Ref {
 public:
  TextureData() = default;
  ~TextureData() override = default;

  virtual bool init() { return true; }

  void addContourData(ContourData* contourData) { contours.pushBack(contourData); }
  // No bounds test.
  ContourData* getContourData(int index) const { return contours.at(index); }

  float height = 0.0f;
  float width = 0.0f;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  // The image name that displays refer to.
  std::string name;
  kite::Vector<ContourData*> contours;
};

}  // namespace editor
