#pragma once
// editor::FrameData: one key frame of a bone in a movement: the pose and
// colour at the frame, and how the bone tweens, shows and blends from it.
#include <string>

#include "base/Types.h"
#include "editor-support/armature/BaseData.h"

namespace editor {

class FrameData : public BaseData {
 public:
  FrameData();
  ~FrameData() override;
  FrameData(const FrameData&) = delete;
  FrameData& operator=(const FrameData&) = delete;

  // The pose, then (from another frame) its timing, display, easing with its
  // own copy of the parameters, blending and tween flag; never the frame
  // index nor the four strings.
  void copy(const BaseData* baseData) override;

  // Start, in frames from the movement's start.
  int frameIndex = 0;
  // Frames until the next key frame.
  int duration = 1;
  // Easing code of the tween that starts here: 0 linear, -1 custom with
  // easingParams, 10000 no tweening.
  int easing = 0;
  int easingParamCount = 0;
  // Owned: deleted with the frame and replaced by copy().
  float* easingParams = nullptr;
  bool tweenFrame = true;
  // Index into the bone's displays; -1 shows none.
  int displayIndex = 0;
  kite::BlendFunc blendFunc;

  std::string event;
  // Movement a nested armature of the bone plays from this frame.
  std::string movement;
  std::string sound;
  std::string soundEffect;
};

}  // namespace editor
