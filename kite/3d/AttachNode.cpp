/*
 * Makes an attach node's transforms start from its bone's world matrix. Each query recomputes the
 * product from the bone's current matrix and the base Node transform, stores it in a mutable
 * member and returns it.
 */
#include "3d/AttachNode.h"

#include <new>

#include "3d/Bone3D.h"

namespace kite {

AttachNode* AttachNode::create(Bone3D* bone) {
  if (bone == nullptr) return nullptr;
  auto* node = new (std::nothrow) AttachNode(bone);
  if (node == nullptr) return nullptr;
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

const Mat4& AttachNode::getNodeToParentTransform() const {
  const Mat4& own = Node::getNodeToParentTransform();
  // Recomputed on every call, so a bone moved by animation is picked up without the node being
  // marked dirty.
  _transformToParent = _attachBone->getWorldMat() * own;
  return _transformToParent;
}

Mat4 AttachNode::getNodeToWorldTransform() const { return Node::getNodeToWorldTransform(); }

Mat4 AttachNode::getWorldToNodeTransform() const {
  _worldToNode = Mat4::IDENTITY;
  const Mat4 toParent = _attachBone->getWorldMat() * Node::getNodeToParentTransform();
  // Without a parent, the result is the bone-relative transform alone.
  _worldToNode = _parent != nullptr ? _parent->getWorldToNodeTransform() * toParent : toParent;
  return _worldToNode;
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t /*parentFlags*/) {
  Node::visit(renderer, parentTransform, FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY);
}

}  // namespace kite
