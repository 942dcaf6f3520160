#pragma once
// kite::ParticleSystemQuad: the drawable particle system. Every live
// particle is a textured, coloured, optionally rotated square in a quad
// array; the live quads are the first particle-count ones, and a frame
// draws them with one quad command. A system without a texture draws
// nothing. While attached to a ParticleBatchNode the system writes its
// quads into the batch node's atlas instead and owns no quads or buffers.
#include <string>

#include "2d/ParticleSystem.h"
#include "math/Geometry.h"
#include "renderer/QuadCommand.h"

namespace kite {

class ParticleSystemQuad : public ParticleSystem {
 public:
  // Autoreleased; null when initialising fails.
  static ParticleSystemQuad* create();
  static ParticleSystemQuad* create(const std::string& plistFile);
  static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

  ParticleSystemQuad() = default;
  ~ParticleSystemQuad() override;

  std::string getDescription() const override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void updateQuadWithParticle(Particle* particle, const Vec2& newPosition) override;
  // Uploads the quads to the vertex buffer.
  void postStep() override;
  void setBatchNode(ParticleBatchNode* batchNode) override;
  // Growing reallocates (and discards the particles' state); shrinking keeps
  // the arrays. Either way the system restarts.
  void setTotalParticles(int tp) override;
  // Null takes the texture away.
  void setTexture(Texture2D* texture) override;
  bool initWithTotalParticles(int numberOfParticles) override;

  // Texture coordinates of every quad from a rectangle of the texture in
  // points.
  void initTexCoordsWithRect(const Rect& pointRect);
  // The whole texture.
  void updateTexCoords();
  // Installs the texture unless it has the current one's GL name, then sets
  // the texture coordinates.
  void setTextureWithRect(Texture2D* texture, const Rect& rect);

  V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
  GLushort* getIndices() const { return _indices; }
  GLuint getVAOName() const { return _VAOname; }
  const GLuint* getBufferNames() const { return _buffersVBO; }

 protected:
  // Quads and indices for total particles, zero-filled; false (both freed)
  // when either allocation fails.
  bool allocMemory();
  void initIndices();
  void setupVBOandVAO();
  void setupVBO();
  // The vertex array object form where the driver shares them.
  void setupBuffers();
  void deleteBuffers();
  // count quads of the batch node's atlas from first; null (logged) when
  // they are not all inside it.
  V3F_C4B_T2F_Quad* batchQuads(int first, int count) const;

  V3F_C4B_T2F_Quad* _quads = nullptr;  // owned, total particles while unbatched
  GLushort* _indices = nullptr;  // owned, six per quad
  GLuint _VAOname = 0;
  GLuint _buffersVBO[2] = {0, 0};  // quads, indices
  QuadCommand _quadCommand;
};

}  // namespace kite
