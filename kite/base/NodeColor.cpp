// kite::Node colour and opacity, cascaded lazily.
//
// A node whose displayed values change does not walk its subtree: it marks
// that its children have not been given the new values yet. The values go
// down one level at a time, when the node is next visited (before its
// children are) or when something below it is read. So a frame that sets the
// opacity of every node of a deep chain touches each node a bounded number of
// times, and attaching a subtree costs nothing below its root.
//
// Reads stay exact at every moment through a stamp: a node holding the
// current cascade epoch is known to have every value its ancestors owe it.
// Every ancestor of such a node holds the epoch too, and none of them has
// values still to pass on; the epoch moves on whenever marking a node would
// break that (a node knows whether one of its children holds the epoch). A
// read from a node without the stamp walks up to the nearest ancestor that
// has it and passes the owed values down that path only. A node drawn for
// another outside the tree (a bone's display) treats that cascade source as
// its parent on the way up.
//
// Values read and drawn are what passing each change on at once would give,
// except where that would be inconsistent, and the engine keeps the
// consistent answer:
// - switching a node's opacity cascade off redraws it at its own opacity;
// - a protected node passes its values to its protected children whether it
//   cascades or not;
// - a protected child whose holder does not cascade keeps the values the
//   holder passed it when it is given a child, and passes those on to all
//   its children, the ones it holds included: taken again from the holder
//   they would be white / 255, so a list filled in code under a tinted
//   widget would lose the tint at its first item;
// - a label whose colour cascade is switched off and on again before its
//   letters were given the white of the switch-off gives them its colour.
#include <vector>

#include "base/Node.h"

namespace kite {

uint64_t Node::s_cascadeEpoch = 1;

GLubyte Node::getDisplayedOpacity() const {
  catchUpCascade();
  return _displayedOpacity;
}

const Color3B& Node::getDisplayedColor() const {
  catchUpCascade();
  return _displayedColor;
}

void Node::setOpacity(GLubyte opacity) {
  // What is still owed to it was given before this change: taken later, it
  // would undo it where the node's values do not simply follow its parent's
  // (a protected child, a bone's display).
  catchUpCascade();
  _displayedOpacity = _realOpacity = opacity;
  updateCascadeOpacity();
}

GLubyte Node::cascadedParentOpacity() const {
  return _parent != nullptr && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity() : 255;
}

GLubyte Node::displayedOpacityFrom(GLubyte parentOpacity) const {
  return static_cast<GLubyte>(_realOpacity * parentOpacity / 255.0);
}

void Node::updateCascadeOpacity() { updateDisplayedOpacity(cascadedParentOpacity()); }

void Node::updateDisplayedOpacity(GLubyte parentOpacity) {
  _displayedOpacity = displayedOpacityFrom(parentOpacity);
  updateColor();
  if (_cascadeOpacityEnabled) markChildrenOwed(_childrenOweOpacity);
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
  if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
  // What the ancestors still owe arrived before the switch: taken later, it
  // would undo the reset below.
  catchUpCascade();
  _cascadeOpacityEnabled = cascadeOpacityEnabled;
  if (cascadeOpacityEnabled) {
    updateCascadeOpacity();
  } else {
    disableCascadeOpacity();
  }
}

// The children are owed full opacity: a node that does not cascade passes
// 255 down (passOwedValues). Drawing nodes show the reset at once.
void Node::disableCascadeOpacity() {
  if (_displayedOpacity != _realOpacity) {
    _displayedOpacity = _realOpacity;
    updateColor();
  }
  markChildrenOwed(_childrenOweOpacity);
}

void Node::setColor(const Color3B& color) {
  catchUpCascade();
  _displayedColor = _realColor = color;
  updateCascadeColor();
}

Color3B Node::cascadedParentColor() const {
  return _parent != nullptr && _parent->isCascadeColorEnabled() ? _parent->getDisplayedColor() : Color3B::WHITE;
}

Color3B Node::displayedColorFrom(const Color3B& parentColor) const {
  return Color3B(static_cast<GLubyte>(_realColor.r * parentColor.r / 255.0),
                 static_cast<GLubyte>(_realColor.g * parentColor.g / 255.0),
                 static_cast<GLubyte>(_realColor.b * parentColor.b / 255.0));
}

void Node::updateCascadeColor() { updateDisplayedColor(cascadedParentColor()); }

void Node::updateDisplayedColor(const Color3B& parentColor) {
  _displayedColor = displayedColorFrom(parentColor);
  updateColor();
  if (_cascadeColorEnabled) markChildrenOwed(_childrenOweColor);
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
  if (_cascadeColorEnabled == cascadeColorEnabled) return;
  catchUpCascade();
  _cascadeColorEnabled = cascadeColorEnabled;
  if (cascadeColorEnabled) {
    updateCascadeColor();
  } else {
    disableCascadeColor();
  }
}

// The children are owed white; this node keeps its own displayed colour.
void Node::disableCascadeColor() { markChildrenOwed(_childrenOweColor); }

// Every child is owed this node's values again, the new one with them:
// marks, so adding n children costs n, not n squared. The node takes its own
// again from its parent first, unless the parent would not give them; then it
// passes the values it kept, as that update would have: its children are owed
// them and the children it holds take them at once. A node below that reset
// itself since they last came (a switch-off) takes them again.
//
// A held child added marks the children held as owed instead, as plain
// children are marked: each is given the values when it is next read or
// visited, so adding n held children costs n too. Only a holder whose own
// values change as it takes them again gives them to every held child at
// once.
void Node::recascadeAfterAdding(Node* heldNewcomer) {
  if (_cascadeColorEnabled) {
    if (heldNewcomer != nullptr &&
        (keepsPassedColor() || displayedColorFrom(cascadedParentColor()) == _displayedColor)) {
      markChildrenOwed(_childrenOweColor);
      markHeldOwed(_heldOweColor);
    } else if (keepsPassedColor()) {
      markChildrenOwed(_childrenOweColor);
      _heldOweColor = false;
      if (_heldChildren != nullptr) {
        for (Node* child : *_heldChildren) child->updateDisplayedColor(_displayedColor);
      }
    } else {
      updateCascadeColor();
    }
  }
  if (_cascadeOpacityEnabled) {
    if (heldNewcomer != nullptr &&
        (keepsPassedOpacity() || displayedOpacityFrom(cascadedParentOpacity()) == _displayedOpacity)) {
      markChildrenOwed(_childrenOweOpacity);
      markHeldOwed(_heldOweOpacity);
    } else if (keepsPassedOpacity()) {
      markChildrenOwed(_childrenOweOpacity);
      _heldOweOpacity = false;
      if (_heldChildren != nullptr) {
        for (Node* child : *_heldChildren) child->updateDisplayedOpacity(_displayedOpacity);
      }
    } else {
      updateCascadeOpacity();
    }
  }
}

// ---------------------------------------------------------------------------
// Owed values

void Node::markChildrenOwed(bool& owed) {
  if (owed || _children.empty()) return;
  owed = true;
  // A child holding the stamp (and so, maybe, nodes below it) no longer has
  // what it is owed.
  if (_childCascadeEpochSeen == s_cascadeEpoch) ++s_cascadeEpoch;
}

void Node::markHeldOwed(bool& owed) {
  if (owed || _heldChildren == nullptr || _heldChildren->empty()) return;
  owed = true;
  if (_childCascadeEpochSeen == s_cascadeEpoch) ++s_cascadeEpoch;
}

void Node::passOwedValues() {
  // Both marks go first: an update below may read back up through this node
  // (a bone's display does), and must find nothing left to pass, not the
  // colour passed ahead of the opacity it is in the middle of.
  const bool opacityOwed = _childrenOweOpacity;
  const bool colorOwed = _childrenOweColor;
  const bool heldOpacityOwed = _heldOweOpacity;
  const bool heldColorOwed = _heldOweColor;
  _childrenOweOpacity = _childrenOweColor = _heldOweOpacity = _heldOweColor = false;
  // Indexed: an update may add or remove children.
  if (opacityOwed) {
    const GLubyte opacity = _cascadeOpacityEnabled ? _displayedOpacity : 255;
    for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->updateDisplayedOpacity(opacity);
  }
  if (colorOwed) {
    const Color3B color = _cascadeColorEnabled ? _displayedColor : Color3B::WHITE;
    for (ssize_t i = 0; i < _children.size(); ++i) _children.at(i)->updateDisplayedColor(color);
  }
  // Held children take this node's values whether it cascades or not.
  if (heldOpacityOwed && _heldChildren != nullptr) {
    for (ssize_t i = 0; i < _heldChildren->size(); ++i) _heldChildren->at(i)->updateDisplayedOpacity(_displayedOpacity);
  }
  if (heldColorOwed && _heldChildren != nullptr) {
    for (ssize_t i = 0; i < _heldChildren->size(); ++i) _heldChildren->at(i)->updateDisplayedColor(_displayedColor);
  }
}

void Node::catchUpCascade() const {
  const uint64_t epoch = s_cascadeEpoch;
  if (_cascadeEpochSeen == epoch) return;
  // Stamps use the epoch read on entry: when an update on the way moves it
  // on, the path simply stays unstamped and is checked again next time. A
  // node linked by its cascade source is given its values by the source's
  // own update, one step up the path.
  const Node* link = cascadeLink();
  if (link == nullptr || link->_cascadeEpochSeen == epoch) {
    if (_parent != nullptr) _parent->passOwedValues();
    const_cast<Node*>(this)->stampCascade(epoch);
    return;
  }
  std::vector<Node*> path;
  for (Node* node = const_cast<Node*>(this); node != nullptr && node->_cascadeEpochSeen != epoch;
       node = node->cascadeLink()) {
    path.push_back(node);
  }
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    Node* node = *it;
    if (node->_parent != nullptr) node->_parent->passOwedValues();
    node->stampCascade(epoch);
  }
}

void Node::stampCascade(uint64_t epoch) {
  _cascadeEpochSeen = epoch;
  if (Node* link = cascadeLink()) link->_childCascadeEpochSeen = epoch;
}

void Node::refreshCascade() {
  catchUpCascade();
  passOwedValues();
}

void Node::refreshCascadeOfSubtree() {
  refreshCascade();
  for (ssize_t i = 0; i < _children.size(); ++i) {
    Node* child = _children.at(i);
    if (!child->_children.empty()) child->refreshCascadeOfSubtree();
  }
}

void Node::cascadeParentChanging(Node* newParent) {
  // Leaving: take what the old ancestors still owe, as if they had passed it
  // on at once.
  if (_parent != nullptr) catchUpCascade();
  if (newParent != nullptr) forgetCascadeStamp();
}

void Node::forgetCascadeStamp() {
  if (_cascadeEpochSeen != s_cascadeEpoch) return;
  if (_childCascadeEpochSeen == s_cascadeEpoch) {
    ++s_cascadeEpoch;
  } else {
    _cascadeEpochSeen = 0;
  }
}

void Node::setCascadeSource(Node* source) {
  if (source == _cascadeSource) return;
  if (_cascadeSource != nullptr) catchUpCascade();
  _cascadeSource = source;
  if (source != nullptr) forgetCascadeStamp();
}

}  // namespace kite
