#pragma once
// editor::MovementData: one named movement: its timing and every bone's key
// frames in it.
#include <string>

#include "base/Map.h"
#include "base/Ref.h"
#include "editor-support/armature/MovementBoneData.h"

namespace editor {

class MovementData : public kite::Ref {
 public:
  MovementData() = default;
  ~MovementData() override = default;

  // Replaces (and releases) the frames stored for the same bone name.
  void addMovementBoneData(MovementBoneData* movBoneData) { bones.insert(movBoneData->name, movBoneData); }
  // Null for a bone the movement does not animate.
  MovementBoneData* getMovementBoneData(const std::string& boneName) const { return bones.at(boneName); }

  std::string name;
  // Frames of one pass.
  int duration = 0;
  // Speed factor.
  float scale = 1.0f;
  // Frames of blending from the previous movement into this one.
  int durationTo = 0;
  // Frames over which one pass is played.
  int durationTween = 0;
  bool loop = true;
  // Easing code of the whole movement, as in FrameData.
  int easing = 0;
  kite::Map<std::string, MovementBoneData*> bones;
};

}  // namespace editor
