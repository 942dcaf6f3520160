#include "editor-support/armature/Bone.h"

#include <new>
#include <utility>
#include <vector>

#include "base/Create.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/BoneData.h"
#include "editor-support/armature/DecorativeDisplay.h"
#include "editor-support/armature/DisplayFactory.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/FrameData.h"
#include "editor-support/armature/TransformHelp.h"
#include "editor-support/armature/Tween.h"
#include "math/AffineTransform.h"

namespace editor {

namespace {

// pi / 180 as the pose arithmetic has always rounded it.
constexpr float kBoneDegreesToRadians = 0.017453292f;

// Truncated toward zero, then the low 8 bits.
GLubyte boneColorChannel(int displayed, int animated) {
  return static_cast<GLubyte>((displayed * animated / 255) & 0xff);
}

}  // namespace

Bone* Bone::create() { return create(""); }

Bone* Bone::create(const std::string& name) {
  return kite::finishCreate(new (std::nothrow) Bone(), [&name](Bone* bone) { return bone->init(name); });
}

Bone::~Bone() {
  releaseChildBones();
  delete _tweenData;
  delete _tween;
  delete _displayManager;
  delete _worldInfo;
  if (_boneData != nullptr) _boneData->release();
  if (_childArmature != nullptr) _childArmature->release();
}

void Bone::releaseChildBones() {
  // Bones held only by their parents would otherwise be freed one inside
  // another, as deep as the chain a file describes: a bone about to go hands
  // its children over to this loop first. Children that stay forget it.
  std::vector<Bone*> held;
  const auto takeChildren = [&held](Bone* parent) {
    for (Bone* child : parent->_childBones) {
      child->retain();
      if (child->_parentBone == parent) child->_parentBone = nullptr;
      held.push_back(child);
    }
    parent->_childBones.clear();
  };
  takeChildren(this);
  while (!held.empty()) {
    Bone* bone = held.back();
    held.pop_back();
    if (bone->getReferenceCount() == 1) takeChildren(bone);
    bone->release();
  }
}

bool Bone::init() { return init(""); }

bool Bone::init(const std::string& name) {
  setName(name);

  delete _tweenData;
  _tweenData = new (std::nothrow) FrameData();
  delete _tween;
  _tween = new (std::nothrow) Tween();
  delete _displayManager;
  _displayManager = new (std::nothrow) DisplayManager();
  if (_tweenData == nullptr || _tween == nullptr || _displayManager == nullptr) return false;
  _tween->init(this);
  _displayManager->init(this);

  delete _worldInfo;
  _worldInfo = new (std::nothrow) BaseData();
  // The armature data may still hold the old description: released, not deleted.
  if (_boneData != nullptr) _boneData->release();
  _boneData = new (std::nothrow) BoneData();
  return _worldInfo != nullptr && _boneData != nullptr;
}

void Bone::setBoneData(BoneData* boneData) {
  if (boneData == nullptr) return;
  if (boneData != _boneData) {
    boneData->retain();
    if (_boneData != nullptr) _boneData->release();
    _boneData = boneData;
  }
  setName(boneData->name);
  _setLocalZOrder(boneData->zOrder);
  _displayManager->initDisplayList(boneData);
}

void Bone::setArmature(Armature* armature) {
  _armature = armature;
  if (armature == nullptr) {
    _armatureParentBone = nullptr;
    return;
  }
  _tween->setAnimation(armature->getAnimation());
  if (armature->getArmatureData() != nullptr) _dataVersion = armature->getArmatureData()->dataVersion;
  _armatureParentBone = armature->getParentBone();
}

void Bone::update(float delta) {
  // The tree is walked with a stack of its own: a file sets how deep it
  // goes. One stack serves every walk of the thread, a nested armature's
  // walk above its bone's, so a frame allocates nothing once warm.
  struct Visit {
    Bone* bone;
    ssize_t nextChild;
  };
  static thread_local std::vector<Visit> stack;
  const size_t base = stack.size();
  updateOwnPose(delta);
  stack.push_back({this, 0});
  while (stack.size() > base) {
    // By index: a nested armature's walk may grow the stack meanwhile.
    const size_t top = stack.size() - 1;
    Bone* bone = stack[top].bone;
    const ssize_t child = stack[top].nextChild++;
    if (child < bone->_childBones.size()) {
      Bone* next = bone->_childBones.at(child);
      next->updateOwnPose(delta);
      stack.push_back({next, 0});
    } else {
      // Cleared once its children have seen it.
      bone->_boneTransformDirty = false;
      stack.pop_back();
    }
  }
}

void Bone::updateOwnPose(float delta) {
  bool dirty = _boneTransformDirty;
  if (_parentBone != nullptr) dirty = dirty || _parentBone->isTransformDirty();
  if (_armatureParentBone != nullptr && !dirty) dirty = _armatureParentBone->isTransformDirty();

  if (dirty) {
    _worldInfo->copy(_tweenData);
    if (addsRestTransform(_dataVersion)) {
      TransformHelp::nodeConcat(*_worldInfo, *_boneData);
      _worldInfo->scaleX -= 1.0f;
      _worldInfo->scaleY -= 1.0f;
    }
    _worldInfo->x += _position.x;
    _worldInfo->y += _position.y;
    _worldInfo->scaleX *= _scaleX;
    _worldInfo->scaleY *= _scaleY;
    _worldInfo->skewX += _skewX + _rotationZ_X * kBoneDegreesToRadians;
    _worldInfo->skewY += _skewY - _rotationZ_Y * kBoneDegreesToRadians;

    if (_parentBone != nullptr) {
      applyParentTransform(_parentBone);
    } else if (_armatureParentBone != nullptr) {
      applyParentTransform(_armatureParentBone);
    }

    TransformHelp::nodeToMatrix(*_worldInfo, _worldTransform);
    if (_armatureParentBone != nullptr)
      _worldTransform = kite::TransformConcat(_worldTransform, _armature->getNodeToParentTransform());
  }

  const bool displayDirty = dirty || (_armature != nullptr && _armature->getArmatureTransformDirty());
  DisplayFactory::updateDisplay(this, delta, displayDirty);
}

void Bone::applyParentTransform(Bone* parent) {
  const float* p = parent->_worldTransform.m;
  const BaseData& q = *parent->_worldInfo;
  const float x = _worldInfo->x;
  const float y = _worldInfo->y;
  _worldInfo->x = x * p[0] + y * p[4] + q.x;
  _worldInfo->y = x * p[1] + y * p[5] + q.y;
  _worldInfo->scaleX *= q.scaleX;
  _worldInfo->scaleY *= q.scaleY;
  _worldInfo->skewX += q.skewX;
  _worldInfo->skewY += q.skewY;
}

void Bone::addChildBone(Bone* child) {
  if (_childBones.empty()) _childBones.reserve(4);
  if (_childBones.contains(child)) return;
  _childBones.pushBack(child);
  child->setParentBone(this);
}

void Bone::removeChildBone(Bone* child, bool recursion) {
  if (!_childBones.contains(child)) return;
  if (recursion) {
    // Every bone below leaves its parent, deepest first, as removals nested
    // in each child's would; walked with a list of its own, since a file
    // sets how deep the tree goes. Each list is emptied at once.
    std::vector<std::pair<Bone*, Bone*>> below;  // parent, child in breadth-first order
    for (Bone* grandChild : child->_childBones) below.emplace_back(child, grandChild);
    for (size_t i = 0; i < below.size(); ++i) {
      Bone* parent = below[i].second;
      for (Bone* next : parent->_childBones) below.emplace_back(parent, next);
    }
    // Held until the end: emptying a list may drop a bone's last reference.
    for (const auto& link : below) link.second->retain();
    for (size_t i = below.size(); i-- > 0;) {
      Bone* bone = below[i].second;
      bone->setParentBone(nullptr);
      bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
      // A parent's children are listed together: its list goes after its last.
      if (i == 0 || below[i - 1].first != below[i].first) below[i].first->_childBones.clear();
    }
    for (const auto& link : below) link.second->release();
  }
  child->setParentBone(nullptr);
  child->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
  _childBones.eraseObject(child);
}

void Bone::removeFromParent(bool recursion) {
  if (_parentBone != nullptr) _parentBone->removeChildBone(this, recursion);
}

void Bone::setChildArmature(Armature* armature) {
  if (armature == _childArmature) return;
  if (armature == nullptr && _childArmature != nullptr) _childArmature->setParentBone(nullptr);
  if (armature != nullptr) armature->retain();
  if (_childArmature != nullptr) _childArmature->release();
  _childArmature = armature;
}

void Bone::updateZOrder() {
  int z = _tweenData->zOrder;
  if (addsRestTransform(_dataVersion)) z += _boneData->zOrder;
  setLocalZOrder(z);
}

void Bone::setLocalZOrder(int localZOrder) {
  if (_localZOrder != localZOrder) Node::setLocalZOrder(localZOrder);
}

void Bone::updateDisplayedColor(const kite::Color3B& parentColor) {
  _realColor = kite::Color3B::WHITE;
  Node::updateDisplayedColor(parentColor);
}

void Bone::updateDisplayedOpacity(GLubyte parentOpacity) {
  _realOpacity = 255;
  Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::updateColor() {
  kite::Node* display = getDisplayRenderNode();
  if (display == nullptr || _tweenData == nullptr) return;
  const kite::Color3B color(boneColorChannel(_displayedColor.r, _tweenData->r),
                            boneColorChannel(_displayedColor.g, _tweenData->g),
                            boneColorChannel(_displayedColor.b, _tweenData->b));
  const GLubyte opacity = boneColorChannel(_displayedOpacity, _tweenData->a);
  // Set even when unchanged: a nested armature passes them on to its bones
  // again, as every cascade does (it only marks them, at no cost).
  display->setColor(color);
  display->setOpacity(opacity);
}

kite::Mat4 Bone::getNodeToWorldTransform() const {
  if (_armature == nullptr) return _worldTransform;
  // Bone space to armature space first, then to the world.
  return kite::TransformConcat(_armature->getNodeToWorldTransform(), _worldTransform);
}

ColliderDetector* Bone::getColliderDetector() const {
  DecorativeDisplay* current = _displayManager != nullptr ? _displayManager->getCurrentDecorativeDisplay() : nullptr;
  return current != nullptr ? current->getColliderDetector() : nullptr;
}

kite::Node* Bone::getDisplayRenderNode() const {
  return _displayManager != nullptr ? _displayManager->getDisplayRenderNode() : nullptr;
}

int Bone::getDisplayRenderNodeType() const {
  return _displayManager != nullptr ? _displayManager->getDisplayRenderNodeType() : 3;
}

void Bone::changeDisplayWithIndex(int index, bool force) { _displayManager->changeDisplayWithIndex(index, force); }

void Bone::setBlendFunc(const kite::BlendFunc& blendFunc) {
  if (_blendFunc != blendFunc) {
    _blendFunc = blendFunc;
    _blendDirty = true;
  }
}

}  // namespace editor
