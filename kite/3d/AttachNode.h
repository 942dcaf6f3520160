#pragma once
// A node that follows one bone of a 3D sprite's skeleton, so whatever hangs
// under it moves with the bone. Its transform to the parent sprite is the
// bone's world matrix in the sprite's model space, then the node's own
// position, rotation and scale.
#include "base/Node.h"
#include "math/Mat4.h"

namespace kite {

class Bone3D;

class AttachNode : public Node {
 public:
  // Null without a bone. The bone is not retained: the sprite that is the
  // node's parent holds its skeleton.
  static AttachNode* create(Bone3D* bone);

  // The bone's world matrix × the node's own transform.
  const Mat4& getNodeToParentTransform() const override;
  Mat4 getNodeToWorldTransform() const override;
  // The parent's world-to-node matrix × the node-to-parent matrix, the
  // product the sprite's attach nodes have always answered (not an inverse).
  Mat4 getWorldToNodeTransform() const override;
  // Visits with the transform marked dirty, whatever the parent passed: the
  // bone may have moved since the last frame.
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using Node::getNodeToParentTransform;
  using Node::visit;

  Bone3D* getBone() const { return _attachBone; }

 protected:
  explicit AttachNode(Bone3D* bone) : _attachBone(bone) {}

  Bone3D* _attachBone;  // not retained
  mutable Mat4 _transformToParent;
  mutable Mat4 _worldToNode;
};

}  // namespace kite
