/*
 * Implements the atlas as two client arrays (quads and indices) mirrored in two GL buffers: a
 * dynamic vertex buffer and a static index buffer, optionally held in a vertex array object.
 * initWithTexture allocates the arrays, writes the index pattern and makes the buffers through
 * setupBuffers. updateQuad, insertQuad, removeQuadAtIndex and getQuads edit only the client array
 * and set `_dirty`. drawNumberOfQuads sends the quads in use to the vertex buffer and draws them,
 * in slices when the 16-bit indices cannot reach. `_buffersReady` is set only by a successful
 * setupBuffers, and drawing is skipped while it is false.
 */
#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace kite {
namespace texture_atlas_detail {
constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
// Six 16-bit indices per quad, 12 bytes.
constexpr size_t kIndexBytes = 6 * sizeof(GLushort);
static_assert(kQuadBytes == 96, "a quad is four 24-byte vertices");
// 16-bit indices reach 65536 vertices, so the index pattern repeats every
// this many quads.
constexpr ssize_t kQuadsPerDraw = 65536 / 4;

// Fills the buffer bound to `target`; false, logged, when GL refuses the
// storage (out of memory above all), which leaves the buffer unusable.
bool bufferData(GLenum target, size_t bytes, const void* data, GLenum usage) {
  // An earlier error is reported here so that it does not fail this one.
  const GLenum pending = gl.GetError();
  if (pending != GL_NO_ERROR) log("TextureAtlas: OpenGL error 0x%04X before a buffer upload", pending);
  gl.BufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
  const GLenum error = gl.GetError();
  if (error == GL_NO_ERROR) return true;
  log("TextureAtlas: OpenGL refused a buffer of %zu bytes (error 0x%04X)", bytes, error);
  return false;
}

// A capacity of exactly kMaxQuads is accepted; only larger ones are refused.
bool refusesCapacity(ssize_t capacity) {
  if (capacity <= TextureAtlas::kMaxQuads) return false;
  log("TextureAtlas: %zd quads refused, over the budget of %zd", capacity, TextureAtlas::kMaxQuads);
  return true;
}
}  // namespace texture_atlas_detail

// The atlas has not been autoreleased yet, so a failed init deletes it directly; deleting null is
// a no-op.
TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity) {
  auto* atlas = new (std::nothrow) TextureAtlas();
  if (atlas != nullptr && atlas->initWithTexture(texture, capacity)) {
    atlas->autorelease();
    return atlas;
  }
  delete atlas;
  return nullptr;
}

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas() {
  freeArrays();
  if (_buffersVBO[0] != 0 || _buffersVBO[1] != 0) gl.DeleteBuffers(2, _buffersVBO);
  if (_VAOname != 0) {
    gl.DeleteVertexArraysOES(1, &_VAOname);
    GL::bindVAO(0);
  }
  KT_SAFE_RELEASE(_texture);
}

std::string TextureAtlas::getDescription() const {
  char text[64];
  std::snprintf(text, sizeof(text), "<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
  return text;
}

void TextureAtlas::freeArrays() {
  free(_quads);
  _quads = nullptr;
  free(_indices);
  _indices = nullptr;
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
  using texture_atlas_detail::kIndexBytes;
  using texture_atlas_detail::kQuadBytes;
  // Refused before any member changes, so a refused init leaves any earlier arrays and texture in
  // place.
  if (capacity < 0 || texture_atlas_detail::refusesCapacity(capacity)) return false;
  _totalQuads = 0;
  _capacity = capacity;
  setTexture(texture);

  freeArrays();
  const auto slots = static_cast<size_t>(capacity);
  // At least one slot is allocated, so capacity 0 still gets non-null arrays; calloc zeroes every
  // quad.
  _quads = static_cast<V3F_C4B_T2F_Quad*>(calloc(slots > 0 ? slots : 1, kQuadBytes));
  _indices = static_cast<GLushort*>(calloc(slots > 0 ? slots : 1, kIndexBytes));
  // The texture retained by setTexture is released again, so a failed init holds no reference.
  if (_quads == nullptr || _indices == nullptr) {
    freeArrays();
    _capacity = 0;
    KT_SAFE_RELEASE_NULL(_texture);
    return false;
  }

  setupIndices();
  _dirty = true;
  // When GL refuses the buffers, init returns false but keeps the arrays; drawing stays off
  // through `_buffersReady`.
  return setupBuffers();
}

void TextureAtlas::setTexture(Texture2D* texture) {
  // Retaining before releasing keeps a texture alive when it is set again over itself.
  KT_SAFE_RETAIN(texture);
  KT_SAFE_RELEASE(_texture);
  _texture = texture;
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads() {
  // The caller may write any slot, so the next draw uploads every quad in use.
  _dirty = true;
  return _quads;
}

void TextureAtlas::fillQuadIndices(GLushort* indices, ssize_t quadCount) {
  for (ssize_t i = 0; i < quadCount; ++i) {
    // The cast wraps past 16 bits: quad 16384 gets base 65536, which becomes 0, repeating quad 0's
    // indices. drawSlices relies on that repetition and moves the attribute pointers instead.
    const auto base = static_cast<GLushort>(i * 4);
    GLushort* slot = indices + i * 6;
    slot[0] = base;
    slot[1] = static_cast<GLushort>(base + 1);
    slot[2] = static_cast<GLushort>(base + 2);
    slot[3] = static_cast<GLushort>(base + 3);
    slot[4] = static_cast<GLushort>(base + 2);
    slot[5] = static_cast<GLushort>(base + 1);
  }
}

void TextureAtlas::setupIndices() { fillQuadIndices(_indices, _capacity); }

void TextureAtlas::setVertexAttribPointers(size_t firstQuad) {
  const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
  // Byte offsets into the bound buffer, not pointers: firstQuad 16384 gives base 1,572,864, so
  // index 0 then names vertex 65536.
  const size_t base = firstQuad * texture_atlas_detail::kQuadBytes;
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, vertices)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, colors)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(base + offsetof(V3F_C4B_T2F, texCoords)));
}

void TextureAtlas::drawSlices(ssize_t numberOfQuads, ssize_t start) {
  using texture_atlas_detail::kQuadsPerDraw;
  // With start 0 and 40000 quads, the slices begin at 0, 16384 and 32768, with 16384, 16384 and
  // 7232 quads.
  for (ssize_t first = start; first < start + numberOfQuads; first += kQuadsPerDraw) {
    const ssize_t quads = std::min(kQuadsPerDraw, start + numberOfQuads - first);
    setVertexAttribPointers(static_cast<size_t>(first));
    // Each slice reads from index 0 of the element buffer: at most 98304 indices, all with values
    // below 65536.
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
  }
}

bool TextureAtlas::setupBuffers() {
  using texture_atlas_detail::bufferData;
  using texture_atlas_detail::kIndexBytes;
  using texture_atlas_detail::kQuadBytes;
  const size_t quadBytes = kQuadBytes * static_cast<size_t>(_capacity);
  const size_t indexBytes = kIndexBytes * static_cast<size_t>(_capacity);

  // Decided again at each setup; a driver without the extension functions draws without a vertex
  // array object.
  _usesVAO = Configuration::getInstance()->supportsShareableVAO() && gl.GenVertexArraysOES != nullptr;
  if (_usesVAO) {
    // The names are made once and reused across resizes; bufferData below replaces their storage
    // at the new size.
    if (_VAOname == 0) gl.GenVertexArraysOES(1, &_VAOname);
    GL::bindVAO(_VAOname);
  } else {
    GL::bindVAO(0);
  }
  if (_buffersVBO[0] == 0) gl.GenBuffers(2, _buffersVBO);

  gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
  bool ready = bufferData(GL_ARRAY_BUFFER, quadBytes, _quads, GL_DYNAMIC_DRAW);
  // While the vertex array object is bound, the enables and pointers set here are recorded in it.
  if (_usesVAO) {
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setVertexAttribPointers(0);
  }
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
  // The upload runs before `&& ready`, so the index buffer is filled even when the vertex buffer
  // was refused.
  ready = bufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices, GL_STATIC_DRAW) && ready;

  // The vertex array object is unbound first; unbinding the element buffer while it is bound would
  // remove that binding from it.
  if (_usesVAO) GL::bindVAO(0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  _buffersReady = ready;
  return ready;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
  // Bounded by the capacity, not the total, so a quad may be written beyond the last quad in use.
  if (quad == nullptr || index < 0 || index >= _capacity) {
    log("TextureAtlas: updateQuad index %ld outside the capacity %ld", static_cast<long>(index),
        static_cast<long>(_capacity));
    return;
  }
  // With 3 quads in use and index 7, the total becomes 8. Slots 3 to 6 keep whatever they held,
  // zeroes for slots never written.
  if (index + 1 > _totalQuads) _totalQuads = index + 1;
  _quads[index] = *quad;
  _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
  // An index equal to the total appends.
  if (quad == nullptr || _totalQuads >= _capacity || index < 0 || index > _totalQuads) {
    log("TextureAtlas: insertQuad at %ld refused (%ld of %ld quads in use)", static_cast<long>(index),
        static_cast<long>(_totalQuads), static_cast<long>(_capacity));
    return;
  }
  // memmove is needed because the source and destination ranges overlap.
  const ssize_t later = _totalQuads - index;
  if (later > 0) {
    std::memmove(static_cast<void*>(&_quads[index + 1]), &_quads[index], static_cast<size_t>(later) * sizeof(V3F_C4B_T2F_Quad));
  }
  _quads[index] = *quad;
  ++_totalQuads;
  _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) {
  // Out-of-range indices are ignored without a log line.
  if (index < 0 || index >= _totalQuads) return;
  // With 5 quads in use and index 1, the three quads in slots 2 to 4 move down to slots 1 to 3.
  const ssize_t later = _totalQuads - index - 1;
  if (later > 0) {
    std::memmove(static_cast<void*>(&_quads[index]), &_quads[index + 1], static_cast<size_t>(later) * sizeof(V3F_C4B_T2F_Quad));
  }
  --_totalQuads;
  _dirty = true;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
  if (amount < 0 || _totalQuads + amount > _capacity) {
    log("TextureAtlas: %ld more quads do not fit (%ld of %ld in use)", static_cast<long>(amount),
        static_cast<long>(_totalQuads), static_cast<long>(_capacity));
    return;
  }
  _totalQuads += amount;
}

bool TextureAtlas::resizeCapacity(ssize_t newCapacity) {
  using texture_atlas_detail::kIndexBytes;
  using texture_atlas_detail::kQuadBytes;
  if (newCapacity == _capacity) return true;
  // Refused before any change, so the atlas is left as it was.
  if (newCapacity < 0 || texture_atlas_detail::refusesCapacity(newCapacity)) return false;
  const ssize_t oldCapacity = _capacity;
  // Shrinking 10 quads in use to a capacity of 4 keeps the first 4.
  _totalQuads = _totalQuads < newCapacity ? _totalQuads : newCapacity;
  _capacity = newCapacity;

  const auto slots = static_cast<size_t>(newCapacity > 0 ? newCapacity : 1);
  // A failed realloc leaves the old block valid; it stays in the member so that freeArrays below
  // frees it.
  auto* quads = static_cast<V3F_C4B_T2F_Quad*>(realloc(_quads, slots * kQuadBytes));
  if (quads != nullptr) _quads = quads;
  auto* indices = static_cast<GLushort*>(realloc(_indices, slots * kIndexBytes));
  if (indices != nullptr) _indices = indices;
  if (quads == nullptr || indices == nullptr) {
    freeArrays();
    _capacity = 0;
    _totalQuads = 0;
    return false;
  }
  // realloc does not zero the new slots; zeroing them gives updateQuad's gaps the same zero quads
  // as a fresh init.
  if (newCapacity > oldCapacity) {
    std::memset(static_cast<void*>(&_quads[oldCapacity]), 0,
                static_cast<size_t>(newCapacity - oldCapacity) * kQuadBytes);
  }

  // Every slot's indices are written again, since the new slots have none.
  setupIndices();
  _dirty = true;
  // On refusal the arrays go too, leaving an empty atlas with capacity 0 rather than arrays larger
  // than the buffers.
  if (setupBuffers()) return true;
  freeArrays();
  _capacity = 0;
  _totalQuads = 0;
  return false;
}

void TextureAtlas::drawQuads() { drawNumberOfQuads(_totalQuads, 0); }

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start) {
  // start is not checked against the quads in use.
  if (numberOfQuads <= 0 || !_buffersReady) return;
  // A null texture binds texture 0.
  GL::bindTexture2D(_texture != nullptr ? _texture->getName() : 0);

  // Only the quads in use go up, which never exceeds the storage sized by capacity.
  const auto quadBytes = static_cast<size_t>(_totalQuads) * sizeof(V3F_C4B_T2F_Quad);
  const auto count = static_cast<GLsizei>(numberOfQuads * 6);
  // A byte offset into the element buffer: start 10 gives 120 bytes.
  const auto* firstIndex = reinterpret_cast<const void*>(static_cast<size_t>(start) * 6 * sizeof(GLushort));
  // Past the reach of 16-bit indices the pattern would wrap to the first
  // quads: draw in slices, each with the attributes moved to its first quad.
  const bool sliced = start + numberOfQuads > texture_atlas_detail::kQuadsPerDraw;
  if (_usesVAO) {
    if (_dirty) {
      gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
      // Into the storage made with the buffers, never a new one: a driver
      // gives new storage a block of its own, taken and freed at each change.
      gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadBytes), _quads);
      gl.BindBuffer(GL_ARRAY_BUFFER, 0);
      _dirty = false;
    }
    GL::bindVAO(_VAOname);
    if (sliced) {
      // drawSlices moves the pointers, which needs the array buffer bound; the element buffer
      // binding comes from the vertex array object.
      gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
      drawSlices(numberOfQuads, start);
      // The vertex array object keeps the pointers it was set up with.
      setVertexAttribPointers(0);
      gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
      gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, firstIndex);
    }
    GL::bindVAO(0);
  } else {
    // Without a vertex array object nothing is kept between draws, so the buffers are bound and
    // the attributes enabled on every call.
    gl.BindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    if (_dirty) {
      gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadBytes), _quads);
      _dirty = false;
    }
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION | GLProgram::VERTEX_ATTRIB_FLAG_COLOR |
                            GLProgram::VERTEX_ATTRIB_FLAG_TEX_COORD);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    if (sliced) {
      drawSlices(numberOfQuads, start);
    } else {
      // Attribute pointers are global state here, so they are set for this buffer before each
      // draw.
      setVertexAttribPointers(0);
      gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, firstIndex);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  // Counted only when a director and renderer exist: one batch even when drawn in several slices,
  // and six per quad, the index count.
  if (Director* director = Director::getInstanceIfExists()) {
    if (Renderer* renderer = director->getRenderer()) {
      renderer->addDrawnBatches(1);
      renderer->addDrawnVertices(static_cast<size_t>(numberOfQuads) * 6);
    }
  }
}

}  // namespace kite
