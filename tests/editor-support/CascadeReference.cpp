/*
 * Keeps the eager colour and opacity rules over a map of RefNode values keyed by caller numbers.
 * setColor and setOpacity store a node's real value, then recompute its displayed value from its
 * parent; each recomputation recurses into ordinary children while the node cascades (labels
 * excepted) and into protected children always. A displayed value is the real value times the
 * parent's over 255, so 128 under a parent showing 128 displays 64. Bones reset their real values
 * to white and 255 and, after every update, push their displayed values into their display through
 * setColor and setOpacity, starting a fresh cascade there. Adding a child re-runs the parent's
 * cascade; removal leaves every displayed value alone.
 */
#include "CascadeReference.h"

#include <algorithm>

namespace cascade_reference {

using kite::Color3B;

// No cascade runs here, so the state passed in must already hold consistent displayed values. A
// parent, if given, must already be adopted, or at() throws; the new id is appended to its
// ordinary children.
void Model::adopt(int id, const RefNode& state) {
  _nodes[id] = state;
  if (state.parent >= 0) _nodes.at(state.parent).children.push_back(id);
}

// The displayed value written here is overwritten at once by updateCascadeOpacity, and survives
// unchanged only when the parent passes 255.
void Model::setOpacity(int id, GLubyte opacity) {
  RefNode& node = _nodes.at(id);
  node.realOpacity = node.displayedOpacity = opacity;
  updateCascadeOpacity(id);
}

// Only a parent with its opacity cascade on contributes; a root or a non-cascading parent passes
// 255, which makes the displayed value equal the real one.
void Model::updateCascadeOpacity(int id) {
  const RefNode& node = _nodes.at(id);
  GLubyte parentOpacity = 255;
  if (node.parent >= 0 && _nodes.at(node.parent).cascadeOpacity) {
    parentOpacity = _nodes.at(node.parent).displayedOpacity;
  }
  updateDisplayedOpacity(id, parentOpacity);
}

void Model::updateDisplayedOpacity(int id, GLubyte parentOpacity) {
  RefNode& node = _nodes.at(id);
  if (node.bone) node.realOpacity = 255;
  // Truncates: real 200 under a parent showing 100 gives 200 * 100 / 255.0 = 78.43, stored as 78.
  node.displayedOpacity = static_cast<GLubyte>(node.realOpacity * parentOpacity / 255.0);
  // Runs before the children are visited, so a bone's display is updated even when the bone passes
  // nothing further down.
  boneUpdated(id);
  const RefNode& now = _nodes.at(id);
  // A label's letters are skipped whatever its switch says, while protected children below take
  // the value even when this node does not cascade.
  if (now.cascadeOpacity && !now.label) {
    for (int child : now.children) updateDisplayedOpacity(child, now.displayedOpacity);
  }
  for (int child : now.protectedChildren) updateDisplayedOpacity(child, now.displayedOpacity);
}

// A repeated call with the same value returns at once and passes nothing on.
void Model::setCascadeOpacityEnabled(int id, bool enabled) {
  RefNode& node = _nodes.at(id);
  if (node.cascadeOpacity == enabled) return;
  node.cascadeOpacity = enabled;
  if (enabled) {
    updateCascadeOpacity(id);
    return;
  }
  // Switching off redraws the node at its own opacity and hands 255 to every child and protected
  // child, letters included, so each falls back to its real value scaled only by its own cascades
  // below.
  node.displayedOpacity = node.realOpacity;
  for (int child : node.children) updateDisplayedOpacity(child, 255);
  for (int child : node.protectedChildren) updateDisplayedOpacity(child, 255);
}

void Model::setColor(int id, const Color3B& color) {
  RefNode& node = _nodes.at(id);
  node.realColor = node.displayedColor = color;
  updateCascadeColor(id);
}

void Model::updateCascadeColor(int id) {
  const RefNode& node = _nodes.at(id);
  Color3B parentColor = Color3B::WHITE;
  if (node.parent >= 0 && _nodes.at(node.parent).cascadeColor) {
    parentColor = _nodes.at(node.parent).displayedColor;
  }
  updateDisplayedColor(id, parentColor);
}

void Model::updateDisplayedColor(int id, const Color3B& parentColor) {
  RefNode& node = _nodes.at(id);
  if (node.bone) node.realColor = Color3B::WHITE;
  // Each channel is scaled on its own: real (200, 100, 0) under parent (128, 255, 255) gives (100,
  // 100, 0).
  node.displayedColor.r = static_cast<GLubyte>(node.realColor.r * parentColor.r / 255.0);
  node.displayedColor.g = static_cast<GLubyte>(node.realColor.g * parentColor.g / 255.0);
  node.displayedColor.b = static_cast<GLubyte>(node.realColor.b * parentColor.b / 255.0);
  boneUpdated(id);
  const RefNode& now = _nodes.at(id);
  if (now.cascadeColor && !now.label) {
    for (int child : now.children) updateDisplayedColor(child, now.displayedColor);
  }
  for (int child : now.protectedChildren) updateDisplayedColor(child, now.displayedColor);
}

// A node that stops cascading its colour keeps its own displayed colour.
void Model::setCascadeColorEnabled(int id, bool enabled) {
  RefNode& node = _nodes.at(id);
  if (node.cascadeColor == enabled) return;
  node.cascadeColor = enabled;
  if (enabled) {
    updateCascadeColor(id);
    // The white a switch-off owes a label's letters gives way to its colour
    // when the switch comes back on before it was passed; the eager rules
    // leave them white.
    RefNode& now = _nodes.at(id);
    // The flag is only still set when no labelPassed came between the switch-off and this
    // switch-on; updateCascadeColor skipped the letters because the node is a label, so they are
    // given its colour here.
    if (now.label && now.lettersOweWhite) {
      now.lettersOweWhite = false;
      for (int child : now.children) updateDisplayedColor(child, now.displayedColor);
    }
    return;
  }
  // Marked before the letters receive white, so a later switch-on can still hand them the label's
  // colour.
  if (node.label) node.lettersOweWhite = true;
  for (int child : node.children) updateDisplayedColor(child, Color3B::WHITE);
  for (int child : node.protectedChildren) updateDisplayedColor(child, Color3B::WHITE);
}

// The display shows the bone's values times its animated colour, which is
// white here.
void Model::boneUpdated(int id) {
  const RefNode& bone = _nodes.at(id);
  // Plain nodes and bones without a display stop here.
  if (!bone.bone || bone.display < 0) return;
  const Color3B color = bone.displayedColor;
  const GLubyte opacity = bone.displayedOpacity;
  // The display has no parent in the model, so setColor leaves it showing exactly these values,
  // and its own cascade carries them on.
  setColor(bone.display, color);
  setOpacity(bone.display, opacity);
}

void Model::addChild(int parent, int child) {
  _nodes.at(child).parent = parent;
  _nodes.at(parent).children.push_back(child);
  // Only the parent's cascade is re-run; nothing checks for cycles, which World::mayAdd refuses
  // beforehand.
  recascadeAfterAdding(parent);
}

void Model::addProtectedChild(int parent, int child) {
  _nodes.at(child).parent = parent;
  _nodes.at(parent).protectedChildren.push_back(child);
  recascadeAfterAdding(parent);
}

// The parent cascades to every child again. A protected child whose holder
// does not cascade keeps its values and passes those, to its ordinary and its
// protected children alike: taken again from the holder they would be
// white / 255.
void Model::recascadeAfterAdding(int id) {
  const RefNode& node = _nodes.at(id);
  const bool held = isProtectedChild(id);
  if (node.cascadeColor) {
    // Example: a protected child holding (200, 0, 0) under a holder that does not cascade colour
    // passes (200, 0, 0) to a new child; updateCascadeColor would have taken white from the holder
    // and reset this node too.
    if (held && !_nodes.at(node.parent).cascadeColor) {
      for (int child : node.children) updateDisplayedColor(child, node.displayedColor);
      for (int child : node.protectedChildren) updateDisplayedColor(child, node.displayedColor);
    } else {
      updateCascadeColor(id);
    }
  }
  if (node.cascadeOpacity) {
    if (held && !_nodes.at(node.parent).cascadeOpacity) {
      for (int child : node.children) updateDisplayedOpacity(child, node.displayedOpacity);
      for (int child : node.protectedChildren) updateDisplayedOpacity(child, node.displayedOpacity);
    } else {
      updateCascadeOpacity(id);
    }
  }
}

// A linear search of the parent's protected list; a node found only among ordinary children
// answers false.
bool Model::isProtectedChild(int id) const {
  const RefNode& node = _nodes.at(id);
  if (node.parent < 0) return false;
  const std::vector<int>& held = _nodes.at(node.parent).protectedChildren;
  return std::find(held.begin(), held.end(), id) != held.end();
}

void Model::removeFromParent(int child) {
  RefNode& node = _nodes.at(child);
  if (node.parent < 0) return;
  RefNode& parent = _nodes.at(node.parent);
  // The model does not record which list holds the child, so both are searched and every
  // occurrence is erased.
  for (std::vector<int>* list : {&parent.children, &parent.protectedChildren}) {
    list->erase(std::remove(list->begin(), list->end(), child), list->end());
  }
  node.parent = -1;
}

// Clears only the owed flag; displayed values of the letters are left as they are.
void Model::labelPassed(int id) { _nodes.at(id).lettersOweWhite = false; }

bool Model::inSubtree(int node, int ancestor) const {
  // Follows parent links upward until a root, so a node counts as inside itself; protected
  // children carry a parent link as well and are walked the same way.
  for (int id = node; id >= 0; id = _nodes.at(id).parent) {
    if (id == ancestor) return true;
  }
  return false;
}

}  // namespace cascade_reference
