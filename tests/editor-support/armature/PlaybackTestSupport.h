#pragma once
// Armatures playing writer-made movements on a 60 Hz test clock, with their
// movement and frame events written down as text in arrival order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/Tween.h"

namespace playback_test_support {

namespace aw = armaturewriter;

constexpr float kFrame = 1.0f / 60.0f;

inline aw::Frame keyFrame(int frameIndex, float x, const std::string& event = "") {
  aw::Frame frame;
  frame.frameIndex = frameIndex;
  frame.x = x;
  frame.event = event;
  return frame;
}

inline aw::MovementBone track(const std::string& bone, const std::vector<aw::Frame>& frames) {
  aw::MovementBone result;
  result.name = bone;
  result.frames = frames;
  // Durations to the next key frame, for readers that take them.
  for (size_t i = 0; i + 1 < result.frames.size(); ++i)
    result.frames[i].duration = result.frames[i + 1].frameIndex - result.frames[i].frameIndex;
  return result;
}

inline aw::Movement movement(const std::string& name, int duration, int durationTo, int durationTween, bool loop,
                             const std::vector<aw::MovementBone>& bones) {
  aw::Movement result;
  result.name = name;
  result.duration = duration;
  result.durationTo = durationTo;
  result.durationTween = durationTween;
  result.loop = loop;
  result.bones = bones;
  return result;
}

// One key frame at 0 and one at `duration` - 1 for the bone.
inline aw::MovementBone simpleTrack(const std::string& bone, int duration) {
  return track(bone, {keyFrame(0, 0), keyFrame(duration - 1, 10)});
}

class PlaybackTest : public armature_node_test_support::ArmatureNodeTest {
 protected:
  // An armature "Hero" of a top bone "body" and its child "arm" (1 along
  // it), with these movements; events are logged from the start.
  editor::Armature* build(const std::vector<aw::Movement>& movements, float version = 1.1f) {
    aw::Export data;
    aw::Bone body = armature_node_test_support::bone("body", "", 0, 0);
    aw::Bone arm = armature_node_test_support::bone("arm", "body", 1, 0);
    data.armatures = {armature_node_test_support::armature("Hero", {body, arm}, version)};
    aw::Animation animation;
    animation.name = "Hero";
    animation.movements = movements;
    data.animations = {animation};
    load(data);
    editor::Armature* armature = editor::Armature::create("Hero");
    EXPECT_NE(armature, nullptr);
    if (armature != nullptr) listen(armature);
    return armature;
  }

  void listen(editor::Armature* armature) {
    armature->getAnimation()->setMovementEventCallFunc(
        [this](editor::Armature*, editor::MovementEventType type, const std::string& id) {
          static const char* const kNames[] = {"start", "complete", "loop"};
          events.push_back(std::string(kNames[static_cast<int>(type)]) + " " + id + " @" + std::to_string(frames));
        });
    armature->getAnimation()->setFrameEventCallFunc(
        [this](editor::Bone* bone, const std::string& name, int origin, int current) {
          events.push_back("frame " + bone->getName() + " " + name + " " + std::to_string(origin) + "/" +
                           std::to_string(current) + " @" + std::to_string(frames));
        });
  }

  // n steps of the test clock; `frames` counts them.
  void step(editor::Armature* armature, int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++frames;
      armature->update(kFrame);
    }
  }

  // Armatures first, then their data; the clock starts again.
  void reset() {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    clear();
    events.clear();
    frames = 0;
  }

  std::vector<std::string> takeEvents() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  std::vector<std::string> events;
  int frames = 0;
};

}  // namespace playback_test_support
