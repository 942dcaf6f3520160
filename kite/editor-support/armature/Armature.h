#pragma once
// editor::Armature: the node of one skeletal character, built by name from
// the data the armature data manager holds: a tree of bones, each showing one
// of its displays, posed every frame by the movement player. Bones are its
// child nodes but are never visited: its visit draws every bone's current
// display, in the bones' z order, under the armature's own model-view matrix.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Map.h"
#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Vec2.h"

namespace editor {

class ArmatureAnimation;
class ArmatureData;
class Bone;

class Armature : public kite::Node, public kite::BlendProtocol {
 public:
  // Each: autoreleased, or null when init fails.
  static Armature* create();
  static Armature* create(const std::string& name);
  // A nested armature, shown by the bone of an outer one.
  static Armature* create(const std::string& name, Bone* parentBone);

  Armature() = default;
  ~Armature() override;

  bool init() override;
  // An empty name makes an armature "new_armature" without bones, whose
  // empty data are registered under that name. A name needs both armature
  // and animation data in the manager; without them nothing is built and
  // the answer is false. Built outside any load, an armature opens one for
  // itself and the armatures nested in it, which holds the bones of their
  // data too, as the load that reads an export with its build does; false
  // when the load is refused: its bones or displays pass the budgets, or
  // armatures nest deeper than the tree depth budget.
  virtual bool init(const std::string& name);
  virtual bool init(const std::string& name, Bone* parentBone);

  // The bone of that name, built first (with its ancestors) when missing;
  // each bone built is drawn from the load's bones. Null when the data has
  // no such bone or the load is refused.
  Bone* createBone(const std::string& boneName);
  // Under the named bone, or a top bone when the armature has none of that
  // name (or the name is empty).
  virtual void addBone(Bone* bone, const std::string& parentName);
  virtual Bone* getBone(const std::string& name) const { return _boneDic.at(name); }
  // Under the named bone, or a top bone for an empty or unknown name.
  virtual void changeBoneParent(Bone* bone, const std::string& parentName);
  virtual void removeBone(Bone* bone, bool recursion);
  const kite::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
  // The bones of the dictionary in the order they were added: parents
  // before children, in the export's order. Walks that touch every bone use it.
  const std::vector<Bone*>& getBoneOrder() const { return _boneOrder; }
  const kite::Vector<Bone*>& getTopBones() const { return _topBoneList; }

  void setBlendFunc(const kite::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const kite::BlendFunc& getBlendFunc() const override { return _blendFunc; }

  // Size and offset from the bounding box; the anchor follows so that the
  // node's position is the skeleton's origin.
  virtual void updateOffsetPoint();
  virtual const kite::Vec2& getOffsetPoints() const { return _offsetPoint; }
  void setAnchorPoint(const kite::Vec2& point) override;
  // Without the offset.
  const kite::Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }

  // The armature owns its player: a new one destroys the old one.
  virtual void setAnimation(ArmatureAnimation* animation);
  virtual ArmatureAnimation* getAnimation() const { return _animation; }

  // Set when the node's own transform was recomputed; cleared at the end of
  // every update.
  virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }

  virtual void setArmatureData(ArmatureData* data) { _armatureData = data; }
  virtual ArmatureData* getArmatureData() const { return _armatureData; }

  // Also refreshes every bone's link to it.
  virtual void setParentBone(Bone* parentBone);
  virtual Bone* getParentBone() const { return _parentBone; }

  // The search path its export's folder needs, kept while the armature
  // lives (kite::FileUtils::holdSearchPath): a game that loads thousands of
  // armatures in turn does not search the folders of all of them forever.
  void holdSearchPath(std::shared_ptr<void> hold) { _searchPathHold = std::move(hold); }

  virtual void setVersion(float version) { _version = version; }
  virtual float getVersion() const { return _version; }
  virtual void setBatchNode(void* batchNode) { _batchNode = batchNode; }
  virtual void* getBatchNode() const { return _batchNode; }

  // The player, then the top bones (each updating its children).
  void update(float delta) override;
  void onEnter() override;
  void onExit() override;

  using kite::Node::getNodeToParentTransform;
  const kite::Mat4& getNodeToParentTransform() const override;

  using kite::Node::visit;
  void visit(kite::Renderer* renderer, const kite::Mat4& parentTransform, uint32_t parentFlags) override;
  using kite::Node::draw;
  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;

  // The union of the bones' display boxes, in the parent's space.
  kite::Rect getBoundingBox() const override;

  // Debug outline of every active collision body.
  virtual void drawContour();

 private:
  // The blend function a skin of this bone is drawn with.
  kite::BlendFunc skinBlendFunc(Bone* bone, kite::Texture2D* texture) const;
  // What lines of a refused load name: the data's file, or the armature.
  std::string sourceName() const;
  // 1 for a top-level armature, one more for each armature it is shown in.
  uint64_t nestingDepth() const;

  ArmatureData* _armatureData = nullptr;
  void* _batchNode = nullptr;
  Bone* _parentBone = nullptr;
  float _version = 0.0f;
  mutable bool _armatureTransformDirty = true;
  kite::Map<std::string, Bone*> _boneDic;
  std::vector<Bone*> _boneOrder;
  kite::Vector<Bone*> _topBoneList;
  kite::BlendFunc _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  kite::Vec2 _offsetPoint;
  kite::Vec2 _realAnchorPointInPoints;
  ArmatureAnimation* _animation = nullptr;
  std::shared_ptr<void> _searchPathHold;

};

}  // namespace editor
