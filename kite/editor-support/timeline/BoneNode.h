#pragma once
// editor::timeline::BoneNode: one bone of a scene-editor skeleton. Its
// children are further bones or skins (any other node), kept apart in two
// lists besides the node's children. A bone can draw itself for debugging:
// the rack, a thin diamond pointing along the bone's x axis.
//
// Under a SkeletonNode (the root bone of a skeleton) a bone registers by
// name in the skeleton's map, leaves its skins and its rack to the skeleton
// (which draws all skins in one order and all racks in one batch), and tells
// the skeleton through two dirty flags when bones join, leave, hide or
// change order. A free bone draws its skins and its rack itself.
//
// A skeleton nested under a bone of another keeps its own bones: the outer
// skeleton neither registers them nor draws their skins, and draws the
// nested skeleton whole at its place in its own order, so every skin is
// drawn once a frame however deep skeletons nest.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/CustomCommand.h"

namespace editor {
namespace timeline {

class SkeletonNode;

class BoneNode : public kite::Node, public kite::BlendProtocol {
 public:
  // Autoreleased; null when init fails.
  static BoneNode* create();

  ~BoneNode() override = default;

  // Rack 50 by 20, white, hidden; the vertex-colour program.
  bool init() override;

  void setLocalZOrder(int localZOrder) override;
  void setAnchorPoint(const kite::Vec2& anchorPoint) override;
  void setContentSize(const kite::Size& contentSize) override;
  void setVisible(bool visible) override;
  using kite::Node::addChild;
  void addChild(kite::Node* child, int localZOrder, int tag) override;
  void addChild(kite::Node* child, int localZOrder, const std::string& name) override;
  void removeChild(kite::Node* child, bool cleanup = true) override;
  void sortAllChildren() override;
  void setName(const std::string& name) override;
  using kite::Node::draw;
  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
  using kite::Node::visit;
  void visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) override;
  // The visible skins' rectangle in the parent's space.
  kite::Rect getBoundingBox() const override;

  virtual kite::Vector<BoneNode*>& getChildBones() { return _childBones; }
  virtual const kite::Vector<BoneNode*>& getChildBones() const { return _childBones; }
  virtual SkeletonNode* getRootSkeleton() const { return _rootSkeleton; }

  // Adds the skin as a child, shown or hidden; hideOthers first hides every
  // present skin.
  virtual void addSkin(kite::Node* skin, bool display);
  virtual void addSkin(kite::Node* skin, bool display, bool hideOthers);
  // Shows the skin (or the skins of that name); hideOthers hides the rest.
  virtual void displaySkin(kite::Node* skin, bool hideOthers);
  virtual void displaySkin(const std::string& skinName, bool hideOthers);
  // The shown skins, in list order.
  virtual kite::Vector<kite::Node*> getVisibleSkins() const;
  virtual kite::Vector<kite::Node*>& getSkins() { return _boneSkins; }
  virtual const kite::Vector<kite::Node*>& getSkins() const { return _boneSkins; }

  void setBlendFunc(const kite::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const kite::BlendFunc& getBlendFunc() const override { return _blendFunc; }

  virtual void setDebugDrawEnabled(bool enabled) { _isRackShow = enabled; }
  virtual bool isDebugDrawEnabled() const { return _isRackShow; }
  // Length and width are whole numbers: the value is truncated.
  virtual void setDebugDrawLength(float length);
  virtual float getDebugDrawLength() const { return static_cast<float>(_rackLength); }
  virtual void setDebugDrawWidth(float width);
  virtual float getDebugDrawWidth() const { return static_cast<float>(_rackWidth); }
  virtual void setDebugDrawColor(const kite::Color4F& color);
  virtual const kite::Color4F& getDebugDrawColor() const { return _rackColor; }

  // The union of the shown skins' bounding boxes in this bone's space (with
  // the rack when it is shown and the skeleton shows racks); the zero
  // rectangle when no shown skin has a box.
  virtual kite::Rect getVisibleSkinsRect() const;

  // Visits this bone's skins with its own transform: how a skeleton draws
  // the skins of its bones.
  virtual void visitSkins(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags);

 protected:
  BoneNode();
  // What visitSkins draws after this node's own skins, in its transform:
  // nothing for a bone; a nested skeleton draws its bones' skins there.
  virtual void visitSkinsBelow(kite::Renderer* /*renderer*/, uint32_t /*flags*/) {}

  void updateColor() override;

  virtual void addToChildList(kite::Node* child);
  virtual void removeFromChildList(kite::Node* child);
  virtual void addToBoneList(BoneNode* bone);
  virtual void removeFromBoneList(BoneNode* bone);
  virtual void addToSkinList(kite::Node* skin);
  virtual void removeFromSkinList(kite::Node* skin);
  virtual void updateVertices();
  virtual void onDraw(const kite::Mat4& transform, uint32_t flags);
  // Writes the bone's rack, transformed, into its skeleton's batch.
  virtual void batchBoneDrawToSkeleton(BoneNode* bone) const;

  // Every bone below `bone`, not `bone` itself.
  kite::Vector<BoneNode*> getAllSubBones(BoneNode* bone) const;
  // The bones below `bone` that share its skeleton: a nested skeleton and
  // the bones below it are left out.
  static std::vector<BoneNode*> bonesOfSameSkeletonBelow(const BoneNode* bone);
  // For a skeleton nested under a bone of another, that other skeleton,
  // which draws it; null otherwise.
  SkeletonNode* enclosingSkeleton() const;
  static void setRootSkeleton(BoneNode* bone, SkeletonNode* skeleton) { bone->_rootSkeleton = skeleton; }

  // Uses the bone's program and blend function with both attributes
  // pointing at points already in eye space; false without a program.
  bool setUpMarkerDrawing(const kite::Mat4& transform, const kite::Vec3* vertices, const kite::Color4F* colours);
  // The four rack points through the model-view transform, divided by w.
  void transformRack(kite::Vec3* out) const;
  // Both skeleton flags: the bones changed and their order changed.
  void markSkeletonDirty(bool subBones, bool drawOrder) const;
  // Adds an added child to the bone or skin list; a refused one stays out.
  void addedChild(kite::Node* child);

  kite::CustomCommand _customCommand;
  kite::BlendFunc _blendFunc = kite::BlendFunc::ALPHA_NON_PREMULTIPLIED;
  bool _isRackShow = false;
  kite::Color4F _rackColor = kite::Color4F::WHITE;
  int _rackLength = 50;
  int _rackWidth = 20;
  kite::Vector<BoneNode*> _childBones;
  kite::Vector<kite::Node*> _boneSkins;
  SkeletonNode* _rootSkeleton = nullptr;  // not retained
  // The rack in node space: base, root, base, tip.
  kite::Vec2 _squareVertices[4];
  kite::Color4F _squareColors[4];
  kite::Vec3 _noMVPVertices[4];
  // What the queued command draws with, kept so the command is bound once.
  kite::Mat4 _drawTransform;
  uint32_t _drawFlags = 0;
};

}  // namespace timeline
}  // namespace editor
