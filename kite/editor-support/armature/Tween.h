#pragma once
// editor::Tween: one bone's animation track. It writes the bone's tween data
// every frame of a movement. Only the binding to the bone and the movement
// player is here so far; key-frame search and interpolation come with
// playback.
#include "editor-support/armature/ProcessBase.h"

namespace editor {

class ArmatureAnimation;
class Bone;

class Tween : public ProcessBase {
 public:
  Tween() = default;
  ~Tween() override = default;

  // Binds the tween to the bone's tween data (showing no display until a
  // movement starts) and to its armature's player, when it has one.
  virtual bool init(Bone* bone);

  // The player that receives this track's frame events; not retained.
  void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
  ArmatureAnimation* getAnimation() const { return _animation; }

 protected:
  Bone* _bone = nullptr;
  ArmatureAnimation* _animation = nullptr;
};

}  // namespace editor
