#pragma once
// Chains of points (elements) drawn as flat ribbons that face the camera:
// two vertices per element, spread sideways by half its width, and two
// triangles between neighbours. Each chain is a ring of `maxElements`
// slots; pushing onto a full chain drops its oldest element. All chains
// share one vertex buffer, one index buffer and one mesh command, rebuilt
// only when something marked them dirty.
//
// Vertex numbers and index positions are 16-bit, so `maxElements` ×
// `chainCount` is held to what they reach: the chain count is cut (to 0
// when no chain fits), and owners size their slots by `getChainCount`.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/script/PSRender.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgramState;
class IndexBuffer;
class Mat4;
class MeshCommand;
class ParticleSystem3D;
class Renderer;
class Texture2D;
class VertexBuffer;

class PSBillboardChain {
 public:
  struct ChainElement {
    ChainElement() = default;
    ChainElement(const Vec3& position, float width, float texCoord, const Vec4& colour, const Quaternion& orientation)
        : position(position), width(width), texCoord(texCoord), colour(colour), orientation(orientation) {}

    Vec3 position;
    float width = 0.0f;
    // Along the ribbon.
    float texCoord = 0.0f;
    Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
    // Kept and copied; drawing ignores it.
    Quaternion orientation;
  };

  // The ring of one chain: its first slot, and the ring indices of its
  // newest (head) and oldest (tail) elements, both EMPTY when it has none.
  struct ChainRing {
    size_t start = 0;
    size_t head = EMPTY;
    size_t tail = EMPTY;
  };
  static constexpr size_t EMPTY = static_cast<size_t>(-1);
  // Element slots that 16-bit index positions reach (6 indices each).
  static constexpr size_t MAX_ELEMENT_SLOTS = 65536 / 6;
  // The chains of `maxElements` each that fit in the slots, out of
  // `requested`.
  static size_t fittingChainCount(size_t requested, size_t maxElements);
  // What chains of these counts hold: each slot's element, its two
  // vertices and six indices.
  static uint64_t storageBytes(size_t chainCount, size_t maxElements);
  // The quads a full chain of `maxElements` draws: one between neighbours.
  static uint64_t quadsPerChain(size_t maxElements) { return maxElements > 1 ? maxElements - 1 : 0; }

  // The name is not kept.
  PSBillboardChain(const std::string& name, const std::string& textureFile = "", size_t maxElements = 20,
                   size_t chainCount = 1, bool useTextureCoords = true, bool useVertexColours = true,
                   bool dynamic = true);
  virtual ~PSBillboardChain();
  PSBillboardChain(const PSBillboardChain&) = delete;
  PSBillboardChain& operator=(const PSBillboardChain&) = delete;

  // Both empty every chain.
  virtual void setMaxElements(size_t count);
  virtual size_t getMaxElements() const { return _maxElements; }
  virtual void setChainCount(size_t count);
  virtual size_t getChainCount() const { return _chainCount; }
  virtual void setUseTextureCoords(bool use);
  virtual bool getUseTextureCoords() const { return _useTextureCoords; }
  // 0: the element's texture coordinate goes into u; 1: into v.
  virtual void setTexCoordDirection(int32_t direction);
  virtual int32_t getTexCoordDirection() const { return _texCoordDirection; }
  // Across the ribbon: start for an element's first vertex, end for its
  // second.
  virtual void setCrossTexCoordRange(float start, float end);
  virtual std::pair<float, float> getCrossTexCoordRange() const { return _crossTexCoordRange; }
  virtual void setUseVertexColours(bool use);
  virtual bool getUseVertexColours() const { return _useVertexColours; }
  virtual void setDynamic(bool dynamic);
  virtual bool isDynamic() const { return _dynamic; }

  // Makes the element the newest of the chain.
  virtual void pushElement(size_t chainIndex, const ChainElement& element);
  // Drops the oldest element; nothing on an empty chain.
  virtual void popElement(size_t chainIndex);
  // Element 0 is the newest; the chain must hold the element.
  virtual void setElement(size_t chainIndex, size_t elementIndex, const ChainElement& element);
  virtual ChainElement& getElement(size_t chainIndex, size_t elementIndex);
  virtual size_t getElementCount(size_t chainIndex) const;
  virtual void clearChain(size_t chainIndex);
  virtual void clearAllChains();
  // Sizes the element slots and rings to the counts; every chain empty.
  virtual void resetChainStorage();
  virtual void setUpVertexLayout() {}
  // Recreates the GPU buffers and CPU lists while the sizes are dirty.
  virtual void rebuildBuffers();
  virtual void refreshVertices(const Mat4& cameraWorld);
  virtual void refreshIndices();

  void setDepthTest(bool enabled);
  void setDepthWrite(bool enabled);
  // Refreshes what is dirty and queues the one mesh command.
  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system);

  Texture2D* getTexture() const { return _texture; }
  RenderState::StateBlock* getStateBlock() const { return _stateBlock; }
  MeshCommand* getMeshCommand() const { return _meshCommand; }
  const std::vector<ParticleVertex>& getVertices() const { return _vertices; }
  const std::vector<uint16_t>& getIndices() const { return _indices; }
  // Indices written by the last refresh; only these are drawn.
  size_t getIndexCountInUse() const { return _indexCountInUse; }
  const ChainRing& getRing(size_t chainIndex) const { return _segments[chainIndex]; }

 protected:
  bool holdsTwoOrMore(const ChainRing& ring) const { return ring.head != EMPTY && ring.head != ring.tail; }
  size_t nextInRing(size_t index) const { return index + 1 == _maxElements ? 0 : index + 1; }
  size_t previousInRing(size_t index) const { return index == 0 ? _maxElements - 1 : index - 1; }

  size_t _maxElements;
  // What was asked for, and what fits.
  size_t _requestedChainCount;
  size_t _chainCount = 0;
  bool _useTextureCoords;
  bool _useVertexColours;
  bool _dynamic;
  bool _buffersDirty = true;
  bool _indicesDirty = true;
  bool _verticesDirty = true;
  int32_t _texCoordDirection = 0;
  std::pair<float, float> _crossTexCoordRange{0.0f, 1.0f};
  std::vector<ChainElement> _elements;
  std::vector<ChainRing> _segments;

 private:
  void setUpDrawing(const std::string& textureFile);
  // The chain count that fits 16-bit indices with the current ring size.
  void fitChainCount();

  MeshCommand* _meshCommand = nullptr;
  // Retained.
  RenderState::StateBlock* _stateBlock = nullptr;
  // Owned by the texture cache.
  Texture2D* _texture = nullptr;
  // Retained.
  GLProgramState* _programState = nullptr;
  VertexBuffer* _vertexBuffer = nullptr;
  IndexBuffer* _indexBuffer = nullptr;
  std::vector<ParticleVertex> _vertices;
  std::vector<uint16_t> _indices;
  size_t _indexCountInUse = 0;
};

}  // namespace kite
