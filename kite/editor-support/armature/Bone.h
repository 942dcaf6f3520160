#pragma once
// editor::Bone: one bone of an armature. It holds its description, the pose
// its tween writes every frame, the composition of that pose with its rest
// transform and its parent bone into an armature-space transform, and its
// displays. A bone is a child node of its armature (which sorts and draws
// it) but is never visited; its child bones are kept in a list of its own.
#include <string>

#include "base/Node.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Mat4.h"

namespace editor {

class Armature;
class BaseData;
class BoneData;
class ColliderDetector;
class DisplayManager;
class FrameData;
class Tween;

class Bone : public kite::Node {
 public:
  // From this data version the rest transform is part of every pose.
  static bool addsRestTransform(float dataVersion) { return dataVersion >= 0.3f; }

  static Bone* create();
  static Bone* create(const std::string& name);

  Bone() = default;
  ~Bone() override;

  bool init() override;
  // Makes the bone's parts afresh; a bone data held before is released.
  virtual bool init(const std::string& name);

  // Retained; the node takes its name and z order, and the display list is
  // rebuilt from it.
  virtual void setBoneData(BoneData* boneData);
  virtual BoneData* getBoneData() const { return _boneData; }

  // Not retained. Joining also takes the armature's player, data version and
  // parent bone.
  virtual void setArmature(Armature* armature);
  virtual Armature* getArmature() const { return _armature; }

  // The armature's step: recomposes the world transform when this bone or a
  // parent moved, updates the display and then the child bones, each before
  // its own children, without recursing however deep the tree.
  void update(float delta) override;

  // Retains the child once; a child already listed is left as it is.
  void addChildBone(Bone* child);
  // With recursion every bone below the child leaves its parent first.
  void removeChildBone(Bone* child, bool recursion);
  // Takes the child out of the list only: its display and own children stay.
  void eraseChildBone(Bone* child) { _childBones.eraseObject(child); }
  using kite::Node::removeFromParent;
  void removeFromParent(bool recursion);
  const kite::Vector<Bone*>& getChildBones() const { return _childBones; }

  void setParentBone(Bone* parent) { _parentBone = parent; }
  Bone* getParentBone() const { return _parentBone; }

  // The nested armature shown as this bone's display; retained.
  virtual void setChildArmature(Armature* armature);
  virtual Armature* getChildArmature() const { return _childArmature; }

  // z from the animated pose, plus the description's from data version 0.3.
  void updateZOrder();
  // Only a changed value reaches the node, so the armature is not re-sorted
  // for nothing.
  void setLocalZOrder(int localZOrder) override;

  // The real colour and opacity stay white and 255: a bone shows its
  // armature's colour.
  void updateDisplayedColor(const kite::Color3B& parentColor) override;
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  // Gives the display node the displayed colour times the animated colour.
  void updateColor() override;

  virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
  virtual bool isTransformDirty() const { return _boneTransformDirty; }
  // The world transform: bone space to armature space.
  virtual kite::Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
  kite::Mat4 getNodeToWorldTransform() const override;

  virtual ColliderDetector* getColliderDetector() const;
  virtual DisplayManager* getDisplayManager() const { return _displayManager; }
  kite::Node* getDisplayRenderNode() const;
  int getDisplayRenderNodeType() const;
  void changeDisplayWithIndex(int index, bool force);

  virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
  virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
  virtual bool getIgnoreMovementBoneData() const { return isIgnoreMovementBoneData(); }

  // Marks blend dirty only when the function changes.
  virtual void setBlendFunc(const kite::BlendFunc& blendFunc);
  virtual const kite::BlendFunc& getBlendFunc() const { return _blendFunc; }
  virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
  virtual bool isBlendDirty() const { return _blendDirty; }

  Tween* getTween() const { return _tween; }
  virtual FrameData* getTweenData() const { return _tweenData; }
  virtual BaseData* getWorldInfo() const { return _worldInfo; }
  float getDataVersion() const { return _dataVersion; }

 private:
  // This bone's part of the update: its world transform when needed, and
  // its display.
  void updateOwnPose(float delta);
  // The world info's position, scales and skews are carried by the parent's.
  void applyParentTransform(Bone* parent);
  // Lets go of the child bones without freeing one inside another.
  void releaseChildBones();

  BoneData* _boneData = nullptr;
  Armature* _armature = nullptr;
  Armature* _childArmature = nullptr;
  DisplayManager* _displayManager = nullptr;
  bool _ignoreMovementBoneData = false;
  kite::BlendFunc _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool _blendDirty = false;
  Tween* _tween = nullptr;
  FrameData* _tweenData = nullptr;
  Bone* _parentBone = nullptr;
  bool _boneTransformDirty = true;
  kite::Mat4 _worldTransform;
  BaseData* _worldInfo = nullptr;
  Bone* _armatureParentBone = nullptr;
  float _dataVersion = 0.0f;
  kite::Vector<Bone*> _childBones;
};

}  // namespace editor
