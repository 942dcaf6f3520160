#pragma once
// editor::MovementBoneData: one bone's key frames in one movement.
#include <string>

#include "base/Ref.h"
#include "base/Vector.h"
#include "editor-support/armature/FrameData.h"

namespace editor {

class MovementBoneData : public kite::Ref {
 public:
  MovementBoneData() = default;
  ~MovementBoneData() override = default;

  virtual bool init() { return true; }

  void addFrameData(FrameData* frameData) { frames.pushBack(frameData); }
  // No bounds test: callers stay below the frame count.
  FrameData* getFrameData(int index) const { return frames.at(index); }

  float delay = 0.0f;
  float scale = 1.0f;
  // Sum of the frames' durations, where the reader computes it.
  float duration = 0.0f;
  // The bone's name.
  std::string name;
  // In time order.
  kite::Vector<FrameData*> frames;
};

}  // namespace editor
