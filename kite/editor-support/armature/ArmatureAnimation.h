#pragma once
// editor::ArmatureAnimation: the movement player of one armature. It holds
// the armature's movements and, once playback exists, plays them by name,
// drives every bone's tween and reports movement and frame events. Only what
// armatures need to build and step is here so far.
#include "editor-support/armature/ProcessBase.h"

namespace editor {

class AnimationData;
class Armature;

class ArmatureAnimation : public ProcessBase {
 public:
  ArmatureAnimation() = default;
  ~ArmatureAnimation() override;

  // Stores the owning armature (not retained).
  virtual bool init(Armature* armature);

  // Retained; null is allowed.
  void setAnimationData(AnimationData* data);
  AnimationData* getAnimationData() const { return _animationData; }

  Armature* getArmature() const { return _armature; }

 protected:
  AnimationData* _animationData = nullptr;
  Armature* _armature = nullptr;
};

}  // namespace editor
