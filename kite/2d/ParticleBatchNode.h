#pragma once
// kite::ParticleBatchNode: holds the quads of particle systems in one texture
// atlas. Only what a batched system needs is here: the atlas the systems
// write their quads into, its texture, and disabling a dead particle's quad.
// Adding systems as children and drawing the atlas are not part of it, so a
// system is attached with ParticleSystem::setBatchNode and an atlas index.
#include "base/Node.h"

namespace kite {

class Texture2D;
class TextureAtlas;

class ParticleBatchNode : public Node {
 public:
  static constexpr int DEFAULT_CAPACITY = 500;

  // An autoreleased node whose atlas has room for capacity quads; null on
  // failure.
  static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);

  ParticleBatchNode() = default;
  ~ParticleBatchNode() override;

  bool initWithTexture(Texture2D* texture, int capacity);

  TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
  Texture2D* getTexture() const;
  void setTexture(Texture2D* texture);

  // Collapses the quad to the origin (positions only); an index outside the
  // atlas is ignored.
  void disableParticle(int particleIndex);

 private:
  TextureAtlas* _textureAtlas = nullptr;  // one reference
};

}  // namespace kite
