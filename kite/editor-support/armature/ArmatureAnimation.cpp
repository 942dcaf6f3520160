#include "editor-support/armature/ArmatureAnimation.h"

#include "editor-support/armature/AnimationData.h"

namespace editor {

ArmatureAnimation::~ArmatureAnimation() {
  if (_animationData != nullptr) _animationData->release();
}

bool ArmatureAnimation::init(Armature* armature) {
  _armature = armature;
  return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data) {
  if (data == _animationData) return;
  if (data != nullptr) data->retain();
  if (_animationData != nullptr) _animationData->release();
  _animationData = data;
}

}  // namespace editor
