#pragma once
// The eager rules of cascaded colour and opacity, as a plain model of a node
// tree: every change is passed on at once through the whole subtree it
// reaches. The engine passes values on lazily; whatever it does, each value
// it answers or draws must equal what this model holds after the same calls.
//
// Nodes are numbered by the caller. Besides plain nodes the model knows the
// two kinds whose rules differ: a protected node, whose protected children
// always take its displayed values (whether it cascades or not), and a bone,
// whose real values stay white and 255 and which hands its displayed values
// to its display, a node of its own without a parent; and a label, whose
// letter sprites are its children but take nothing from its updates.
//
// Where the engine keeps another rule than the eager one, the model keeps
// the engine's, each favouring the consistent answer:
// - switching a node's opacity cascade off also redraws it at its own
//   opacity;
// - a protected node passes its values to its protected children whether it
//   cascades or not;
// - a protected child whose holder does not cascade, given a child, keeps
//   the values the holder passed it and passes those on to all its children,
//   protected ones included (the eager rules take them again from the
//   holder, which gives white / 255);
// - a label that switches its colour cascade on again gives its letters its
//   colour (the eager rules left them the white its switch-off gave).
#include <map>
#include <vector>

#include "base/Types.h"

namespace cascade_reference {

struct RefNode {
  int parent = -1;
  std::vector<int> children;
  std::vector<int> protectedChildren;
  GLubyte realOpacity = 255;
  GLubyte displayedOpacity = 255;
  kite::Color3B realColor = kite::Color3B::WHITE;
  kite::Color3B displayedColor = kite::Color3B::WHITE;
  bool cascadeOpacity = false;
  bool cascadeColor = false;
  bool bone = false;
  // A label: its own updates reach no child (its letters' quads take its
  // values from it directly).
  bool label = false;
  // A label's letters are owed the white of a colour switch-off the engine
  // has not passed on yet (it passes it when the label is visited or a
  // letter read).
  bool lettersOweWhite = false;
  // A bone's display: set to the bone's displayed values on every update.
  int display = -1;
};

class Model {
 public:
  // A node without a parent, in the state given.
  void adopt(int id, const RefNode& state);
  bool has(int id) const { return _nodes.count(id) != 0; }
  const RefNode& at(int id) const { return _nodes.at(id); }

  void setOpacity(int id, GLubyte opacity);
  void setColor(int id, const kite::Color3B& color);
  void setCascadeOpacityEnabled(int id, bool enabled);
  void setCascadeColorEnabled(int id, bool enabled);
  void addChild(int parent, int child);
  void addProtectedChild(int parent, int child);
  // Displayed values stay as they are.
  void removeFromParent(int child);
  // The engine passed what a label owes its letters.
  void labelPassed(int id);

  // Whether `node` is `ancestor` or lies below it (ordinary children).
  bool inSubtree(int node, int ancestor) const;

 private:
  void updateCascadeOpacity(int id);
  void updateDisplayedOpacity(int id, GLubyte parentOpacity);
  void updateCascadeColor(int id);
  void updateDisplayedColor(int id, const kite::Color3B& parentColor);
  void boneUpdated(int id);
  void recascadeAfterAdding(int id);
  bool isProtectedChild(int id) const;

  std::map<int, RefNode> _nodes;
};

}  // namespace cascade_reference
