#pragma once
// The renderers that write every live particle of their technique into one
// vertex and one 16-bit index buffer and draw them with a single
// transparent mesh command per frame. Buffers are made by the load of
// their system (buildInLoad), or else at the first frame with live
// particles, sized by the quota then, cut to what 16-bit vertex numbers and
// index positions can address; particles beyond those slots are not drawn.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "particle3d/script/PSRender.h"

namespace kite {

class GLProgramState;
class IndexBuffer;
class Mat4;
class MeshCommand;
class ParticleSystem3D;
class Renderer;
class Texture2D;
class VertexBuffer;

class PSParticle3DEntityRender : public PSRender {
 public:
  ~PSParticle3DEntityRender() override;

  // Picks the textured program when the texture loads, the colour-only one
  // otherwise, and sets up the attribute bindings, the mesh command and the
  // state block it draws with.
  bool setUpDrawing(const std::string& textureFile);

  // Builds, inside the current load, the lists and buffers of every
  // renderer given, each for its system's quota: what they all hold
  // together (the lists and the driver's copies) is drawn first, refusing
  // the load with one line naming the file being loaded when it does not
  // fit, and only then are they built. False when the load is refused.
  static bool buildInLoad(const std::vector<PSParticle3DEntityRender*>& renders);
  // The bytes of the lists and buffers this renderer builds for `quota`:
  // the CPU lists, with any per-slot template; the driver holds as much
  // again.
  uint64_t bufferBytesFor(size_t quota) const;
  // A slot's triangles over two, rounded up: 1 for a billboard, 6 for a
  // box, the bands of a sphere.
  uint64_t quadsPerParticle() const override { return (indicesPerSlot() / 3 + 1) / 2; }

  Texture2D* getTexture() const { return _texture; }
  const std::string& getTextureFile() const { return _textureFile; }
  GLProgramState* getGLProgramState() const { return _programState; }
  RenderState::StateBlock* getOwnStateBlock() const { return _ownStateBlock; }
  MeshCommand* getMeshCommand() const { return _meshCommand; }
  VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
  IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
  // Particle slots the buffers hold; 0 before the first draw.
  size_t getSlotCount() const { return _slotCount; }
  // The CPU copies: every slot's vertices (as last written) and indices.
  const std::vector<ParticleVertex>& getVertices() const { return _vertices; }
  const std::vector<uint16_t>& getIndices() const { return _indices; }

 protected:
  PSParticle3DEntityRender();

  // Allocates, sets up drawing with the texture and autoreleases; null when
  // allocation fails.
  template <typename Render>
  static Render* createWithTexture(const std::string& textureFile) {
    auto* render = new (std::nothrow) Render();
    if (render == nullptr) return nullptr;
    render->setUpDrawing(textureFile);
    render->autorelease();
    return render;
  }
  // The slots that fit 16-bit vertex numbers and index positions.
  static size_t slotsThatFit(size_t quota, size_t verticesPerSlot, size_t indicesPerSlot);
  // Makes the missing buffers; the CPU lists (and anything built with them,
  // through `buildSlots`) are made the first time. False while a buffer is
  // missing or no slot fits.
  bool ensureBuffers(size_t quota);
  // Vertices and indices one particle slot takes.
  virtual size_t verticesPerSlot() const = 0;
  virtual size_t indicesPerSlot() const = 0;
  // Fills `indices` (and any per-slot template) for `_slotCount` slots.
  virtual void buildSlots() = 0;
  // Bytes of the template `buildSlots` makes besides the lists.
  virtual size_t templateBytes() const { return 0; }
  // The view axis of the camera being visited, (0, 0, 1) without one.
  static Vec3 viewAxis();
  // Uploads what was written and queues the mesh command.
  void submit(Renderer* renderer, const Mat4& transform, const ParticleSystem3D* system, size_t vertexCount,
              size_t indexCount);

  MeshCommand* _meshCommand = nullptr;
  // Retained; what the mesh command draws with.
  RenderState::StateBlock* _ownStateBlock = nullptr;
  // Owned by the texture cache.
  Texture2D* _texture = nullptr;
  // Retained.
  GLProgramState* _programState = nullptr;
  IndexBuffer* _indexBuffer = nullptr;
  VertexBuffer* _vertexBuffer = nullptr;
  std::vector<ParticleVertex> _vertices;
  std::vector<uint16_t> _indices;
  std::string _textureFile;
  size_t _slotCount = 0;
};

}  // namespace kite
