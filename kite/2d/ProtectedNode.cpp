/*
 * Keeps a protected child list beside Node's ordinary children and carries it through the node's
 * lifecycle. Adding a child sets its parent, z order, tag and arrival order, and enters it when
 * the node is running; removing one sends the exit calls, cleans up if asked and clears the
 * parent. visit sorts both lists, visits the below-zero children of each, draws the node, then
 * visits the rest. Lifecycle, colour, opacity and camera-mask calls are passed on to the protected
 * children after Node's own handling.
 */
#include "2d/ProtectedNode.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/Log.h"

namespace kite {

ssize_t visitNodesBelowZero(const Vector<Node*>& nodes, Renderer* renderer, const Mat4& transform, uint32_t flags) {
  ssize_t i = 0;
  for (; i < nodes.size(); ++i) {
    Node* node = nodes.at(i);
    // Relies on the list being sorted by z: orders (-2, -1, 0, 3) visit two nodes and return 2.
    if (node == nullptr || node->getLocalZOrder() >= 0) break;
    node->visit(renderer, transform, flags);
  }
  return i;
}

void visitNodesFrom(const Vector<Node*>& nodes, ssize_t first, Renderer* renderer, const Mat4& transform,
                    uint32_t flags) {
  for (ssize_t i = first; i < nodes.size(); ++i) nodes.at(i)->visit(renderer, transform, flags);
}

ProtectedNode* ProtectedNode::create() {
  auto* node = new (std::nothrow) ProtectedNode();
  if (node != nullptr && node->init()) {
    node->autorelease();
    return node;
  }
  // Allocation or initialisation failed; deleting null does nothing.
  delete node;
  return nullptr;
}

// No cleanup on destruction; children are only notified and detached.
ProtectedNode::~ProtectedNode() { removeAllProtectedChildrenWithCleanup(false); }

void ProtectedNode::addProtectedChild(Node* child) {
  if (child == nullptr) return;
  addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
  if (child == nullptr) return;
  addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
  // Refuses a child that already has a parent, so this cannot pull a child out of another parent's
  // list.
  if (child == nullptr || child->getParent() != nullptr) {
    log("ProtectedNode: refused a null child or one that already has a parent");
    return;
  }
  // Values still owed to this node reach the protected children it has, not
  // the newcomer: the newcomer takes them only if this node cascades them.
  catchUpCascade();
  if (_protectedChildren.empty()) _protectedChildren.reserve(4);
  // Marks the list for sorting at the next visit; the arrival number comes from the shared
  // counter.
  _reorderProtectedChildDirty = true;
  _protectedChildren.pushBack(child);
  child->_setLocalZOrder(localZOrder);
  child->setTag(tag);
  child->setParent(this);
  holdAsProtected(child);
  child->setOrderOfArrival(s_globalOrderOfArrival++);

  // A child added to a running node is entered now, and told the transition has finished if it
  // already has.
  if (_running) {
    child->onEnter();
    if (_isTransitionFinished) child->onEnterTransitionDidFinish();
  }
  recascadeAfterAdding(child);
}

Node* ProtectedNode::getProtectedChildByTag(int tag) {
  for (Node* child : _protectedChildren) {
    if (child != nullptr && child->getTag() == tag) return child;
  }
  return nullptr;
}

void ProtectedNode::detachProtectedChild(Node* child, bool cleanup) {
  // Exit calls come before cleanup, and the parent is cleared last, so the child can still reach
  // this node during them.
  if (_running) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
  // Children of other nodes, or unknown ones, are ignored.
  if (_protectedChildren.empty() || !_protectedChildren.contains(child)) return;
  detachProtectedChild(child, cleanup);
  _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
  if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
  // Every child is detached before the list is cleared.
  for (Node* child : _protectedChildren) detachProtectedChild(child, cleanup);
  _protectedChildren.clear();
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
  if (child == nullptr) return;
  _reorderProtectedChildDirty = true;
  // A fresh arrival number and the dirty flag make the next visit re-sort the list.
  child->setOrderOfArrival(s_globalOrderOfArrival++);
  child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
  if (!_reorderProtectedChildDirty) return;
  // Sorts only when a child was added or reordered since the last sort.
  std::sort(_protectedChildren.begin(), _protectedChildren.end(), nodeComparisonLess);
  _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible || !isVisitableByVisitingCamera()) return;

  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

  // Both lists must be sorted before they are split at z 0.
  sortAllChildren();
  sortAllProtectedChildren();

  // Children below z 0 draw behind the node, ordinary ones first.
  const ssize_t i = visitNodesBelowZero(_children, renderer, _modelViewTransform, flags);
  const ssize_t j = visitNodesBelowZero(_protectedChildren, renderer, _modelViewTransform, flags);

  if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);

  // The rest in front, ordinary children above protected ones.
  visitNodesFrom(_protectedChildren, j, renderer, _modelViewTransform, flags);
  visitNodesFrom(_children, i, renderer, _modelViewTransform, flags);

  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::cleanup() {
  Node::cleanup();
  for (Node* child : _protectedChildren) child->cleanup();
}

void ProtectedNode::onEnter() {
  Node::onEnter();
  for (Node* child : _protectedChildren) child->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  for (Node* child : _protectedChildren) child->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit() {
  Node::onExit();
  for (Node* child : _protectedChildren) child->onExit();
}

void ProtectedNode::onExitTransitionDidStart() {
  Node::onExitTransitionDidStart();
  for (Node* child : _protectedChildren) child->onExitTransitionDidStart();
}

// Giving every held child a value now supersedes what they were owed.
void ProtectedNode::updateDisplayedOpacity(GLubyte parentOpacity) {
  Node::updateDisplayedOpacity(parentOpacity);
  _heldOweOpacity = false;
  // Each child receives this node's newly computed displayed opacity.
  for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
  Node::updateDisplayedColor(parentColor);
  _heldOweColor = false;
  for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeOpacity() {
  Node::disableCascadeOpacity();
  _heldOweOpacity = false;
  // Children are reset with full opacity, 255, instead of this node's value.
  for (Node* child : _protectedChildren) child->updateDisplayedOpacity(255);
}

void ProtectedNode::disableCascadeColor() {
  Node::disableCascadeColor();
  _heldOweColor = false;
  for (Node* child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren) {
  Node::setCameraMask(mask, applyChildren);
  if (!applyChildren) return;
  // Passed on only when applyChildren is set, and always with true, so it reaches every level.
  for (Node* child : _protectedChildren) child->setCameraMask(mask, true);
}

}  // namespace kite
