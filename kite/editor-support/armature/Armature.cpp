#include "editor-support/armature/Armature.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/Create.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/DecorativeDisplay.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/FrameData.h"
#include "renderer/GLProgramState.h"

namespace editor {

namespace {

constexpr char kNewArmatureName[] = "new_armature";

// The first frame of the bone in the armature's first movement, or null.
FrameData* firstMovementFrame(AnimationData* animationData, const std::string& boneName) {
  if (animationData->movementNames.empty()) return nullptr;
  MovementData* movement = animationData->getMovement(animationData->movementNames.front());
  MovementBoneData* movementBone = movement != nullptr ? movement->getMovementBoneData(boneName) : nullptr;
  if (movementBone == nullptr || movementBone->frames.empty()) return nullptr;
  return movementBone->getFrameData(0);
}

// Marks a load an armature opened for itself.
constexpr char kBuiltAloneKey[] = "armature built alone";

// A layout's load holds an export's read with what is built of it, so an
// armature built alone holds the bones of the data it is built of too (its
// own and each nested armature's, once a load): otherwise a read and a build
// outside any load, each within the budget, would make twice what one load
// allows.
bool drawDataBonesWhenBuiltAlone(const ArmatureData* data, const std::string& source) {
  if (kite::LoadAllowance::recall(kBuiltAloneKey) == nullptr) return true;
  const std::string drawnKey = "armature data bones drawn:" + std::to_string(reinterpret_cast<uintptr_t>(data));
  if (kite::LoadAllowance::recall(drawnKey) != nullptr) return true;
  kite::LoadAllowance::remember(drawnKey, std::make_shared<bool>(true));
  return kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BONES, data->boneNames.size(), source);
}

}  // namespace

Armature* Armature::create() {
  return kite::finishCreate(new (std::nothrow) Armature(), [](Armature* armature) { return armature->init(); });
}

Armature* Armature::create(const std::string& name) {
  return kite::finishCreate(new (std::nothrow) Armature(),
                            [&name](Armature* armature) { return armature->init(name); });
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
  return kite::finishCreate(new (std::nothrow) Armature(),
                            [&](Armature* armature) { return armature->init(name, parentBone); });
}

Armature::~Armature() {
  for (Bone* bone : _boneOrder) {
    // Particle systems point at this armature without being its children;
    // they must not reach it once it is gone.
    for (DecorativeDisplay* display : bone->getDisplayManager()->getDecorativeDisplayList()) {
      kite::Node* node = display->getDisplay();
      if (node != nullptr && node->getParent() == this) node->setParent(nullptr);
    }
    bone->setArmature(nullptr);
  }
  _boneDic.clear();
  _topBoneList.clear();
  _boneOrder.clear();
  delete _animation;
}

bool Armature::init() { return init(""); }

bool Armature::init(const std::string& name, Bone* parentBone) {
  _parentBone = parentBone;
  return init(name);
}

bool Armature::init(const std::string& name) {
  removeAllChildren();
  delete _animation;
  _animation = new (std::nothrow) ArmatureAnimation();
  if (_animation == nullptr) return false;
  _animation->init(this);

  _boneDic.clear();
  _boneOrder.clear();
  _topBoneList.clear();
  _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setName(name);
  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  if (manager == nullptr) return false;

  if (name.empty()) {
    setName(kNewArmatureName);
    auto* armatureData = new (std::nothrow) ArmatureData();
    auto* animationData = new (std::nothrow) AnimationData();
    if (armatureData == nullptr || animationData == nullptr) {
      delete armatureData;
      delete animationData;
      return false;
    }
    armatureData->init();
    armatureData->autorelease();
    armatureData->name = getName();
    animationData->autorelease();
    animationData->name = getName();
    _armatureData = armatureData;
    manager->addArmatureData(getName(), armatureData);
    manager->addAnimationData(getName(), animationData);
    _animation->setAnimationData(animationData);
  } else {
    AnimationData* animationData = manager->getAnimationData(name);
    _armatureData = manager->getArmatureData(name);
    // Bones come from the one and their first pose from the other.
    if (_armatureData == nullptr || animationData == nullptr) {
      // A read the load refused has said why in the load's one line.
      if (!kite::LoadAllowance::refused()) {
        kite::log("Armature: no armature and animation data named '%s'", name.c_str());
      }
      return false;
    }
    _animation->setAnimationData(animationData);

    // Built outside any load, an armature is a load of its own, so that the
    // bones and displays of the armatures nested in it add up.
    const std::string source = sourceName();
    std::optional<kite::LoadAllowance::Scope> scope;
    if (!kite::LoadAllowance::active()) {
      scope.emplace(source);
      kite::LoadAllowance::remember(kBuiltAloneKey, std::make_shared<bool>(true));
    }
    if (!kite::LoadAllowance::withinDepth(nestingDepth(), source)) return false;
    if (!drawDataBonesWhenBuiltAlone(_armatureData, source)) return false;
    for (const std::string& boneName : _armatureData->boneNames) {
      Bone* bone = createBone(boneName);
      if (kite::LoadAllowance::refused()) return false;
      FrameData* frame = bone != nullptr ? firstMovementFrame(animationData, boneName) : nullptr;
      if (frame == nullptr) continue;
      bone->getTweenData()->copy(frame);
      bone->changeDisplayWithIndex(frame->displayIndex, false);
    }
    update(0.0f);
    updateOffsetPoint();
  }

  setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

Bone* Armature::createBone(const std::string& boneName) {
  if (Bone* existing = _boneDic.at(boneName)) return existing;
  if (_armatureData == nullptr || _armatureData->getBoneData(boneName) == nullptr) return nullptr;

  // The bone and its ancestors not built yet, walked up without recursing
  // (a file sets how long the chain is), then built from the top down. The
  // topmost hangs from a bone already built, or is a top bone when its
  // parent is missing, is itself or would close a loop.
  std::vector<std::string> chain{boneName};
  std::unordered_set<std::string> inChain{boneName};
  std::string topParent;
  for (;;) {
    const std::string& name = chain.back();
    const std::string& parentName = _armatureData->getBoneData(name)->parentName;
    if (parentName.empty()) break;
    if (inChain.count(parentName) != 0 || _armatureData->getBoneData(parentName) == nullptr) {
      kite::log("Armature '%s': bone '%s' has no usable parent '%s'; it becomes a top bone", getName().c_str(),
                name.c_str(), parentName.c_str());
      break;
    }
    if (_boneDic.at(parentName) != nullptr) {
      topParent = parentName;
      break;
    }
    chain.push_back(parentName);
    inChain.insert(parentName);
  }

  Bone* bone = nullptr;
  const std::string source = sourceName();
  for (size_t i = chain.size(); i-- > 0;) {
    const std::string& name = chain[i];
    if (!kite::LoadAllowance::drawRendered(kite::LoadAllowance::Kind::BONES, 1, source)) return nullptr;
    bone = Bone::create(name);
    if (bone == nullptr) continue;
    addBone(bone, i + 1 == chain.size() ? topParent : chain[i + 1]);
    bone->setBoneData(_armatureData->getBoneData(name));
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
  }
  return bone;
}

std::string Armature::sourceName() const {
  if (_armatureData != nullptr && !_armatureData->configFilePath.empty()) return _armatureData->configFilePath;
  return "armature " + getName();
}

uint64_t Armature::nestingDepth() const {
  uint64_t depth = 1;
  for (Bone* bone = _parentBone; bone != nullptr && bone->getArmature() != nullptr;
       bone = bone->getArmature()->getParentBone())
    ++depth;
  return depth;
}

void Armature::addBone(Bone* bone, const std::string& parentName) {
  if (bone == nullptr) return;
  Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
  if (parent != nullptr) {
    parent->addChildBone(bone);
  } else {
    _topBoneList.pushBack(bone);
  }
  bone->setArmature(this);

  const std::string boneName = bone->getName();
  if (Bone* older = _boneDic.at(boneName)) {
    _boneOrder.erase(std::remove(_boneOrder.begin(), _boneOrder.end(), older), _boneOrder.end());
    _boneDic.erase(boneName);
  }
  _boneDic.insert(boneName, bone);
  _boneOrder.push_back(bone);
  addChild(bone);
}

void Armature::removeBone(Bone* bone, bool recursion) {
  if (bone == nullptr) return;
  bone->retain();  // the containers below may hold its last references
  // The tween dies with the bone: the player must not step it afterwards.
  if (_animation != nullptr) _animation->removeTween(bone->getTween());
  bone->setArmature(nullptr);
  bone->removeFromParent(recursion);
  if (_topBoneList.contains(bone)) _topBoneList.eraseObject(bone);
  if (_boneDic.at(bone->getName()) == bone) {
    _boneDic.erase(bone->getName());
    _boneOrder.erase(std::remove(_boneOrder.begin(), _boneOrder.end(), bone), _boneOrder.end());
  }
  removeChild(bone, true);
  bone->release();
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
  if (bone == nullptr) return;
  if (Bone* oldParent = bone->getParentBone()) {
    oldParent->eraseChildBone(bone);
    bone->setParentBone(nullptr);
  }
  Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
  if (parent != nullptr) {
    parent->addChildBone(bone);
    if (_topBoneList.contains(bone)) _topBoneList.eraseObject(bone);
  } else if (!_topBoneList.contains(bone)) {
    // Without a parent it must still be reached by the update while drawn.
    _topBoneList.pushBack(bone);
  }
}

void Armature::setAnimation(ArmatureAnimation* animation) {
  if (animation == _animation) return;
  delete _animation;
  _animation = animation;
}

void Armature::setParentBone(Bone* parentBone) {
  _parentBone = parentBone;
  for (Bone* bone : _boneOrder) bone->setArmature(this);
}

void Armature::update(float delta) {
  if (_animation != nullptr) _animation->update(delta);
  for (ssize_t i = 0; i < _topBoneList.size(); ++i) _topBoneList.at(i)->update(delta);
  _armatureTransformDirty = false;
}

void Armature::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void Armature::onExit() {
  Node::onExit();
  unscheduleUpdate();
}

const kite::Mat4& Armature::getNodeToParentTransform() const {
  // Bones and displays follow a moved armature even when no pose changed.
  if (_transformDirty) _armatureTransformDirty = true;
  return Node::getNodeToParentTransform();
}

void Armature::updateOffsetPoint() {
  const kite::Rect box = getBoundingBox();
  setContentSize(box.size);
  _offsetPoint.set(-box.origin.x, -box.origin.y);
  if (box.size.width != 0.0f && box.size.height != 0.0f)
    setAnchorPoint(kite::Vec2(_offsetPoint.x / box.size.width, _offsetPoint.y / box.size.height));
}

void Armature::setAnchorPoint(const kite::Vec2& point) {
  if (point == _anchorPoint) return;
  _anchorPoint = point;
  _anchorPointInPoints.set(_contentSize.width * point.x - _offsetPoint.x,
                           _contentSize.height * point.y - _offsetPoint.y);
  _realAnchorPointInPoints.set(_contentSize.width * point.x, _contentSize.height * point.y);
  markTransformDirty();
}

}  // namespace editor
