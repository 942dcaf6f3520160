#pragma once
// editor::ArmatureData: the skeleton of one armature: its bones by name, the
// order the export listed them in, and the export's data version.
#include <string>
#include <vector>

#include "base/Map.h"
#include "base/Ref.h"
#include "editor-support/armature/BoneData.h"

namespace editor {

class ArmatureData : public kite::Ref {
 public:
  ArmatureData() = default;
  ~ArmatureData() override = default;

  bool init() { return true; }

  // Replaces (and releases) a bone stored under the same name.
  void addBoneData(BoneData* boneData);
  // Null for an unknown name.
  BoneData* getBoneData(const std::string& boneName) const { return bones.at(boneName); }

  std::string name;
  kite::Map<std::string, BoneData*> bones;
  // Every name of `bones`, once, in the order first added: the file's order,
  // in which armatures build their bones.
  std::vector<std::string> boneNames;
  // The export's version; bones compare it with 0.3.
  float dataVersion = 0.1f;
  // The export file it was read from, empty for data made in code: lines
  // about armatures built from it name the file.
  std::string configFilePath;
};

}  // namespace editor
