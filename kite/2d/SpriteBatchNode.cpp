/*
 * Draws many sprites that share one texture with a single batch command, keeping a TextureAtlas of
 * their quads. _descendants lists the batched sprites so that, as appendChild,
 * removeSpriteFromAtlas and swap maintain it, entry i belongs to quad i and the sprite's atlas
 * index is i. Adding a sprite appends quads for it and its sprite descendants. visit sorts the
 * children and then moves quads by swaps into drawing order, where a parent comes before its
 * children of z 0 or more. draw lets each dirty sprite rewrite its quad through updateTransform
 * and then submits the atlas.
 */
#include "2d/SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {

// Returns an autoreleased node, or null when allocation or initialisation fails; deleting null is
// harmless.
SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
  auto* node = new (std::nothrow) SpriteBatchNode();
  if (node != nullptr && node->initWithTexture(texture, capacity)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

SpriteBatchNode::~SpriteBatchNode() {
  // Sprites someone else still holds must not keep pointing at this atlas.
  for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
  KT_SAFE_RELEASE(_textureAtlas);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
  // Only a texture known to be non-premultiplied gets ALPHA_NON_PREMULTIPLIED; updateBlendFunc
  // below sets it again from the atlas texture.
  _blendFunc = texture != nullptr && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                       : BlendFunc::ALPHA_PREMULTIPLIED;
  // A capacity of 0 selects DEFAULT_CAPACITY.
  if (capacity == 0) capacity = DEFAULT_CAPACITY;

  // Re-initialising drops the previous atlas first.
  KT_SAFE_RELEASE_NULL(_textureAtlas);
  _textureAtlas = new (std::nothrow) TextureAtlas();
  if (_textureAtlas == nullptr || !_textureAtlas->initWithTexture(texture, capacity)) return false;

  updateBlendFunc();
  // Reserving for the capacity avoids reallocation while the batch fills up to it.
  _children.reserve(capacity);
  _descendants.reserve(static_cast<size_t>(capacity));
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
  return true;
}

// The default batch starts with an empty texture and the default capacity.
bool SpriteBatchNode::init() {
  auto* texture = new (std::nothrow) Texture2D();
  if (texture == nullptr) return false;
  texture->autorelease();
  return initWithTexture(texture, 0);
}

void SpriteBatchNode::updateBlendFunc() {
  const Texture2D* texture = getTexture();
  if (texture != nullptr && texture->hasPremultipliedAlpha()) {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setOpacityModifyRGB(true);
  } else {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(false);
  }
}

Texture2D* SpriteBatchNode::getTexture() const {
  return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

// Without an atlas the texture is ignored, but the blend mode is still updated, from a null
// texture.
void SpriteBatchNode::setTexture(Texture2D* texture) {
  if (_textureAtlas != nullptr) _textureAtlas->setTexture(texture);
  updateBlendFunc();
}

std::string SpriteBatchNode::getDescription() const {
  char text[64];
  std::snprintf(text, sizeof text, "<SpriteBatchNode | tag = %d>", _tag);
  return text;
}

// ---------------------------------------------------------------------------
// Children

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (sprite == nullptr) {
    log("SpriteBatchNode::addChild: only sprites can be batched");
    return;
  }
  Node::addChild(child, zOrder, tag);
  // Quads are appended only when Node::addChild really adopted the sprite.
  if (child->getParent() == this) appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (sprite == nullptr) {
    log("SpriteBatchNode::addChild: only sprites can be batched");
    return;
  }
  Node::addChild(child, zOrder, name);
  if (child->getParent() == this) appendChild(sprite);
}

bool SpriteBatchNode::increaseAtlasCapacity() {
  // Growth is by a third of capacity + 1: 29 quads grow to 30 * 4 / 3 = 40. Past kMaxQuads the
  // request becomes capacity + 1.
  const ssize_t capacity = _textureAtlas->getCapacity();
  // The last step stops at the most an atlas takes, so that much still fits.
  const ssize_t quantity =
      capacity < TextureAtlas::kMaxQuads ? std::min((capacity + 1) * 4 / 3, TextureAtlas::kMaxQuads) : capacity + 1;
  if (!_textureAtlas->resizeCapacity(quantity)) {
    log("SpriteBatchNode: the atlas cannot grow to %zd quads", quantity);
    return false;
  }
  return true;
}

void SpriteBatchNode::appendChild(Sprite* sprite) {
  // A new child may be out of order, so the next visit resorts.
  _reorderChildDirty = true;
  sprite->setBatchNode(this);
  sprite->setDirty(true);

  // A full atlas grows first; if it cannot grow, the sprite leaves the batch without a quad.
  if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity() && !increaseAtlasCapacity()) {
    sprite->setBatchNode(nullptr);
    return;
  }

  // The new sprite's index is the last descendant position, and its quad is inserted at that same
  // index, so the entry and the quad stay paired.
  _descendants.push_back(sprite);
  const ssize_t index = static_cast<ssize_t>(_descendants.size()) - 1;
  sprite->setAtlasIndex(index);
  _textureAtlas->insertQuad(&sprite->getQuad(), index);

  // A sprite's existing sprite children follow it, each appended after its parent.
  for (Node* child : sprite->getChildren()) {
    if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
  }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
  const ssize_t index = sprite->getAtlasIndex();
  // Removes the quad only when the stored index lies inside the atlas.
  if (index >= 0 && index < _textureAtlas->getTotalQuads()) _textureAtlas->removeQuadAtIndex(index);
  sprite->setBatchNode(nullptr);

  // The stored index is tried first; a linear search covers a sprite whose index no longer matches
  // its entry.
  auto it = index >= 0 && index < static_cast<ssize_t>(_descendants.size()) && _descendants[size_t(index)] == sprite
                ? _descendants.begin() + index
                : std::find(_descendants.begin(), _descendants.end(), sprite);
  if (it != _descendants.end()) {
    // Later sprites move down one index, matching the quads that follow the removed one.
    for (auto later = it + 1; later != _descendants.end(); ++later) {
      (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
    }
    _descendants.erase(it);
  }

  // The sprite's sprite descendants leave the atlas with it.
  for (Node* child : sprite->getChildren()) {
    if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
  }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
  if (child == nullptr) return;
  if (child->getParent() == this) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
  }
  Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  // Detached first, so that no sprite keeps this atlas after the children are released.
  for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
  Node::removeAllChildrenWithCleanup(cleanup);
  _descendants.clear();
  // A label is a batch node that has no atlas until its font is set.
  if (_textureAtlas != nullptr) _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder) {
  // An unchanged z order needs no resort.
  if (child == nullptr || zOrder == child->getLocalZOrder()) return;
  Node::reorderChild(child, zOrder);
}

// ---------------------------------------------------------------------------
// Sorting: the atlas follows the drawing order by swapping only the quads
// whose index changed.

void SpriteBatchNode::sortAllChildren() {
  if (!_reorderChildDirty) return;
  std::sort(_children.begin(), _children.end(), nodeComparisonLess);
  if (!_children.empty()) {
    for (Node* child : _children) child->sortAllChildren();
    ssize_t index = 0;
    // One running index walks the sorted tree from 0, giving each sprite its drawing position;
    // every child is a sprite, since addChild refuses others.
    for (Node* child : _children) updateAtlasIndex(static_cast<Sprite*>(child), &index);
  }
  _reorderChildDirty = false;
}

void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* currentIndex) {
  // Arrival order is kept: sprites of equal z must keep their drawing order
  // through later sorts.
  const auto& children = sprite->getChildren();
  if (children.empty()) {
    takeNextAtlasIndex(sprite, currentIndex);
    return;
  }

  // A parent draws before its first child of z 0 or more.
  bool needsIndex = true;
  // Children are already sorted, so if the first has z 0 or more, the parent precedes all of them.
  if (children.front()->getLocalZOrder() >= 0) {
    takeNextAtlasIndex(sprite, currentIndex);
    needsIndex = false;
  }
  for (Node* child : children) {
    if (needsIndex && child->getLocalZOrder() >= 0) {
      takeNextAtlasIndex(sprite, currentIndex);
      needsIndex = false;
    }
    updateAtlasIndex(static_cast<Sprite*>(child), currentIndex);
  }
  // All children have negative z, so the parent comes last. With children at z -1, 0 and 2
  // starting from 0, the first child gets 0, the parent 1, and the others 2 and 3.
  if (needsIndex) takeNextAtlasIndex(sprite, currentIndex);
}

void SpriteBatchNode::takeNextAtlasIndex(Sprite* sprite, ssize_t* currentIndex) {
  const ssize_t oldIndex = sprite->getAtlasIndex();
  sprite->setAtlasIndex(*currentIndex);
  // Quads move only when a sprite's position in the order changed.
  if (oldIndex != *currentIndex) swap(oldIndex, *currentIndex);
  ++*currentIndex;
}

void SpriteBatchNode::swap(ssize_t oldIndex, ssize_t newIndex) {
  V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
  std::swap(quads[oldIndex], quads[newIndex]);
  // The sprite sitting at the new index takes the old one, so after the swaps every entry's index
  // matches its position again.
  _descendants[size_t(newIndex)]->setAtlasIndex(oldIndex);
  std::swap(_descendants[size_t(oldIndex)], _descendants[size_t(newIndex)]);
}

// ---------------------------------------------------------------------------
// Quads of sprites that are not children

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
  if (sprite == nullptr || index < 0) return;
  // Grows until the index is within capacity and there is room for one more quad; a failed growth
  // leaves the sprite untouched.
  while (index >= _textureAtlas->getCapacity() || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
    if (!increaseAtlasCapacity()) return;
  }
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  _textureAtlas->insertQuad(&sprite->getQuad(), index);
  sprite->setDirty(true);
  // The quad is set dirty and transformed at once, so the slot holds batch-space vertices before
  // the next draw.
  sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag) {
  // z is used as the atlas index, and the sprite is inserted before the first descendant whose
  // index is equal or greater; no quad is added.
  child->setAtlasIndex(z);
  auto it = std::find_if(_descendants.begin(), _descendants.end(),
                         [z](const Sprite* sprite) { return sprite->getAtlasIndex() >= z; });
  _descendants.insert(it, child);
  Node::addChild(child, z, tag);
  _reorderChildDirty = false;
  return this;
}

// ---------------------------------------------------------------------------
// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible || !isVisitableByVisitingCamera()) return;
  // Sorting before drawing brings the atlas order in line with the z order for this frame.
  sortAllChildren();
  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  // The sprites are drawn from their quads, not visited: their colours must
  // be up to date here.
  refreshCascadeOfSubtree();
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
  draw(renderer, _modelViewTransform, flags);
  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // An empty atlas skips both the quad rewrites and the command.
  if (_textureAtlas->getTotalQuads() == 0) return;
  // Dirty sprites rewrite their quads; the rest cost a flag test.
  for (Node* child : _children) child->updateTransform();
  _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
  // Quads are still rewritten when renderer is null; only the submission is skipped.
  if (renderer != nullptr) renderer->addCommand(&_batchCommand);
}

}  // namespace kite
