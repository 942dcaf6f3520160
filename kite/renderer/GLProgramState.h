#pragma once
// One user's values for the uniforms and vertex attributes of a shared
// program, applied before a draw: the program, its built-in uniforms, the
// attributes set on the state and the uniform values.
#include <cstdint>
#include <sys/types.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "renderer/GLProgram.h"

namespace kite {

class Node;
class Texture2D;

// The value of one non-built-in uniform: a value, a pointer to floats the
// caller keeps alive, or a callback.
class UniformValue {
 public:
  using Callback = std::function<void(GLProgram*, GLProgram::Uniform*)>;

  UniformValue() = default;
  UniformValue(GLProgram::Uniform* uniform, GLProgram* program) : _uniform(uniform), _glprogram(program) {}

  // Sends the value with the program's cached setter for the uniform's type;
  // types without a setter are not sent.
  void apply();

  void setInt(GLint value);
  void setFloat(GLfloat value);
  void setVec2(const Vec2& value);
  void setVec3(const Vec3& value);
  void setVec4(const Vec4& value);
  void setMat4(const Mat4& value);
  void setTexture(GLuint textureId, GLuint textureUnit);
  void setFloatv(GLsizei count, const GLfloat* pointer);
  void setVec3v(GLsizei count, const Vec3* pointer);
  void setVec4v(GLsizei count, const Vec4* pointer);
  void setCallback(Callback callback);

  GLProgram::Uniform* getUniform() const { return _uniform; }

 private:
  friend class GLProgramState;

  enum class Kind : int32_t { VALUE = 0, POINTER = 1, CALLBACK = 2 };

  GLProgram::Uniform* _uniform = nullptr;  // the program's record
  GLProgram* _glprogram = nullptr;
  Kind _kind = Kind::VALUE;
  // The largest member first, so that the initialiser zeroes every byte.
  union {
    GLfloat matrixValue[16];
    GLint intValue;
    GLfloat floatValue;
    GLfloat v2Value[2];
    GLfloat v3Value[3];
    GLfloat v4Value[4];
    struct {
      GLuint textureId;
      GLuint textureUnit;
    } tex;
    struct {
      const GLfloat* pointer;
      GLsizei size;
    } floatv;
  } _value = {};
  Callback _callback;
};

// The value of one vertex attribute; applied only once it is enabled.
class VertexAttribValue {
 public:
  using Callback = std::function<void(GLProgram::VertexAttrib*)>;

  VertexAttribValue() = default;
  explicit VertexAttribValue(GLProgram::VertexAttrib* attribute) : _vertexAttrib(attribute) {}

  void apply();
  void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer);
  void setCallback(Callback callback);

  bool isEnabled() const { return _enabled; }
  GLProgram::VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }

 private:
  friend class GLProgramState;

  GLProgram::VertexAttrib* _vertexAttrib = nullptr;  // the program's record
  bool _useCallback = false;
  bool _enabled = false;
  struct {
    GLint size;
    GLenum type;
    GLboolean normalized;
    GLsizei stride;
    GLvoid* pointer;
  } _pointer = {};
  Callback _callback;
};

class GLProgramState : public Ref {
 public:
  // Resolves "auto-binding" uniforms against the node a state draws for.
  // A resolver joins the process-wide list while it lives.
  class AutoBindingResolver {
   public:
    virtual ~AutoBindingResolver();
    // True when the resolver handled the binding.
    virtual bool resolveAutoBinding(GLProgramState* state, Node* node, const std::string& uniformName,
                                    const std::string& autoBinding) = 0;

   protected:
    AutoBindingResolver();
  };

  // A new state of its own on the program; null for a null program.
  static GLProgramState* create(GLProgram* program);
  // The shared state of the program stored under the key in the program
  // cache; null when the cache has no such program.
  static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
  // The shared state of the program, from the state cache.
  static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

  // A new state on the same program with copies of every value; bound to no
  // node.
  GLProgramState* clone() const;

  void apply(const Mat4& modelView);
  void applyGLProgram(const Mat4& modelView);
  // Enables (when applyAttribFlags) and points the attributes set on the
  // state; nothing when none was set.
  void applyAttributes(bool applyAttribFlags = true);
  void applyUniforms();

  GLProgram* getGLProgram() const { return _glprogram; }
  uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
  ssize_t getUniformCount() const { return static_cast<ssize_t>(_uniforms.size()); }
  ssize_t getVertexAttribCount() const { return static_cast<ssize_t>(_attributes.size()); }

  // Null for a name the program does not have.
  UniformValue* getUniformValue(const std::string& name);
  VertexAttribValue* getVertexAttribValue(const std::string& name);

  // A name the program does not have is ignored.
  void setUniformFloat(const std::string& name, float value);
  void setUniformFloatv(const std::string& name, ssize_t count, const float* pointer);
  void setUniformVec3(const std::string& name, const Vec3& value);
  void setUniformVec4(const std::string& name, const Vec4& value);
  void setUniformVec3v(const std::string& name, ssize_t count, const Vec3* pointer);
  void setUniformVec4v(const std::string& name, ssize_t count, const Vec4* pointer);
  void setUniformMat4(const std::string& name, const Mat4& value);
  void setUniformTexture(const std::string& name, Texture2D* texture);
  // The first sampler set by name gets unit 4 (units 0 to 3 are the built-in
  // samplers), each further name the next unit; a name keeps its unit.
  void setUniformTexture(const std::string& name, GLuint textureId);
  void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                              GLsizei stride, GLvoid* pointer);

  // Remembers the node (not retained) and resolves the auto-bindings for it.
  void setNodeBinding(Node* node);
  Node* getNodeBinding() const { return _nodeBinding; }
  // Names the binding a resolver fills the uniform from.
  void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);

  // The unit a sampler name holds; -1 when it has none.
  int getTextureUnit(const std::string& name) const;

 protected:
  friend class GLProgramStateCache;

  GLProgramState() = default;
  ~GLProgramState() override;

  bool init(GLProgram* program);
  // Links the value tables to the program's tables; runs once, on first use.
  void updateUniformsAndAttributes();
  void resolveAutoBindings(const std::string& uniformName, const std::string& autoBinding);

  bool _uniformAttributeValueDirty = true;
  std::unordered_map<std::string, GLint> _uniformsByName;
  std::unordered_map<GLint, UniformValue> _uniforms;
  std::unordered_map<std::string, VertexAttribValue> _attributes;
  std::unordered_map<std::string, int> _boundTextureUnits;
  int _textureUnitIndex = 4;
  uint32_t _vertexAttribsFlags = 0;
  GLProgram* _glprogram = nullptr;  // retained
  Node* _nodeBinding = nullptr;     // not retained
  std::unordered_map<std::string, std::string> _autoBindings;

  static std::vector<AutoBindingResolver*>& autoBindingResolvers();
};

}  // namespace kite
