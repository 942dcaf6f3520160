/*
 * Holds one vertex buffer and layout per attribute location, each buffer retained while listed.
 * use enables exactly those locations and points each one at its own buffer.
 */
#include "renderer/VertexIndexData.h"

#include <new>

#include "renderer/GLStateCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

VertexData* VertexData::create() {
  auto* data = new (std::nothrow) VertexData();
  if (data != nullptr) data->autorelease();
  return data;
}

VertexData::~VertexData() {
  // Balances the retain taken in setStream for each listed buffer.
  for (auto& entry : _streams) entry.second.buffer->release();
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamLayout& stream) {
  if (buffer == nullptr) return false;
  // A semantic is an attribute location; an unknown one (-1) has none.
  if (stream.semantic < 0 || stream.semantic >= GL::kMaxVertexAttribs) return false;
  // Retained before the old buffer is released, so setting the same buffer again for a location
  // never drops its count to zero in between.
  buffer->retain();
  auto found = _streams.find(stream.semantic);
  if (found != _streams.end()) {
    found->second.buffer->release();
    found->second = Stream{buffer, stream};
  } else {
    _streams.emplace(stream.semantic, Stream{buffer, stream});
  }
  return true;
}

void VertexData::use() {
  uint32_t flags = 0;
  // One bit per listed location; locations 0 and 3 give 0b1001.
  for (const auto& entry : _streams) flags |= 1u << entry.first;
  GL::enableVertexAttribs(flags);

  for (const auto& entry : _streams) {
    const Stream& stream = entry.second;
    // Each stream binds its own buffer first, since GL ties the attribute to the array buffer
    // bound at the VertexAttribPointer call; the last one stays bound.
    gl.BindBuffer(GL_ARRAY_BUFFER, stream.buffer->getVBO());
    gl.VertexAttribPointer(static_cast<GLuint>(stream.layout.semantic), stream.layout.size,
                           static_cast<GLenum>(stream.layout.type), stream.layout.normalize ? GL_TRUE : GL_FALSE,
                           stream.buffer->getSizePerVertex(),
                           reinterpret_cast<GLvoid*>(static_cast<intptr_t>(stream.layout.offset)));
  }
}

}  // namespace kite
