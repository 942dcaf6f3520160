#pragma once
// A tree of engine nodes and its eager reference model side by side: each
// operation is applied to both, and reads and frames compare them. Nodes are
// numbered; an operation naming a node that is missing, or asking for a
// change the tree does not allow, is skipped by both, so any subsequence of
// a recorded run can be replayed (which is how failures are shrunk).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CascadeReference.h"
#include "base/Types.h"

namespace kite {
class Node;
class Renderer;
class Texture2D;
}  // namespace kite

namespace cascade_world {

enum class OpKind { MAKE, ADD, ADD_PROTECTED, MOVE, REMOVE, REORDER, OPACITY, COLOR, CASCADE_OPACITY, CASCADE_COLOR, FADE, TINT, FRAME, READ };

// What MAKE builds. ARMATURE: two bones showing sprite skins; HOLDER: an
// armature whose one bone shows an ARMATURE. PROTECTED and WIDGET come with
// one protected sprite, LABEL (a character-map text) with the sprite of its
// first letter (numbered one past the node, the armatures' parts follow
// theirs likewise).
enum class Make { NODE, SPRITE, PREMULTIPLIED_SPRITE, BATCH, BATCH_SPRITE, ARMATURE, HOLDER, PROTECTED, WIDGET, LABEL };

struct Op {
  OpKind kind = OpKind::FRAME;
  int node = -1;
  // ADD, ADD_PROTECTED and MOVE: the new parent.
  int parent = -1;
  // Opacity, z order, a cascade switch (0 or 1) or a Make.
  int value = 0;
  kite::Color3B color = kite::Color3B::WHITE;
  // FADE and TINT: how far through the action.
  float time = 0.0f;
};

std::string describe(const Op& op);

// The pictures sprites show, made once for many worlds. The armatures'
// skins come from the data named "Pair" and "Holder".
struct Pictures {
  kite::Texture2D* plain = nullptr;
  kite::Texture2D* premultiplied = nullptr;
  kite::Texture2D* batch = nullptr;
};

// Where a node may go.
enum class Role { PLAIN, BATCH, BATCH_SPRITE, PROTECTED_CHILD, BONE, DISPLAY, LABEL, LETTER };

class World {
 public:
  // Node 0 is the root, cascading colour and opacity.
  World(const Pictures& pictures, kite::Renderer* renderer);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Empty when the engine agrees with the model after the operation.
  std::string apply(const Op& op);
  // A frame, then every node read.
  std::string checkEverything();

  const cascade_reference::Model& model() const { return _model; }
  std::vector<int> nodes() const;
  Role role(int id) const { return _roles.at(id); }
  // Whether `child`, as it stands, may be added under `parent`.
  bool mayAdd(int parent, int child) const;
  // Whether `child` may become a protected child of `holder`: a detached
  // plain node, sprite or protected node, under a protected node.
  bool mayHold(int holder, int child) const;
  bool movable(int id) const;

 private:
  bool allowed(const Op& op) const;
  void perform(const Op& op);
  void make(int id, Make kind);
  void adopt(int id, kite::Node* node, int parent, Role role, int display = -1);
  int adoptArmature(int id, kite::Node* armature, Role role, int* next);
  std::string frame();
  std::string compareRead(int id) const;
  std::string compareQuads(int id) const;

  Pictures _pictures;
  kite::Renderer* _renderer;
  std::map<int, kite::Node*> _nodes;  // retained
  std::map<int, Role> _roles;
  // The protected nodes and widgets, and what may be held by one.
  std::set<int> _holders;
  std::set<int> _holdable;
  cascade_reference::Model _model;
};

}  // namespace cascade_world
