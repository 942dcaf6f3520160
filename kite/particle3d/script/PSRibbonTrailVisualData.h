#pragma once
// The link between one particle and the node a ribbon trail follows for
// it: showing it starts a fresh trail at the node, hiding it frees the
// node's chain.
#include <cstddef>

#include "base/Ref.h"

namespace kite {

class Node;
class PSRibbonTrail;

class PSRibbonTrailVisualData : public Ref {
 public:
  PSRibbonTrailVisualData(Node* node, PSRibbonTrail* trail, size_t index) : node(node), trail(trail), index(index) {}

  virtual void setVisible(bool visible);

  // Owned by the renderer's holder node.
  Node* node;
  bool attached = false;
  // Owned by the renderer.
  PSRibbonTrail* trail;
  // Creation ordinal.
  size_t index;
};

}  // namespace kite
