#include "editor-support/armature/Tween.h"

#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/FrameData.h"

namespace editor {

bool Tween::init(Bone* bone) {
  _bone = bone;
  if (FrameData* tweenData = bone->getTweenData()) tweenData->displayIndex = -1;
  _animation = bone->getArmature() != nullptr ? bone->getArmature()->getAnimation() : nullptr;
  return true;
}

}  // namespace editor
