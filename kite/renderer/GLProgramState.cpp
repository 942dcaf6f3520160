/*
 * Keeps one user's values for a program's uniforms and vertex attributes and sends them to GL
 * before a draw. init builds value tables from the program's records: uniforms are keyed by
 * location, with a second table mapping names to locations, and attributes are keyed by name. The
 * setters find a value by name and change only what apply will later send. apply makes the program
 * current with its built-in uniforms, then enables and points the attributes, then sends every
 * uniform through the program's setters or the GL state cache. Auto-binding resolvers sit in a
 * process-wide list and are asked in turn to fill named uniforms for the bound node.
 */
#include "renderer/GLProgramState.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Macros.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace kite {

// Uniform value

void UniformValue::apply() {
  // A default-constructed value has neither the uniform record nor the program, so it sends
  // nothing.
  if (_uniform == nullptr || _glprogram == nullptr) return;
  const GLint location = _uniform->location;
  switch (_kind) {
    case Kind::CALLBACK:
      if (_callback) _callback(_glprogram, _uniform);
      return;
    case Kind::POINTER: {
      const GLfloat* floats = _value.floatv.pointer;
      // The size is passed on as an element count for the uniform's vector width, not as a float
      // count: two Vec3 given to setVec3v are stored as 2 and handed to the three-component
      // setter.
      const auto count = static_cast<unsigned int>(_value.floatv.size);
      // From a pointer, only float scalars and float vectors are sent; any other uniform type
      // reaches default and sends nothing.
      switch (_uniform->type) {
        case GL_FLOAT:
          _glprogram->setUniformLocationWith1fv(location, floats, count);
          break;
        case GL_FLOAT_VEC2:
          _glprogram->setUniformLocationWith2fv(location, floats, count);
          break;
        case GL_FLOAT_VEC3:
          _glprogram->setUniformLocationWith3fv(location, floats, count);
          break;
        case GL_FLOAT_VEC4:
          _glprogram->setUniformLocationWith4fv(location, floats, count);
          break;
        default:
          break;
      }
      return;
    }
    case Kind::VALUE:
      switch (_uniform->type) {
        case GL_INT:
          _glprogram->setUniformLocationWith1i(location, _value.intValue);
          break;
        case GL_FLOAT:
          _glprogram->setUniformLocationWith1f(location, _value.floatValue);
          break;
        case GL_FLOAT_VEC2:
          _glprogram->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
          break;
        case GL_FLOAT_VEC3:
          _glprogram->setUniformLocationWith3f(location, _value.v3Value[0], _value.v3Value[1], _value.v3Value[2]);
          break;
        case GL_FLOAT_VEC4:
          _glprogram->setUniformLocationWith4f(location, _value.v4Value[0], _value.v4Value[1], _value.v4Value[2],
                                               _value.v4Value[3]);
          break;
        case GL_FLOAT_MAT4:
          // The sixteen floats copied by setMat4 go out as a single matrix.
          _glprogram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
          break;
        // The uniform receives the unit number, and the texture is bound to that unit through the
        // state cache, so repeating the same binding costs no GL call.
        case GL_SAMPLER_2D:
          _glprogram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
          GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
          break;
        case GL_SAMPLER_CUBE:
          _glprogram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
          GL::bindTextureN(_value.tex.textureUnit, _value.tex.textureId, GL_TEXTURE_CUBE_MAP);
          break;
        default:
          break;
      }
      return;
  }
}

void UniformValue::setInt(GLint value) {
  _kind = Kind::VALUE;
  _value.intValue = value;
}

void UniformValue::setFloat(GLfloat value) {
  _kind = Kind::VALUE;
  _value.floatValue = value;
}

void UniformValue::setVec2(const Vec2& value) {
  _kind = Kind::VALUE;
  _value.v2Value[0] = value.x;
  _value.v2Value[1] = value.y;
}

void UniformValue::setVec3(const Vec3& value) {
  _kind = Kind::VALUE;
  _value.v3Value[0] = value.x;
  _value.v3Value[1] = value.y;
  _value.v3Value[2] = value.z;
}

void UniformValue::setVec4(const Vec4& value) {
  _kind = Kind::VALUE;
  _value.v4Value[0] = value.x;
  _value.v4Value[1] = value.y;
  _value.v4Value[2] = value.z;
  _value.v4Value[3] = value.w;
}

void UniformValue::setMat4(const Mat4& value) {
  _kind = Kind::VALUE;
  // All sixteen floats are copied, so unlike the pointer kinds the value does not depend on the
  // caller's Mat4 staying alive.
  std::memcpy(_value.matrixValue, value.m, sizeof(_value.matrixValue));
}

void UniformValue::setTexture(GLuint textureId, GLuint textureUnit) {
  _kind = Kind::VALUE;
  _value.tex.textureId = textureId;
  _value.tex.textureUnit = textureUnit;
}

// Only the pointer is stored, so the floats must stay alive through every apply that sends them.
void UniformValue::setFloatv(GLsizei count, const GLfloat* pointer) {
  _kind = Kind::POINTER;
  _value.floatv.pointer = pointer;
  _value.floatv.size = count;
}

void UniformValue::setVec3v(GLsizei count, const Vec3* pointer) {
  // The count stays in vectors; only the pointer type changes.
  setFloatv(count, reinterpret_cast<const GLfloat*>(pointer));
}

void UniformValue::setVec4v(GLsizei count, const Vec4* pointer) {
  setFloatv(count, reinterpret_cast<const GLfloat*>(pointer));
}

void UniformValue::setCallback(Callback callback) {
  // Switching to a callback makes apply hand the program and the uniform record to the callback
  // instead of sending any stored value.
  _kind = Kind::CALLBACK;
  _callback = std::move(callback);
}

// Vertex attribute value

void VertexAttribValue::apply() {
  // An attribute never given a pointer or a callback is skipped, even though the program has it.
  if (!_enabled) return;
  if (_useCallback) {
    // With a callback, the callback does the whole GL setup for the attribute, and the stored
    // pointer fields are ignored.
    if (_callback) _callback(_vertexAttrib);
    return;
  }
  if (_vertexAttrib == nullptr) return;
  gl.VertexAttribPointer(_vertexAttrib->index, _pointer.size, _pointer.type, _pointer.normalized, _pointer.stride,
                         _pointer.pointer);
}

// This only marks the value enabled; the owning state's attribute mask is updated by
// GLProgramState::setVertexAttribPointer.
void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer) {
  _pointer.size = size;
  _pointer.type = type;
  _pointer.normalized = normalized;
  _pointer.stride = stride;
  _pointer.pointer = pointer;
  _useCallback = false;
  _enabled = true;
}

void VertexAttribValue::setCallback(Callback callback) {
  _callback = std::move(callback);
  _useCallback = true;
  _enabled = true;
}

// Auto-binding resolvers

std::vector<GLProgramState::AutoBindingResolver*>& GLProgramState::autoBindingResolvers() {
  // A function-local static exists before the first resolver constructor pushes into it, including
  // constructors of static objects.
  static std::vector<AutoBindingResolver*> resolvers;
  return resolvers;
}

// Each resolver registers itself in the base constructor, so resolvers are asked in the order they
// were constructed.
GLProgramState::AutoBindingResolver::AutoBindingResolver() { autoBindingResolvers().push_back(this); }

GLProgramState::AutoBindingResolver::~AutoBindingResolver() {
  auto& resolvers = autoBindingResolvers();
  // Erase-remove drops every entry for this resolver, so the list holds no pointer to a destroyed
  // resolver.
  resolvers.erase(std::remove(resolvers.begin(), resolvers.end(), this), resolvers.end());
}

// Program state

GLProgramState* GLProgramState::create(GLProgram* program) {
  // With nothrow new, a failed allocation returns null here rather than throwing.
  auto* state = new (std::nothrow) GLProgramState();
  if (state == nullptr) return nullptr;
  if (!state->init(program)) {
    delete state;
    return nullptr;
  }
  // The new state is autoreleased, so a caller that keeps it must retain it.
  state->autorelease();
  return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
  GLProgramCache* programs = GLProgramCache::getInstance();
  // A missing cache instance is treated like an unknown key, and null is returned.
  GLProgram* program = programs != nullptr ? programs->getGLProgram(key) : nullptr;
  if (program == nullptr) return nullptr;
  return getOrCreateWithGLProgram(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
  // Unlike create, this returns the state the cache shares among every caller of the same program.
  return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

// Releases the retain that init or clone took on the program.
GLProgramState::~GLProgramState() { KT_SAFE_RELEASE(_glprogram); }

bool GLProgramState::init(GLProgram* program) {
  if (program == nullptr) return false;
  _glprogram = program;
  // The state retains the program so the program's records, which the value tables point into,
  // outlive the state.
  _glprogram->retain();

  for (const auto& entry : program->getVertexAttribs()) {
    // Every attribute the program has gets a value, but none is enabled until it is set.
    _attributes[entry.first] = VertexAttribValue(program->getVertexAttrib(entry.first));
  }
  for (const auto& entry : program->getUserUniforms()) {
    const GLProgram::Uniform& uniform = entry.second;
    // Uniform values are keyed by location, and _uniformsByName maps each name back to its
    // location for the by-name setters.
    _uniforms[uniform.location] = UniformValue(program->getUniform(entry.first), program);
    _uniformsByName[uniform.name] = uniform.location;
  }
  return true;
}

GLProgramState* GLProgramState::clone() const {
  auto* copy = new (std::nothrow) GLProgramState();
  if (copy == nullptr) return nullptr;
  copy->_glprogram = _glprogram;
  // The copy shares the program and takes a retain of its own.
  KT_SAFE_RETAIN(copy->_glprogram);
  copy->_attributes = _attributes;
  copy->_vertexAttribsFlags = _vertexAttribsFlags;
  copy->_uniformsByName = _uniformsByName;
  // Pointer and callback values are copied as they are, so the copy's pointer kinds still read the
  // same caller memory.
  copy->_uniforms = _uniforms;
  copy->_uniformAttributeValueDirty = _uniformAttributeValueDirty;
  copy->_textureUnitIndex = _textureUnitIndex;
  copy->_boundTextureUnits = _boundTextureUnits;
  // The bindings are copied but _nodeBinding is not, so nothing is resolved for the copy until
  // setNodeBinding.
  copy->_autoBindings = _autoBindings;
  copy->autorelease();
  return copy;
}

void GLProgramState::updateUniformsAndAttributes() {
  // Nothing here sets the flag again, so after the first run every later call returns at once.
  if (!_uniformAttributeValueDirty) return;
  for (const auto& entry : _uniformsByName) {
    UniformValue& value = _uniforms[entry.second];
    // Each value is pointed at the program's current record for its name.
    value._uniform = _glprogram->getUniform(entry.first);
    value._glprogram = _glprogram;
  }

  // The mask is rebuilt from scratch: enabled attributes at indices 2 and 5 give 4 | 32 = 36.
  _vertexAttribsFlags = 0;
  for (auto& entry : _attributes) {
    VertexAttribValue& value = entry.second;
    value._vertexAttrib = _glprogram->getVertexAttrib(entry.first);
    if (value._enabled && value._vertexAttrib != nullptr) _vertexAttribsFlags |= 1u << value._vertexAttrib->index;
  }
  _uniformAttributeValueDirty = false;
}

void GLProgramState::apply(const Mat4& modelView) {
  // The program is made current first, so it is in use when the attribute pointers and uniform
  // values are sent.
  applyGLProgram(modelView);
  applyAttributes(true);
  applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
  updateUniformsAndAttributes();
  _glprogram->use();
  _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags) {
  updateUniformsAndAttributes();
  // When no attribute was set, no enable call is made, and GL's enabled arrays stay as they were.
  if (_vertexAttribsFlags == 0) return;
  // Passing false leaves enabling to a caller that manages the attribute mask itself.
  if (applyAttribFlags) GL::enableVertexAttribs(_vertexAttribsFlags);
  for (auto& entry : _attributes) entry.second.apply();
}

void GLProgramState::applyUniforms() {
  updateUniformsAndAttributes();
  // Every uniform the program has is sent, including ones never set, which send their zeroed
  // value.
  for (auto& entry : _uniforms) entry.second.apply();
}

UniformValue* GLProgramState::getUniformValue(const std::string& name) {
  // Relinking first makes the returned value point at the program's records.
  updateUniformsAndAttributes();
  auto location = _uniformsByName.find(name);
  if (location == _uniformsByName.end()) return nullptr;
  auto value = _uniforms.find(location->second);
  return value == _uniforms.end() ? nullptr : &value->second;
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name) {
  updateUniformsAndAttributes();
  auto found = _attributes.find(name);
  return found == _attributes.end() ? nullptr : &found->second;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
  if (UniformValue* uniform = getUniformValue(name)) uniform->setFloat(value);
}

void GLProgramState::setUniformFloatv(const std::string& name, ssize_t count, const float* pointer) {
  // The count is narrowed to GLsizei, and only the pointer is stored, not the floats.
  if (UniformValue* uniform = getUniformValue(name)) uniform->setFloatv(static_cast<GLsizei>(count), pointer);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
  if (UniformValue* uniform = getUniformValue(name)) uniform->setVec3(value);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
  if (UniformValue* uniform = getUniformValue(name)) uniform->setVec4(value);
}

void GLProgramState::setUniformVec3v(const std::string& name, ssize_t count, const Vec3* pointer) {
  if (UniformValue* uniform = getUniformValue(name)) uniform->setVec3v(static_cast<GLsizei>(count), pointer);
}

void GLProgramState::setUniformVec4v(const std::string& name, ssize_t count, const Vec4* pointer) {
  if (UniformValue* uniform = getUniformValue(name)) uniform->setVec4v(static_cast<GLsizei>(count), pointer);
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
  if (UniformValue* uniform = getUniformValue(name)) uniform->setMat4(value);
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
  KTASSERT(texture != nullptr, "setUniformTexture needs a texture");
  // The assertion does not stop a release build, so a null texture also returns here.
  if (texture == nullptr) return;
  setUniformTexture(name, texture->getName());
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId) {
  UniformValue* uniform = getUniformValue(name);
  if (uniform == nullptr) return;
  auto bound = _boundTextureUnits.find(name);
  // A name that already has a unit reuses it, so apply keeps binding that name to the same unit.
  if (bound != _boundTextureUnits.end()) {
    uniform->setTexture(textureId, static_cast<GLuint>(bound->second));
    return;
  }
  // New names take units in call order from 4: the first gets 4 and the second 5, and the counter
  // never goes back down.
  const int unit = _textureUnitIndex++;
  _boundTextureUnits[name] = unit;
  uniform->setTexture(textureId, static_cast<GLuint>(unit));
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, GLvoid* pointer) {
  VertexAttribValue* value = getVertexAttribValue(name);
  // A name the program lacks, or one whose record was not found at relink, is ignored.
  if (value == nullptr || value->_vertexAttrib == nullptr) return;
  value->setPointer(size, type, normalized, stride, pointer);
  // The bit is set here because updateUniformsAndAttributes has already run and will not rebuild
  // the mask; an attribute at index 3 adds 8.
  _vertexAttribsFlags |= 1u << value->_vertexAttrib->index;
}

int GLProgramState::getTextureUnit(const std::string& name) const {
  auto found = _boundTextureUnits.find(name);
  // The result is -1 for any name never given a texture through setUniformTexture.
  return found == _boundTextureUnits.end() ? -1 : found->second;
}

void GLProgramState::setNodeBinding(Node* node) {
  _nodeBinding = node;
  // Every recorded binding is resolved again for the new node.
  for (const auto& entry : _autoBindings) resolveAutoBindings(entry.first, entry.second);
}

void GLProgramState::setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
  _autoBindings[uniformName] = autoBinding;
  // Without a node, the binding is only recorded and is resolved later by setNodeBinding.
  if (_nodeBinding != nullptr) resolveAutoBindings(uniformName, autoBinding);
}

void GLProgramState::resolveAutoBindings(const std::string& uniformName, const std::string& autoBinding) {
  for (AutoBindingResolver* resolver : autoBindingResolvers()) {
    // The first resolver that returns true ends the search; when none does, the uniform keeps its
    // value.
    if (resolver->resolveAutoBinding(this, _nodeBinding, uniformName, autoBinding)) break;
  }
}

}  // namespace kite
