/*
 * Drives engine nodes and the cascade_reference model in lockstep. apply checks each Op against
 * roles and tree shape, mirrors it onto both sides through perform, and for FRAME and READ returns
 * text describing the first disagreement, or an empty string. Every engine node is retained in
 * _nodes under the caller's number beside a Role that limits where it may go; make builds
 * composite nodes and registers their parts under the following numbers. adopt seeds the model
 * from the engine's initial values, so only what changes afterwards is compared: displayed values
 * by compareRead, drawn quad colours by compareQuads.
 */
#include "CascadeWorld.h"

#include <cstdio>

#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/ProtectedNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/Node.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "ui/Widget.h"

namespace cascade_world {

using cascade_reference::RefNode;
using kite::Color3B;
using kite::Color4B;
using kite::Node;

namespace {

// Channels print as integers for failure messages, such as (255, 128, 0).
std::string colorText(const Color3B& c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

std::string color4Text(const Color4B& c) {
  char text[40];
  std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
  return text;
}

// Indexed by the Make value of a MAKE op, so the list follows the Make enum's order; anything
// outside 0 to 9 prints "?".
const char* makeName(int kind) {
  static const char* const kNames[] = {"Node",  "Sprite",    "PremultipliedSprite", "SpriteBatchNode", "BatchSprite",
                                       "Armature(Pair)", "Armature(Holder)", "ProtectedNode", "Widget", "Label"};
  return kind >= 0 && kind < 10 ? kNames[kind] : "?";
}

std::string name(int id) { return "n" + std::to_string(id); }

}  // namespace

// One line per operation for printing a run; MAKE reads value as a Make, the cascade switches
// treat any non-zero value as true, and FADE and TINT show the fraction reached.
std::string describe(const Op& op) {
  const std::string n = name(op.node);
  const std::string v = std::to_string(op.value);
  switch (op.kind) {
    case OpKind::MAKE: return n + " = " + makeName(op.value);
    case OpKind::ADD: return name(op.parent) + "->addChild(" + n + ", z " + v + ")";
    case OpKind::ADD_PROTECTED: return name(op.parent) + "->addProtectedChild(" + n + ", z " + v + ")";
    case OpKind::MOVE: return "move " + n + " under " + name(op.parent) + " (z " + v + ")";
    case OpKind::REMOVE: return n + "->removeFromParent()";
    case OpKind::REORDER: return "reorder " + n + " to z " + v;
    case OpKind::OPACITY: return n + "->setOpacity(" + v + ")";
    case OpKind::COLOR: return n + "->setColor" + colorText(op.color);
    case OpKind::CASCADE_OPACITY: return n + "->setCascadeOpacityEnabled(" + (op.value != 0 ? "true)" : "false)");
    case OpKind::CASCADE_COLOR: return n + "->setCascadeColorEnabled(" + (op.value != 0 ? "true)" : "false)");
    case OpKind::FADE: return "FadeTo " + v + " on " + n + " at t " + std::to_string(op.time);
    case OpKind::TINT: return "TintTo " + colorText(op.color) + " on " + n + " at t " + std::to_string(op.time);
    case OpKind::FRAME: return "frame";
    case OpKind::READ: return "read " + n;
  }
  return "?";
}

World::World(const Pictures& pictures, kite::Renderer* renderer) : _pictures(pictures), _renderer(renderer) {
  Node* root = Node::create();
  // The root is adopted with both switches off, and each switch is then turned on in engine and
  // model separately so both sides take the same path.
  adopt(0, root, -1, Role::PLAIN);
  root->setCascadeOpacityEnabled(true);
  root->setCascadeColorEnabled(true);
  _model.setCascadeOpacityEnabled(0, true);
  _model.setCascadeColorEnabled(0, true);
}

World::~World() {
  // Every node here was retained once in adopt, including bones, displays and letters, so each
  // gets exactly one release.
  for (auto& entry : _nodes) entry.second->release();
}

std::vector<int> World::nodes() const {
  std::vector<int> ids;
  for (const auto& entry : _nodes) ids.push_back(entry.first);
  return ids;
}

bool World::movable(int id) const {
  // Node 0, bones, displays, letters and protected children are never added, moved, removed or
  // reordered; they stay where make put them.
  if (id == 0 || _roles.count(id) == 0) return false;
  const Role role = _roles.at(id);
  return role == Role::PLAIN || role == Role::BATCH || role == Role::BATCH_SPRITE || role == Role::LABEL;
}

bool World::mayAdd(int parent, int child) const {
  // inSubtree refuses a parent that is the child itself or lies below it, which would make a
  // cycle.
  if (!_model.has(parent) || !_model.has(child) || _model.inSubtree(parent, child)) return false;
  const Role parentRole = _roles.at(parent);
  // A batch sprite goes only under a batch, and nothing else goes under a batch.
  if (_roles.at(child) == Role::BATCH_SPRITE) return parentRole == Role::BATCH;
  // A widget's protected sprite takes children as a list's container does.
  return parentRole == Role::PLAIN || parentRole == Role::PROTECTED_CHILD;
}

bool World::mayHold(int holder, int child) const {
  if (!_model.has(holder) || !_model.has(child) || _holders.count(holder) == 0 || _holdable.count(child) == 0) return false;
  // The holder must have been made as PROTECTED or WIDGET, and the child as NODE, SPRITE,
  // PREMULTIPLIED_SPRITE, PROTECTED or WIDGET, still in the PLAIN role and without a parent.
  return _roles.at(child) == Role::PLAIN && _model.at(child).parent < 0 && !_model.inSubtree(holder, child);
}

bool World::allowed(const Op& op) const {
  const bool exists = _model.has(op.node);
  switch (op.kind) {
    case OpKind::MAKE: return op.node > 0 && !exists;
    // movable is tested before _model.at because it answers false for unknown ids, which keeps
    // at() from throwing.
    case OpKind::ADD: return movable(op.node) && _model.at(op.node).parent < 0 && mayAdd(op.parent, op.node);
    case OpKind::ADD_PROTECTED: return mayHold(op.parent, op.node);
    case OpKind::MOVE: return movable(op.node) && _model.at(op.node).parent >= 0 && mayAdd(op.parent, op.node);
    case OpKind::REMOVE:
    case OpKind::REORDER: return movable(op.node) && _model.at(op.node).parent >= 0;
    case OpKind::OPACITY:
    case OpKind::COLOR:
    case OpKind::CASCADE_OPACITY:
    case OpKind::CASCADE_COLOR:
    case OpKind::FADE:
    // Bones take their values only from cascades, so they are never set directly.
    case OpKind::TINT: return exists && _roles.at(op.node) != Role::BONE;
    case OpKind::FRAME: return true;
    case OpKind::READ: return exists;
  }
  return false;
}

std::string World::apply(const Op& op) {
  // A skipped operation answers empty just as agreement does, which lets any subsequence of a run
  // be replayed.
  if (!allowed(op)) return "";
  // A letter read or changed first takes what its label owes it.
  if (op.kind != OpKind::MAKE && op.kind != OpKind::FRAME && _roles.at(op.node) == Role::LETTER) {
    _model.labelPassed(_model.at(op.node).parent);
  }
  perform(op);
  if (op.kind == OpKind::FRAME) return frame();
  if (op.kind == OpKind::READ) return compareRead(op.node);
  return "";
}

void World::perform(const Op& op) {
  // Only MAKE and FRAME carry no existing node; every other kind is known to be in _nodes.
  Node* node = op.kind == OpKind::MAKE || op.kind == OpKind::FRAME ? nullptr : _nodes.at(op.node);
  switch (op.kind) {
    case OpKind::MAKE: make(op.node, static_cast<Make>(op.value)); break;
    case OpKind::ADD:
      // The engine is changed first and the model second in each case; the model's recascade
      // stands for what the engine's add should show.
      _nodes.at(op.parent)->addChild(node, op.value);
      _model.addChild(op.parent, op.node);
      break;
    case OpKind::ADD_PROTECTED:
      static_cast<kite::ProtectedNode*>(_nodes.at(op.parent))->addProtectedChild(node, op.value);
      _model.addProtectedChild(op.parent, op.node);
      // The new role keeps the held node from being moved or held again while still letting it
      // take ordinary children.
      _roles[op.node] = Role::PROTECTED_CHILD;
      break;
    case OpKind::MOVE:
      // The engine move is mirrored as a removal then an add in the model, and that add recascades
      // from the new parent.
      node->removeFromParent();
      _nodes.at(op.parent)->addChild(node, op.value);
      _model.removeFromParent(op.node);
      _model.addChild(op.parent, op.node);
      break;
    case OpKind::REMOVE:
      node->removeFromParent();
      _model.removeFromParent(op.node);
      break;
    // Only drawing order changes, so the model is untouched.
    case OpKind::REORDER: node->getParent()->reorderChild(node, op.value); break;
    case OpKind::OPACITY:
      node->setOpacity(static_cast<GLubyte>(op.value));
      _model.setOpacity(op.node, static_cast<GLubyte>(op.value));
      break;
    case OpKind::COLOR:
      node->setColor(op.color);
      _model.setColor(op.node, op.color);
      break;
    case OpKind::CASCADE_OPACITY:
      node->setCascadeOpacityEnabled(op.value != 0);
      _model.setCascadeOpacityEnabled(op.node, op.value != 0);
      break;
    case OpKind::CASCADE_COLOR:
      node->setCascadeColorEnabled(op.value != 0);
      _model.setCascadeColorEnabled(op.node, op.value != 0);
      break;
    case OpKind::FADE: {
      // The action's arithmetic is its own: the model takes the opacity it set.
      kite::FadeTo* fade = kite::FadeTo::create(1.0f, static_cast<GLubyte>(op.value));
      // The duration of 1 makes op.time the fraction through the action; the model then takes the
      // node's resulting real value, so only its cascading is compared.
      fade->startWithTarget(node);
      fade->update(op.time);
      _model.setOpacity(op.node, node->getOpacity());
      break;
    }
    case OpKind::TINT: {
      kite::TintTo* tint = kite::TintTo::create(1.0f, op.color.r, op.color.g, op.color.b);
      tint->startWithTarget(node);
      tint->update(op.time);
      _model.setColor(op.node, node->getColor());
      break;
    }
    case OpKind::FRAME:
    case OpKind::READ: break;
  }
}

void World::make(int id, Make kind) {
  if (kind == Make::NODE || kind == Make::SPRITE || kind == Make::PREMULTIPLIED_SPRITE || kind == Make::PROTECTED ||
      kind == Make::WIDGET) {
    // Registered before the node is built, whatever the kind.
    _holdable.insert(id);
  }
  if (kind == Make::PROTECTED || kind == Make::WIDGET) _holders.insert(id);
  switch (kind) {
    case Make::NODE: adopt(id, Node::create(), -1, Role::PLAIN); break;
    case Make::SPRITE: adopt(id, kite::Sprite::createWithTexture(_pictures.plain), -1, Role::PLAIN); break;
    case Make::PREMULTIPLIED_SPRITE:
      adopt(id, kite::Sprite::createWithTexture(_pictures.premultiplied), -1, Role::PLAIN);
      break;
    case Make::BATCH: adopt(id, kite::SpriteBatchNode::createWithTexture(_pictures.batch), -1, Role::BATCH); break;
    case Make::BATCH_SPRITE: adopt(id, kite::Sprite::createWithTexture(_pictures.batch), -1, Role::BATCH_SPRITE); break;
    case Make::ARMATURE:
    case Make::HOLDER: {
      // next moves past every bone and display registered, in the order the armature lists its
      // children.
      int next = id + 1;
      adoptArmature(id, editor::Armature::create(kind == Make::ARMATURE ? "Pair" : "Holder"), Role::PLAIN, &next);
      break;
    }
    case Make::PROTECTED:
    case Make::WIDGET: {
      kite::ProtectedNode* node = kind == Make::PROTECTED ? kite::ProtectedNode::create() : kite::ui::Widget::create();
      adopt(id, node, -1, Role::PLAIN);
      kite::Sprite* inner = kite::Sprite::createWithTexture(_pictures.premultiplied);
      // The inner sprite becomes id + 1, adopted detached and then linked on both sides; the model
      // call recascades the holder onto it.
      adopt(id + 1, inner, -1, Role::PROTECTED_CHILD);
      node->addProtectedChild(inner);
      _model.addProtectedChild(id, id + 1);
      break;
    }
    case Make::LABEL: {
      // Four 4 x 4 cells of the plain picture, "a" to "d".
      kite::Label* label = kite::Label::create();
      // Cells of 4 x 4 starting at 'a'; only the first letter's sprite is tracked, as id + 1, with
      // the label as its model parent.
      label->setCharMap(_pictures.plain, 4, 4, 'a');
      label->setString("ab");
      adopt(id, label, -1, Role::LABEL);
      adopt(id + 1, label->getLetter(0), id, Role::LETTER);
      break;
    }
  }
}

void World::adopt(int id, Node* node, int parent, Role role, int display) {
  // This retain is the one the destructor releases.
  node->retain();
  _nodes[id] = node;
  _roles[id] = role;
  RefNode state;
  state.parent = parent;
  // Model state is copied from the engine node as it stands, so starting switches and colours are
  // recorded without running any model cascade.
  state.realOpacity = node->getOpacity();
  state.displayedOpacity = node->getDisplayedOpacity();
  state.realColor = node->getColor();
  state.displayedColor = node->getDisplayedColor();
  state.cascadeOpacity = node->isCascadeOpacityEnabled();
  state.cascadeColor = node->isCascadeColorEnabled();
  state.bone = role == Role::BONE;
  state.label = role == Role::LABEL;
  state.display = display;
  _model.adopt(id, state);
}

// The armature as built, its bones and their displays, a shown armature's
// parts as well.
int World::adoptArmature(int id, Node* armature, Role role, int* next) {
  // A display that is itself an armature recurses with the same counter, so its bones take the
  // numbers right after its own, before the outer armature's later bones.
  adopt(id, armature, -1, role);
  for (Node* child : armature->getChildren()) {
    auto* bone = dynamic_cast<editor::Bone*>(child);
    if (bone == nullptr) continue;
    const int boneId = (*next)++;
    int displayId = -1;
    if (Node* display = bone->getDisplayRenderNode()) {
      displayId = (*next)++;
      if (dynamic_cast<editor::Armature*>(display) != nullptr) {
        adoptArmature(displayId, display, Role::DISPLAY, next);
      } else {
        adopt(displayId, display, -1, Role::DISPLAY);
      }
    }
    // Adopted after its display so the display's number is known; the bone's model parent is the
    // armature, while the display has none.
    adopt(boneId, bone, id, Role::BONE, displayId);
  }
  return id;
}

std::string World::frame() {
  // Only nodes reachable from the root are visited, so a detached label keeps any white it owes.
  _nodes.at(0)->visit(_renderer, kite::Mat4::IDENTITY, 0);
  // Every label in the tree was visited and passed what it owed.
  for (const auto& entry : _roles) {
    if (entry.second == Role::LABEL && _model.inSubtree(entry.first, 0)) _model.labelPassed(entry.first);
  }
  // Quads are compared from the root only, after the render.
  _renderer->render();
  return compareQuads(0);
}

std::string World::checkEverything() {
  // The frame comes first, so the reads that follow see values after the engine's visit.
  const std::string drawn = frame();
  if (!drawn.empty()) return drawn;
  for (const auto& entry : _nodes) {
    const std::string read = compareRead(entry.first);
    if (!read.empty()) return read;
  }
  return "";
}

std::string World::compareRead(int id) const {
  const Node* node = _nodes.at(id);
  const RefNode& expected = _model.at(id);
  const GLubyte opacity = node->getDisplayedOpacity();
  const Color3B color = node->getDisplayedColor();
  // Compares the engine's displayed getters with the model for one node, attached or not.
  if (opacity == expected.displayedOpacity && color == expected.displayedColor) return "";
  return name(id) + " reads opacity " + std::to_string(opacity) + " colour " + colorText(color) +
         ", the eager rules give " + std::to_string(expected.displayedOpacity) + " " +
         colorText(expected.displayedColor);
}

// Every sprite drawn from `id` down, its quad as drawn (a batched sprite's
// in the batch's atlas).
std::string World::compareQuads(int id) const {
  const RefNode& ref = _model.at(id);
  if (auto* sprite = dynamic_cast<const kite::Sprite*>(_nodes.at(id))) {
    Color4B expected(ref.displayedColor.r, ref.displayedColor.g, ref.displayedColor.b, ref.displayedOpacity);
    if (sprite->isOpacityModifyRGB()) {
      // Integer division: colour (200, 100, 50) at opacity 128 is expected as (100, 50, 25), since
      // 200 * 128 / 255 = 100.39.
      expected.r = static_cast<GLubyte>(expected.r * expected.a / 255);
      expected.g = static_cast<GLubyte>(expected.g * expected.a / 255);
      expected.b = static_cast<GLubyte>(expected.b * expected.a / 255);
    }
    // Only the top-left vertex colour is compared; a batched sprite's own quad is replaced by its
    // entry in the batch's atlas at its atlas index.
    Color4B drawn = sprite->getQuad().tl.colors;
    if (_roles.at(id) == Role::BATCH_SPRITE) {
      const auto* batch = static_cast<const kite::SpriteBatchNode*>(sprite->getParent());
      drawn = batch->getTextureAtlas()->getQuads()[sprite->getAtlasIndex()].tl.colors;
    }
    if (drawn != expected) {
      return name(id) + " drawn with " + color4Text(drawn) + ", the eager rules give " + color4Text(expected);
    }
  }
  // Recurses in model order, ordinary children, then protected ones, then a bone's display,
  // returning the first mismatch.
  for (int child : ref.children) {
    const std::string below = compareQuads(child);
    if (!below.empty()) return below;
  }
  for (int child : ref.protectedChildren) {
    const std::string below = compareQuads(child);
    if (!below.empty()) return below;
  }
  if (ref.display >= 0) return compareQuads(ref.display);
  return "";
}

}  // namespace cascade_world
