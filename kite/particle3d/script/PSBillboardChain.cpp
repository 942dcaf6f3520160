/*
 * Keeps each chain as a ring inside one shared element array. On the CPU it turns the elements
 * into camera-facing vertex pairs and quad indices, copies them into one vertex buffer and one
 * index buffer, and queues a single mesh command. Setters only mark state dirty. render calls
 * refreshVertices and refreshIndices, and each of these first lets rebuildBuffers recreate the
 * buffers when sizes changed. Element edits mark vertices dirty, and indices too when the element
 * count changes, so an unchanged chain uploads nothing.
 */
#include "particle3d/script/PSBillboardChain.h"

#include <algorithm>

#include "math/Mat4.h"
#include "particle3d/Particle3DRender.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/script/PSParticleDrawing.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

PSBillboardChain::PSBillboardChain(const std::string& /*name*/, const std::string& textureFile, size_t maxElements,
                                   size_t chainCount, bool useTextureCoords, bool useVertexColours, bool dynamic)
    : _maxElements(maxElements),
      _requestedChainCount(chainCount),
      _useTextureCoords(useTextureCoords),
      _useVertexColours(useVertexColours),
      _dynamic(dynamic) {
  _stateBlock = Particle3DRender::createDefaultStateBlock();
  // Sizes the element slots and rings for the constructor's counts; GPU buffers wait for the first
  // render.
  PSBillboardChain::resetChainStorage();
  setUpDrawing(textureFile);
}

PSBillboardChain::~PSBillboardChain() {
  delete _meshCommand;
  _stateBlock->release();
  if (_programState != nullptr) _programState->release();
  if (_vertexBuffer != nullptr) _vertexBuffer->release();
  if (_indexBuffer != nullptr) _indexBuffer->release();
}

// The texture, program state and mesh command come from the shared particle drawing helpers. The
// default state tests depth, does not write it and culls back faces.
void PSBillboardChain::setUpDrawing(const std::string& textureFile) {
  _programState = PSParticleDrawing::createProgramState(textureFile, &_texture);
  _meshCommand = PSParticleDrawing::createMeshCommand();
  _stateBlock->setDepthTest(true);
  _stateBlock->setDepthWrite(false);
  _stateBlock->setCullFaceSide(GL_BACK);
  _stateBlock->setCullFace(true);
}

void PSBillboardChain::setDepthTest(bool enabled) { _stateBlock->setDepthTest(enabled); }

void PSBillboardChain::setDepthWrite(bool enabled) { _stateBlock->setDepthWrite(enabled); }

// Zero elements fit no chain; otherwise the count is capped at the slots divided by the ring size,
// so 20 elements allow 10922 / 20 = 546 chains.
size_t PSBillboardChain::fittingChainCount(size_t requested, size_t maxElements) {
  return maxElements == 0 ? 0 : std::min(requested, MAX_ELEMENT_SLOTS / maxElements);
}

// Each slot costs one element, two vertices and six 16-bit indices; the product is taken in 64
// bits so large counts do not wrap.
uint64_t PSBillboardChain::storageBytes(size_t chainCount, size_t maxElements) {
  const uint64_t perSlot = sizeof(ChainElement) + 2 * sizeof(ParticleVertex) + 6 * sizeof(uint16_t);
  return static_cast<uint64_t>(chainCount) * maxElements * perSlot;
}

void PSBillboardChain::fitChainCount() { _chainCount = fittingChainCount(_requestedChainCount, _maxElements); }

// Changing the ring size empties every chain and forces new buffers, since the chain count that
// fits may change as well.
void PSBillboardChain::setMaxElements(size_t count) {
  _maxElements = count;
  resetChainStorage();
  _buffersDirty = _verticesDirty = _indicesDirty = true;
}

void PSBillboardChain::setChainCount(size_t count) {
  _requestedChainCount = count;
  resetChainStorage();
  _buffersDirty = _verticesDirty = _indicesDirty = true;
}

void PSBillboardChain::setUseTextureCoords(bool use) {
  _useTextureCoords = use;
  _buffersDirty = _verticesDirty = _indicesDirty = true;
}

// Only vertex data depends on the texture-coordinate layout, so buffers and indices stay as they
// are.
void PSBillboardChain::setTexCoordDirection(int32_t direction) {
  _texCoordDirection = direction;
  _verticesDirty = true;
}

void PSBillboardChain::setCrossTexCoordRange(float start, float end) {
  _crossTexCoordRange = {start, end};
  _verticesDirty = true;
}

void PSBillboardChain::setUseVertexColours(bool use) {
  _useVertexColours = use;
  _buffersDirty = _verticesDirty = _indicesDirty = true;
}

void PSBillboardChain::setDynamic(bool dynamic) {
  _dynamic = dynamic;
  _buffersDirty = _verticesDirty = _indicesDirty = true;
}

// Chain i owns slots i × maxElements up to the next chain's start; with 10 elements, chain 2
// starts at slot 20.
void PSBillboardChain::resetChainStorage() {
  fitChainCount();
  _elements.resize(_maxElements * _chainCount);
  _segments.resize(_chainCount);
  for (size_t i = 0; i < _chainCount; ++i) _segments[i] = ChainRing{i * _maxElements, EMPTY, EMPTY};
}

// The head moves backward through the ring, so element 0 (the head) is the newest and later ones
// are older.
void PSBillboardChain::pushElement(size_t chainIndex, const ChainElement& element) {
  ChainRing& ring = _segments[chainIndex];
  if (ring.head == EMPTY) {
    // The first element takes the last slot as both head and tail.
    ring.head = ring.tail = _maxElements - 1;
  } else {
    ring.head = previousInRing(ring.head);
    // A full ring drops its oldest element.
    if (ring.head == ring.tail) ring.tail = previousInRing(ring.tail);
  }
  _elements[ring.start + ring.head] = element;
  _verticesDirty = _indicesDirty = true;
}

// Removes the oldest element by moving the tail back toward the head; removing the last one
// empties the ring.
void PSBillboardChain::popElement(size_t chainIndex) {
  ChainRing& ring = _segments[chainIndex];
  if (ring.head == EMPTY) return;
  if (ring.head == ring.tail) {
    ring.head = ring.tail = EMPTY;
  } else {
    ring.tail = previousInRing(ring.tail);
  }
  _verticesDirty = _indicesDirty = true;
}

// Element k sits k slots after the head, wrapping at the ring size.
void PSBillboardChain::setElement(size_t chainIndex, size_t elementIndex, const ChainElement& element) {
  const ChainRing& ring = _segments[chainIndex];
  _elements[ring.start + (ring.head + elementIndex) % _maxElements] = element;
  _verticesDirty = true;
}

PSBillboardChain::ChainElement& PSBillboardChain::getElement(size_t chainIndex, size_t elementIndex) {
  const ChainRing& ring = _segments[chainIndex];
  return _elements[ring.start + (ring.head + elementIndex) % _maxElements];
}

// A tail before the head means the ring wrapped: 3 slots with head 2 and tail 1 give 1 - 2 + 1 + 3
// = 3.
size_t PSBillboardChain::getElementCount(size_t chainIndex) const {
  const ChainRing& ring = _segments[chainIndex];
  if (ring.head == EMPTY) return 0;
  return ring.tail < ring.head ? ring.tail - ring.head + 1 + _maxElements : ring.tail - ring.head + 1;
}

void PSBillboardChain::clearChain(size_t chainIndex) {
  ChainRing& ring = _segments[chainIndex];
  ring.head = ring.tail = EMPTY;
  _verticesDirty = _indicesDirty = true;
}

void PSBillboardChain::clearAllChains() {
  for (size_t i = 0; i < _chainCount; ++i) clearChain(i);
}

// Works only while sizes are dirty. It releases the old buffers, resizes the CPU lists to two
// vertices and six indices per slot and creates GPU buffers of the same sizes. Vertices and
// indices are then marked dirty so they are refilled.
void PSBillboardChain::rebuildBuffers() {
  if (!_buffersDirty) return;
  if (_vertexBuffer != nullptr) _vertexBuffer->release();
  if (_indexBuffer != nullptr) _indexBuffer->release();
  _vertexBuffer = nullptr;
  _indexBuffer = nullptr;
  const size_t vertexCount = 2 * _elements.size();
  const size_t indexCount = _chainCount * _maxElements * 6;
  ParticleVertex blank;
  blank.colour = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
  _vertices.assign(vertexCount, blank);
  _indices.assign(indexCount, 0);
  _indexCountInUse = 0;
  _verticesDirty = _indicesDirty = true;
  // With no slots, no buffer is made, and the flag is cleared so this does not retry every frame.
  if (vertexCount == 0 || indexCount == 0) {
    _buffersDirty = false;
    return;
  }
  _vertexBuffer = VertexBuffer::create(sizeof(ParticleVertex), static_cast<int>(vertexCount), GL_STATIC_DRAW);
  _indexBuffer =
      IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, static_cast<int>(indexCount), GL_STATIC_DRAW);
  // Retained so that the destructor and the next rebuild can release them.
  if (_vertexBuffer != nullptr) _vertexBuffer->retain();
  if (_indexBuffer != nullptr) _indexBuffer->retain();
  // Tried again at the next refresh while a buffer is missing.
  _buffersDirty = _vertexBuffer == nullptr || _indexBuffer == nullptr;
}

// Every vertex is reset first, so slots no longer in use keep no old positions or colours.
void PSBillboardChain::refreshVertices(const Mat4& cameraWorld) {
  rebuildBuffers();
  if (!_verticesDirty) return;
  for (ParticleVertex& vertex : _vertices) {
    vertex.position = Vec3(0.0f, 0.0f, 0.0f);
    vertex.texCoord = Vec2(0.0f, 0.0f);
    vertex.colour = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
  }
  // The camera position is the translation part of the camera's world matrix.
  const Vec3 eye(cameraWorld.m[12], cameraWorld.m[13], cameraWorld.m[14]);
  const auto [crossStart, crossEnd] = _crossTexCoordRange;
  for (const ChainRing& ring : _segments) {
    // A chain with fewer than two elements makes no ribbon.
    if (!holdsTwoOrMore(ring)) continue;
    size_t previous = ring.head;
    // Walks from head to tail. The tangent uses the next element at the head, the previous one at
    // the tail, and both neighbours in between.
    for (size_t e = ring.head;; e = nextInRing(e)) {
      const ChainElement& element = _elements[ring.start + e];
      const Vec3& here = element.position;
      const Vec3& next = _elements[ring.start + nextInRing(e)].position;
      const Vec3& before = _elements[ring.start + previous].position;
      Vec3 tangent;
      if (e == ring.head) {
        tangent = next - here;
      } else if (e == ring.tail) {
        tangent = here - before;
      } else {
        tangent = next - before;
      }
      Vec3 side;
      // Crossing the tangent with the direction to the eye gives a sideways vector, so the ribbon
      // faces the camera. Scaling it to half the width puts the two vertices one width apart.
      Vec3::cross(tangent, eye - here, &side);
      side.normalize();
      side *= element.width * 0.5f;
      // Two vertex numbers per slot; fittingChainCount keeps slots at or below 10922, so 2 × slot
      // stays under 65536.
      const auto first = static_cast<uint16_t>(2 * (ring.start + e));
      ParticleVertex& left = _vertices[first];
      ParticleVertex& right = _vertices[static_cast<uint16_t>(first + 1)];
      left.position = here - side;
      right.position = here + side;
      if (_useVertexColours) left.colour = right.colour = element.colour;
      if (_useTextureCoords) {
        // Direction 0 puts the element coordinate in u; any other value puts it in v.
        if (_texCoordDirection == 0) {
          left.texCoord = Vec2(element.texCoord, crossStart);
          right.texCoord = Vec2(element.texCoord, crossEnd);
        } else {
          left.texCoord = Vec2(crossStart, element.texCoord);
          right.texCoord = Vec2(crossEnd, element.texCoord);
        }
      }
      if (e == ring.tail) break;
      previous = e;
    }
  }
  // The whole list is uploaded from offset 0.
  if (_vertexBuffer != nullptr && !_vertices.empty())
    _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(_vertices.size()), 0);
  _verticesDirty = false;
}

// For each neighbour pair from head to tail, writes two triangles over their four vertices, packed
// from position 0 so that only positions below _indexCountInUse are drawn. Neighbours in slots 0
// and 1 give 0,1,2 and 1,3,2.
void PSBillboardChain::refreshIndices() {
  rebuildBuffers();
  if (!_indicesDirty) return;
  size_t position = 0;
  for (const ChainRing& ring : _segments) {
    if (!holdsTwoOrMore(ring)) continue;
    for (size_t e = ring.head; e != ring.tail;) {
      const size_t n = nextInRing(e);
      const auto b = static_cast<uint16_t>(2 * (ring.start + e));
      const auto d = static_cast<uint16_t>(2 * (ring.start + n));
      const uint16_t six[6] = {b, static_cast<uint16_t>(b + 1), d, static_cast<uint16_t>(b + 1),
                               static_cast<uint16_t>(d + 1), d};
      std::copy(six, six + 6, &_indices[position]);
      position += 6;
      e = n;
    }
  }
  _indexCountInUse = position;
  if (_indexBuffer != nullptr && position > 0)
    _indexBuffer->updateIndices(_indices.data(), static_cast<int>(position), 0);
  _indicesDirty = false;
}

// Without chains nothing is refreshed. After refreshing, nothing is queued unless indices were
// written and both buffers, the program state and the renderer exist. The system's blend function
// is set on the shared state at each draw.
void PSBillboardChain::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  const Mat4 cameraWorld = PSParticleDrawing::visitingCameraTransform();
  if (_chainCount == 0) return;
  refreshVertices(cameraWorld);
  refreshIndices();
  if (_indexCountInUse == 0 || _vertexBuffer == nullptr || _indexBuffer == nullptr || _programState == nullptr ||
      renderer == nullptr)
    return;
  if (system != nullptr) _stateBlock->setBlendFunc(system->getBlendFunc());
  PSParticleDrawing::queueMesh(renderer, _meshCommand, _texture, _programState, _stateBlock, _vertexBuffer,
                               _indexBuffer, _indexCountInUse, transform);
}

}  // namespace kite
