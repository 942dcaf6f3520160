#include "2d/Node.h"

namespace kite {

// A node without children or content queues nothing.
void Node::visit(Renderer*, const Mat4&, uint32_t) {}
void Node::onEnter() { _running = true; }
void Node::onEnterTransitionDidFinish() {}
void Node::onExitTransitionDidStart() {}
void Node::onExit() { _running = false; }
void Node::cleanup() {}

}  // namespace kite
