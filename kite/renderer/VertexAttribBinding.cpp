/*
 * Keeps one binding per mesh part and program state in a process-wide map that create consults and
 * the destructor prunes. init retains both, matches the mesh's vertex attributes to the state's
 * attribute values by engine location, and records a pointer and an enabled bit for each match.
 * Where shareable VAOs are supported, all of this is recorded into a VAO once. bind then either
 * binds that VAO or, on every call, rebinds the buffers, enables the flagged arrays and applies
 * each value; unbind undoes whichever it did.
 */
#include "renderer/VertexAttribBinding.h"

#include <algorithm>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "3d/MeshIndexData.h"
#include "3d/MeshVertexData.h"
#include "base/Configuration.h"
#include "base/Macros.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

namespace vertex_attrib_binding_detail {

// The one live binding of each mesh part and program state, found without
// a search: a model of many parts makes one binding per part.
using BindingKey = std::pair<const MeshIndexData*, const GLProgramState*>;
struct BindingKeyHash {
  size_t operator()(const BindingKey& key) const {
    // Pairs whose hashes collide are still told apart by the map's equality on the whole pair.
    return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
  }
};
std::unordered_map<BindingKey, VertexAttribBinding*, BindingKeyHash>& liveBindings() {
  // Function-local static, so the map exists before the first create or destructor uses it.
  static std::unordered_map<BindingKey, VertexAttribBinding*, BindingKeyHash> bindings;
  return bindings;
}

// Queried from GL once per process; 0 means not yet queried or the last query failed.
GLint maxVertexAttribs = 0;

// Program attribute names by engine attribute location.
const char* attributeName(int location) {
  static const char* const names[] = {
      GLProgram::ATTRIBUTE_NAME_POSITION,  GLProgram::ATTRIBUTE_NAME_COLOR,     GLProgram::ATTRIBUTE_NAME_TEX_COORD,
      GLProgram::ATTRIBUTE_NAME_TEX_COORD1, GLProgram::ATTRIBUTE_NAME_TEX_COORD2, GLProgram::ATTRIBUTE_NAME_TEX_COORD3,
      GLProgram::ATTRIBUTE_NAME_NORMAL,    GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT, GLProgram::ATTRIBUTE_NAME_BLEND_INDEX,
  };
  // A location outside the table gives nullptr, and init skips that attribute's pointer but still
  // counts its bytes.
  if (location < 0 || location >= static_cast<int>(sizeof(names) / sizeof(names[0]))) return nullptr;
  return names[location];
}

// A missing buffer gives 0, which unbinds the target.
GLuint vboOf(const VertexBuffer* buffer) { return buffer != nullptr ? buffer->getVBO() : 0; }
GLuint vboOf(const IndexBuffer* buffer) { return buffer != nullptr ? buffer->getVBO() : 0; }

}  // namespace vertex_attrib_binding_detail

VertexAttribBinding* VertexAttribBinding::create(MeshIndexData* meshIndexData, GLProgramState* glProgramState) {
  auto& bindings = vertex_attrib_binding_detail::liveBindings();
  const auto found = bindings.find({meshIndexData, glProgramState});
  // The existing binding is returned as it is, with no extra retain.
  if (found != bindings.end()) return found->second;

  auto* binding = new (std::nothrow) VertexAttribBinding();
  if (binding == nullptr) return nullptr;
  if (binding->init(meshIndexData, glProgramState)) {
    binding->autorelease();
    // Listed only after a successful init, so every listed binding holds a retained part and
    // state.
    bindings.emplace(vertex_attrib_binding_detail::BindingKey(meshIndexData, glProgramState), binding);
  }
  return binding;
}

VertexAttribBinding::~VertexAttribBinding() {
  auto& bindings = vertex_attrib_binding_detail::liveBindings();
  const auto found = bindings.find({_meshIndexData, _glProgramState});
  // The pointer check keeps a binding that was never listed from removing the live binding of the
  // same part and state.
  if (found != bindings.end() && found->second == this) bindings.erase(found);
  KT_SAFE_RELEASE(_meshIndexData);
  KT_SAFE_RELEASE(_glProgramState);
  _attributes.clear();
  if (_handle != 0) {
    GL::bindVAO(0);  // so the state cache does not keep the deleted name
    gl.DeleteVertexArraysOES(1, &_handle);
    _handle = 0;
  }
}

bool VertexAttribBinding::init(MeshIndexData* meshIndexData, GLProgramState* glProgramState) {
  using vertex_attrib_binding_detail::maxVertexAttribs;
  if (meshIndexData == nullptr || glProgramState == nullptr) return false;
  // A failed query resets the cache to 0 so the next init queries again.
  if (maxVertexAttribs == 0) {
    gl.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxVertexAttribs);
    if (maxVertexAttribs <= 0) {
      maxVertexAttribs = 0;
      return false;
    }
  }

  // Retained only after the checks above, so a failed init leaves both null for the destructor.
  _meshIndexData = meshIndexData;
  _meshIndexData->retain();
  _glProgramState = glProgramState;
  _glProgramState->retain();

  MeshVertexData* vertexData = meshIndexData->getMeshVertexData();
  VertexBuffer* vertexBuffer = meshIndexData->getVertexBuffer();
  // With no vertex buffer the stride is 0, which GL takes as tightly packed.
  const GLsizei stride = vertexBuffer != nullptr ? vertexBuffer->getSizePerVertex() : 0;

  // Must run before the pointers are set: setVertexAttribPointer finds names only in the map
  // filled here.
  parseAttributes();
  if (vertexData != nullptr) {
    intptr_t offset = 0;
    for (const MeshVertexAttrib& attrib : vertexData->getAttributes()) {
      const char* name = vertex_attrib_binding_detail::attributeName(attrib.vertexAttrib);
      if (name != nullptr) {
        setVertexAttribPointer(name, attrib.size, attrib.type, GL_FALSE, stride, reinterpret_cast<GLvoid*>(offset));
      }
      // Every attribute advances the offset, named or not. Example: a 12-byte position and a
      // 4-byte colour put the next attribute at 16.
      offset += attrib.attribSizeBytes;
    }
  }

  if (Configuration::getInstance()->supportsShareableVAO()) {
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.GenVertexArraysOES(1, &_handle);
    GL::bindVAO(_handle);
    // The vertex buffer and index buffer are bound while the VAO is bound, and each value is
    // applied there, so that state is recorded in the VAO.
    gl.BindBuffer(GL_ARRAY_BUFFER, vertex_attrib_binding_detail::vboOf(vertexBuffer));
    enableVertexAttributes(_vertexAttribsFlags);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, vertex_attrib_binding_detail::vboOf(meshIndexData->getIndexBuffer()));
    for (auto& entry : _attributes) entry.second->apply();
    // Unbound so later buffer binds do not change the recorded VAO.
    GL::bindVAO(0);
  }
  return true;
}

void VertexAttribBinding::parseAttributes() {
  // Starts empty so attributes of an earlier parse do not remain.
  _attributes.clear();
  _vertexAttribsFlags = 0;
  GLProgram* program = _glProgramState->getGLProgram();
  for (const auto& entry : program->getVertexAttribs()) {
    VertexAttribValue* value = _glProgramState->getVertexAttribValue(entry.first);
    // Only attributes the state holds a value for can later receive a pointer.
    if (value != nullptr) _attributes[entry.first] = value;
  }
}

void VertexAttribBinding::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                                 GLboolean normalized, GLsizei stride, GLvoid* pointer) {
  auto found = _attributes.find(name);
  // Names the program does not use are ignored and set no flag.
  if (found == _attributes.end() || found->second->getVertexAttrib() == nullptr) return;
  found->second->setPointer(size, type, normalized, stride, pointer);
  // The bit is the program's attribute index; index 2 sets 0b100.
  _vertexAttribsFlags |= 1u << found->second->getVertexAttrib()->index;
}

// Inside a vertex array object the arrays are enabled directly: the state
// cache tracks the arrays outside of one.
void VertexAttribBinding::enableVertexAttributes(uint32_t flags) {
  // Walks the bits from location 0 up and stops once none remain; flags 0b101 enable locations 0
  // and 2.
  for (GLuint location = 0; flags != 0; ++location, flags >>= 1) {
    if ((flags & 1u) != 0) gl.EnableVertexAttribArray(location);
  }
}

void VertexAttribBinding::bind() {
  if (_handle != 0) {
    GL::bindVAO(_handle);
    return;
  }
  gl.BindBuffer(GL_ARRAY_BUFFER, vertex_attrib_binding_detail::vboOf(_meshIndexData->getVertexBuffer()));
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, vertex_attrib_binding_detail::vboOf(_meshIndexData->getIndexBuffer()));
  // Without a VAO the buffers, enabled arrays and values are set again through the state cache on
  // every bind.
  GL::enableVertexAttribs(_vertexAttribsFlags);
  for (auto& entry : _attributes) entry.second->apply();
}

void VertexAttribBinding::unbind() {
  if (_handle != 0) {
    GL::bindVAO(0);
    return;
  }
  // Only the buffers are unbound; the enabled arrays stay as bind left them.
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace kite
