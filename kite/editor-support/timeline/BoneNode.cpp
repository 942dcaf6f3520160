// The bone's children: child bones and skins, and the skeleton's map of
// bones by name.
#include "editor-support/timeline/BoneNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/Create.h"
#include "editor-support/timeline/SkeletonNode.h"
#include "renderer/GLProgramState.h"

namespace editor {
namespace timeline {

BoneNode* BoneNode::create() {
  return kite::finishCreate(new (std::nothrow) BoneNode(), [](BoneNode* bone) { return bone->init(); });
}

BoneNode::BoneNode() {
  // Bound once: drawing reads the transform stored at queue time.
  _customCommand.func = [this] { onDraw(_drawTransform, _drawFlags); };
}

bool BoneNode::init() {
  if (!kite::Node::init()) return false;
  _rackLength = 50;
  _rackWidth = 20;
  updateVertices();
  updateColor();
  setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"));
  return true;
}

// ---------------------------------------------------------------------------
// Children

void BoneNode::addChild(kite::Node* child, int localZOrder, int tag) {
  kite::Node::addChild(child, localZOrder, tag);
  addedChild(child);
}

void BoneNode::addChild(kite::Node* child, int localZOrder, const std::string& name) {
  kite::Node::addChild(child, localZOrder, name);
  addedChild(child);
}

void BoneNode::addedChild(kite::Node* child) {
  // The node refuses a child that has a parent or would become its own
  // ancestor; such a child must not join the lists either.
  if (child != nullptr && child->getParent() == this) addToChildList(child);
}

void BoneNode::removeChild(kite::Node* child, bool cleanup) {
  if (child == nullptr || !_children.contains(child)) return;
  removeFromChildList(child);
  kite::Node::removeChild(child, cleanup);
}

void BoneNode::addToChildList(kite::Node* child) {
  if (child == nullptr) return;
  if (auto* bone = dynamic_cast<BoneNode*>(child)) {
    addToBoneList(bone);
  } else {
    addToSkinList(child);
  }
}

void BoneNode::removeFromChildList(kite::Node* child) {
  if (child == nullptr) return;
  if (auto* bone = dynamic_cast<BoneNode*>(child)) {
    removeFromBoneList(bone);
  } else {
    removeFromSkinList(child);
  }
}

void BoneNode::addToSkinList(kite::Node* skin) { _boneSkins.pushBack(skin); }

void BoneNode::removeFromSkinList(kite::Node* skin) { _boneSkins.eraseObject(skin); }

void BoneNode::markSkeletonDirty(bool subBones, bool drawOrder) const {
  // A nested skeleton is also one of its enclosing skeleton's draw bones.
  SkeletonNode* skeletons[] = {_rootSkeleton, _rootSkeleton == this ? enclosingSkeleton() : nullptr};
  for (SkeletonNode* skeleton : skeletons) {
    if (skeleton == nullptr) continue;
    if (subBones) skeleton->_subBonesDirty = true;
    if (drawOrder) skeleton->_subBonesOrderDirty = true;
  }
}

SkeletonNode* BoneNode::enclosingSkeleton() const {
  if (_rootSkeleton != this) return nullptr;
  const auto* parentBone = dynamic_cast<const BoneNode*>(_parent);
  return parentBone != nullptr ? parentBone->_rootSkeleton : nullptr;
}

void BoneNode::addToBoneList(BoneNode* bone) {
  _childBones.pushBack(bone);
  if (_rootSkeleton == nullptr) return;
  // Whatever else happens, the skeleton's list of bones to draw changed.
  markSkeletonDirty(true, true);
  // A nested skeleton, or a bone that already belongs to one, keeps its own.
  if (dynamic_cast<SkeletonNode*>(bone) != nullptr || bone->_rootSkeleton != nullptr) return;

  std::vector<BoneNode*> joining = bonesOfSameSkeletonBelow(bone);
  joining.push_back(bone);
  for (BoneNode* subBone : joining) {
    setRootSkeleton(subBone, _rootSkeleton);
    const std::string name = subBone->getName();
    // A second bone of a name already entered joins without an entry.
    if (_rootSkeleton->_subBonesMap.find(name) == _rootSkeleton->_subBonesMap.end()) {
      _rootSkeleton->_subBonesMap.insert(name, subBone);
    }
  }
}

void BoneNode::removeFromBoneList(BoneNode* bone) {
  if (_rootSkeleton != nullptr) {
    markSkeletonDirty(true, true);
    if (dynamic_cast<SkeletonNode*>(bone) == nullptr) {
      kite::Map<std::string, BoneNode*>& bones = _rootSkeleton->_subBonesMap;
      std::vector<BoneNode*> leaving = bonesOfSameSkeletonBelow(bone);
      leaving.push_back(bone);
      for (BoneNode* subBone : leaving) {
        if (subBone->_rootSkeleton == nullptr) continue;
        setRootSkeleton(subBone, nullptr);
        // Only the bone's own entry goes: a bone that joined under a name
        // already taken leaves the other bone registered.
        auto entry = bones.find(subBone->getName());
        if (entry != bones.end() && entry->second == subBone) bones.erase(entry);
      }
    }
  }
  _childBones.eraseObject(bone);
}

kite::Vector<BoneNode*> BoneNode::getAllSubBones(BoneNode* bone) const {
  kite::Vector<BoneNode*> all;
  std::vector<BoneNode*> stack(bone->_childBones.begin(), bone->_childBones.end());
  while (!stack.empty()) {
    BoneNode* top = stack.back();
    stack.pop_back();
    all.pushBack(top);
    stack.insert(stack.end(), top->_childBones.begin(), top->_childBones.end());
  }
  return all;
}

std::vector<BoneNode*> BoneNode::bonesOfSameSkeletonBelow(const BoneNode* bone) {
  std::vector<BoneNode*> below;
  std::vector<BoneNode*> stack(bone->_childBones.begin(), bone->_childBones.end());
  while (!stack.empty()) {
    BoneNode* top = stack.back();
    stack.pop_back();
    if (dynamic_cast<SkeletonNode*>(top) != nullptr) continue;
    below.push_back(top);
    stack.insert(stack.end(), top->_childBones.begin(), top->_childBones.end());
  }
  return below;
}

void BoneNode::sortAllChildren() {
  if (_reorderChildDirty) {
    std::sort(_childBones.begin(), _childBones.end(), kite::nodeComparisonLess);
    std::sort(_boneSkins.begin(), _boneSkins.end(), kite::nodeComparisonLess);
  }
  kite::Node::sortAllChildren();
}

// ---------------------------------------------------------------------------
// Skins

void BoneNode::addSkin(kite::Node* skin, bool display) { addSkin(skin, display, false); }

void BoneNode::addSkin(kite::Node* skin, bool display, bool hideOthers) {
  if (skin == nullptr) return;
  if (hideOthers) {
    for (kite::Node* present : _boneSkins) present->setVisible(false);
  }
  kite::Node::addChild(skin);
  skin->setVisible(display);
}

void BoneNode::displaySkin(kite::Node* skin, bool hideOthers) {
  for (kite::Node* present : _boneSkins) {
    if (present == skin) {
      present->setVisible(true);
    } else if (hideOthers) {
      present->setVisible(false);
    }
  }
}

void BoneNode::displaySkin(const std::string& skinName, bool hideOthers) {
  for (kite::Node* present : _boneSkins) {
    if (present->getName() == skinName) {
      present->setVisible(true);
    } else if (hideOthers) {
      present->setVisible(false);
    }
  }
}

kite::Vector<kite::Node*> BoneNode::getVisibleSkins() const {
  kite::Vector<kite::Node*> shown;
  for (kite::Node* skin : _boneSkins) {
    if (skin->isVisible()) shown.pushBack(skin);
  }
  return shown;
}

// ---------------------------------------------------------------------------
// Name, order and visibility under a skeleton

void BoneNode::setName(const std::string& name) {
  const std::string oldName = getName();
  kite::Node::setName(name);
  if (_rootSkeleton == nullptr || oldName == name) return;
  kite::Map<std::string, BoneNode*>& bones = _rootSkeleton->_subBonesMap;
  auto entry = bones.find(oldName);
  // Only the bone's own entry moves, and never over another bone's.
  if (entry == bones.end() || entry->second != this || bones.find(name) != bones.end()) return;
  bones.insert(name, this);  // the new entry's reference first, so the bone never drops to zero
  bones.erase(oldName);
}

void BoneNode::setLocalZOrder(int localZOrder) {
  kite::Node::setLocalZOrder(localZOrder);
  markSkeletonDirty(false, true);
}

void BoneNode::setVisible(bool visible) {
  if (visible == _visible) return;
  kite::Node::setVisible(visible);
  markSkeletonDirty(true, true);
}

}  // namespace timeline
}  // namespace editor
