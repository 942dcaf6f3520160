#pragma once
// editor::BoneData: a bone's rest pose relative to its parent bone, its
// parent's name and the displays it can show.
#include <string>

#include "base/Vector.h"
#include "editor-support/armature/BaseData.h"
#include "editor-support/armature/DisplayData.h"

namespace editor {

class BoneData : public BaseData {
 public:
  BoneData() = default;
  ~BoneData() override = default;

  virtual bool init() { return true; }

  void addDisplayData(DisplayData* displayData) { displays.pushBack(displayData); }
  // No bounds test: a frame's display index counts in this list.
  DisplayData* getDisplayData(int index) const { return displays.at(index); }

  std::string name;
  // Empty for a root bone.
  std::string parentName;
  kite::Vector<DisplayData*> displays;
};

}  // namespace editor
