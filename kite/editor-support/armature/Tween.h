#pragma once
// editor::Tween: one bone's animation track. When the movement player starts
// a movement, the tween blends the bone from its current pose into the
// movement's first key frame, then, every frame, finds the pair of key
// frames around the played time, interpolates the pose (and colour) between
// them into the bone's tween data, applies a key frame's display, z order,
// blend function and nested movement when it is reached, and reports the key
// frames' events to the player.
#include "editor-support/armature/ProcessBase.h"

namespace editor {

class ArmatureAnimation;
class Bone;
class FrameData;
class MovementBoneData;

class Tween : public ProcessBase {
 public:
  // Owned by its bone, which allocates it and calls init.
  Tween() = default;
  ~Tween() override;

  // Binds the tween to the bone's tween data (showing no display until a
  // movement starts) and to its armature's player, when it has one.
  virtual bool init(Bone* bone);

  // Starts the bone's track on these key frames (never an empty list).
  virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                    int tweenEasing);
  using ProcessBase::play;

  // Jumps to a frame of the movement; the pose follows on the next step.
  virtual void gotoAndPlay(int frameIndex);
  virtual void gotoAndPause(int frameIndex);

  virtual void setMovementBoneData(MovementBoneData* data) { _movementBoneData = data; }
  virtual MovementBoneData* getMovementBoneData() const { return _movementBoneData; }

  // The player that receives this track's frame events; not retained.
  void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
  ArmatureAnimation* getAnimation() const { return _animation; }

  // Finds the segment around the movement's percent (reporting the events of
  // the key frames passed) and answers the eased percent inside it.
  virtual float updateFrameData(float currentPercent);
  // Makes the segment from start to end the current one.
  virtual void setBetween(FrameData* from, FrameData* to, bool limit = true);
  // Writes the pose at the percent of the segment into node (null: the
  // bone's tween data) and answers it.
  virtual FrameData* tweenNodeTo(float percent, FrameData* node = nullptr);
  virtual void tweenColorTo(float percent, FrameData* node);
  // A key frame's discrete values: display, z order, blend function and the
  // nested armature's movement.
  virtual void arriveKeyFrame(FrameData* keyFrameData);

 protected:
  void updateHandler() override;

 private:
  void resetSegment();

  MovementBoneData* _movementBoneData = nullptr;
  FrameData* _tweenData = nullptr;
  FrameData* _from = nullptr;
  FrameData* _between = nullptr;
  Bone* _bone = nullptr;
  int _frameTweenEasing = 0;
  int _betweenDuration = 0;
  int _totalDuration = 0;
  int _fromIndex = 0;
  int _toIndex = 0;
  ArmatureAnimation* _animation = nullptr;
  bool _passLastFrame = false;
};

}  // namespace editor
