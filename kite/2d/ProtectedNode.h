#pragma once
// A node with a second child list for its own parts (a widget's renderers),
// which user code walking the ordinary children never sees. Protected
// children are entered, exited, coloured and drawn with the node,
// interleaved with the ordinary children by local z order.
#include "base/Node.h"
#include "base/Vector.h"

namespace kite {

// Visits the nodes from the front while their local z order is below 0 (and
// stops at a null entry); answers the index of the first node not visited.
ssize_t visitNodesBelowZero(const Vector<Node*>& nodes, Renderer* renderer, const Mat4& transform, uint32_t flags);
// Visits the nodes from index `first` to the end.
void visitNodesFrom(const Vector<Node*>& nodes, ssize_t first, Renderer* renderer, const Mat4& transform,
                    uint32_t flags);

class ProtectedNode : public Node {
 public:
  static ProtectedNode* create();
  ~ProtectedNode() override;

  // The child must have no parent.
  virtual void addProtectedChild(Node* child);
  virtual void addProtectedChild(Node* child, int localZOrder);
  virtual void addProtectedChild(Node* child, int localZOrder, int tag);
  virtual Node* getProtectedChildByTag(int tag);
  virtual void removeProtectedChild(Node* child, bool cleanup = true);
  virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
  virtual void removeAllProtectedChildren();
  virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
  virtual void reorderProtectedChild(Node* child, int localZOrder);
  virtual void sortAllProtectedChildren();

  const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

  void cleanup() override;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using Node::visit;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onExitTransitionDidStart() override;
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  void updateDisplayedColor(const Color3B& parentColor) override;
  void setCameraMask(unsigned short mask, bool applyChildren = true) override;

 protected:
  ProtectedNode() { _heldChildren = &_protectedChildren; }

  void disableCascadeColor() override;
  void disableCascadeOpacity() override;

  Vector<Node*> _protectedChildren;
  bool _reorderProtectedChildDirty = false;

 private:
  // Exit notifications when running, clean-up when asked, parent cleared.
  void detachProtectedChild(Node* child, bool cleanup);
};

}  // namespace kite
