/*
 * Owns one reference to a TextureAtlas made in initWithTexture and released in the destructor, and
 * passes texture get and set through to it. Particle systems write quads into the atlas by index;
 * disableParticle hides one of them.
 */
#include "2d/ParticleBatchNode.h"

#include <new>

#include "base/Macros.h"
#include "renderer/TextureAtlas.h"

namespace kite {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
  auto* node = new (std::nothrow) ParticleBatchNode();
  if (node != nullptr && node->initWithTexture(texture, capacity)) {
    node->autorelease();
    return node;
  }
  // A failed init frees the node directly; it was never autoreleased.
  delete node;
  return nullptr;
}

ParticleBatchNode::~ParticleBatchNode() { KT_SAFE_RELEASE(_textureAtlas); }

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
  auto* atlas = new (std::nothrow) TextureAtlas();
  if (atlas == nullptr) return false;
  if (!atlas->initWithTexture(texture, capacity)) {
    // On failure the new atlas is released and any previous one kept.
    atlas->release();
    return false;
  }
  // A second init releases the old atlas before taking the new one.
  KT_SAFE_RELEASE(_textureAtlas);
  _textureAtlas = atlas;
  return true;
}

Texture2D* ParticleBatchNode::getTexture() const {
  return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

void ParticleBatchNode::setTexture(Texture2D* texture) {
  if (_textureAtlas != nullptr) _textureAtlas->setTexture(texture);
}

void ParticleBatchNode::disableParticle(int particleIndex) {
  // Valid indices run from 0 to capacity - 1.
  if (_textureAtlas == nullptr || particleIndex < 0 || particleIndex >= _textureAtlas->getCapacity()) return;
  V3F_C4B_T2F_Quad& quad = _textureAtlas->getQuads()[particleIndex];
  // All four corners at (0,0) leave a quad with no area; z, colours and texture coordinates are
  // untouched.
  quad.tl.vertices.x = quad.tl.vertices.y = 0.0f;
  quad.bl.vertices.x = quad.bl.vertices.y = 0.0f;
  quad.tr.vertices.x = quad.tr.vertices.y = 0.0f;
  quad.br.vertices.x = quad.br.vertices.y = 0.0f;
}

}  // namespace kite
