/*
 * Adds bones to a skeleton. The name list stays free of repeats, while the map takes the newest
 * datum.
 */
#include "editor-support/armature/ArmatureData.h"

namespace editor {

void ArmatureData::addBoneData(BoneData* boneData) {
  if (bones.find(boneData->name) == bones.end()) boneNames.push_back(boneData->name);
  bones.insert(boneData->name, boneData);
}

}  // namespace editor
