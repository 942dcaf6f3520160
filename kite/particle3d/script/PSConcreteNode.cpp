#include "particle3d/script/PSConcreteNode.h"

namespace kite {

// Recursion is safe: the parser refuses trees deeper than its bound.
PSConcreteNode::~PSConcreteNode() {
  for (PSConcreteNode* child : children) delete child;
}

}  // namespace kite
