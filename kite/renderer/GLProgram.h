#pragma once
// One linked GLES 2 program made of a vertex and a fragment shader, compiled
// behind the engine's prefix of built-in uniforms, with the engine's vertex
// attributes bound to fixed locations. Every uniform write goes through a
// per-location cache, so sending the value last sent costs no GL call.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"

namespace kite {

class Director;

class GLProgram : public Ref {
 public:
  // Fixed attribute locations, bound before every link.
  enum {
    VERTEX_ATTRIB_POSITION = 0,
    VERTEX_ATTRIB_COLOR,
    VERTEX_ATTRIB_TEX_COORD,
    VERTEX_ATTRIB_TEX_COORD1,
    VERTEX_ATTRIB_TEX_COORD2,
    VERTEX_ATTRIB_TEX_COORD3,
    VERTEX_ATTRIB_NORMAL,
    VERTEX_ATTRIB_MAX,
  };

  // Enabled-attribute flags: 1 << location.
  enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1u << VERTEX_ATTRIB_POSITION,
    VERTEX_ATTRIB_FLAG_COLOR = 1u << VERTEX_ATTRIB_COLOR,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1u << VERTEX_ATTRIB_TEX_COORD,
    VERTEX_ATTRIB_FLAG_NORMAL = 1u << VERTEX_ATTRIB_NORMAL,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
  };

  // Built-in uniforms, in the order of their location array.
  enum {
    UNIFORM_AMBIENT_COLOR = 0,
    UNIFORM_P_MATRIX,
    UNIFORM_MV_MATRIX,
    UNIFORM_MVP_MATRIX,
    UNIFORM_NORMAL_MATRIX,
    UNIFORM_TIME,
    UNIFORM_SIN_TIME,
    UNIFORM_COS_TIME,
    UNIFORM_RANDOM01,
    UNIFORM_SAMPLER0,
    UNIFORM_SAMPLER1,
    UNIFORM_SAMPLER2,
    UNIFORM_SAMPLER3,
    UNIFORM_MAX,
  };

  static const char* const UNIFORM_NAME_AMBIENT_COLOR;
  static const char* const UNIFORM_NAME_P_MATRIX;
  static const char* const UNIFORM_NAME_MV_MATRIX;
  static const char* const UNIFORM_NAME_MVP_MATRIX;
  static const char* const UNIFORM_NAME_NORMAL_MATRIX;
  static const char* const UNIFORM_NAME_TIME;
  static const char* const UNIFORM_NAME_SIN_TIME;
  static const char* const UNIFORM_NAME_COS_TIME;
  static const char* const UNIFORM_NAME_RANDOM01;
  static const char* const UNIFORM_NAME_SAMPLER0;
  static const char* const UNIFORM_NAME_SAMPLER1;
  static const char* const UNIFORM_NAME_SAMPLER2;
  static const char* const UNIFORM_NAME_SAMPLER3;
  static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;

  static const char* const ATTRIBUTE_NAME_POSITION;
  static const char* const ATTRIBUTE_NAME_COLOR;
  static const char* const ATTRIBUTE_NAME_TEX_COORD;
  static const char* const ATTRIBUTE_NAME_TEX_COORD1;
  static const char* const ATTRIBUTE_NAME_TEX_COORD2;
  static const char* const ATTRIBUTE_NAME_TEX_COORD3;
  static const char* const ATTRIBUTE_NAME_NORMAL;
  static const char* const ATTRIBUTE_NAME_BLEND_WEIGHT;
  static const char* const ATTRIBUTE_NAME_BLEND_INDEX;

  // The source strings every shader is compiled behind.
  static const char* const VERTEX_PRECISION;
  static const char* const FRAGMENT_PRECISION;
  static const char* const BUILTIN_UNIFORMS;

  struct Uniform {
    GLint location;
    GLint size;
    GLenum type;
    std::string name;
  };

  struct VertexAttrib {
    GLuint index;
    GLint size;
    GLenum type;
    std::string name;
  };

  GLProgram();
  ~GLProgram() override;

  // "A 1;B" becomes "#define A 1\n#define B\n"; an empty string stays empty.
  static std::string convertDefines(const std::string& compileTimeDefines);

  // Creates the program and compiles and attaches the shaders given (either
  // may be null); false, with the driver's log written, when one fails.
  bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
  bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                          const std::string& compileTimeDefines);

  // Effective at the next link.
  void bindAttribLocation(const std::string& attributeName, GLuint index) const;
  // Binds the fixed locations, links, fills the attribute and uniform tables
  // and deletes the shaders; false, with the driver's log written, when the
  // link fails.
  bool link();
  // Looks up the built-in uniforms and assigns the sampler units.
  void updateUniforms();
  void use();

  // The name logs carry, such as the key a cache stores the program under.
  void setKey(const std::string& key) { _key = key; }
  const std::string& getKey() const { return _key; }

  GLuint getProgram() const { return _program; }
  GLint getUniformLocation(const std::string& name) const;
  // Uniforms other than the built-in ones, arrays under their bare name.
  Uniform* getUniform(const std::string& name);
  VertexAttrib* getVertexAttrib(const std::string& name);
  // The tables link fills: active attributes and non-built-in uniforms by name.
  const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }
  const std::unordered_map<std::string, Uniform>& getUserUniforms() const { return _userUniforms; }
  // -1 for a built-in uniform the shaders do not use.
  GLint getBuiltInUniformLocation(int uniform) const { return _builtInUniforms[uniform]; }

  // Cached setters: a negative location or the value last sent does nothing.
  void setUniformLocationWith1i(GLint location, GLint i1);
  void setUniformLocationWith1f(GLint location, GLfloat f1);
  void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
  void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
  void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
  void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
  void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
  void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
  void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
  void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
  void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

  // Sends the built-in values the shaders use, with the top of the
  // director's model-view stack or the matrix given.
  void setUniformsForBuiltins();
  void setUniformsForBuiltins(const Mat4& modelView);

  virtual std::string getDescription() const;

 protected:
  // Stores the bytes for the location; false when they equal what was sent
  // last (or the location is negative), so no GL call is needed.
  bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);

  bool compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& convertedDefines);
  void parseVertexAttribs();
  void parseUniforms();
  // How logs name this program: its key, or its description without one.
  std::string logName() const;

  GLuint _program = 0;
  GLuint _vertShader = 0;
  GLuint _fragShader = 0;
  GLint _builtInUniforms[UNIFORM_MAX] = {};

  struct Flags {
    bool usesTime = false;
    bool usesNormal = false;
    bool usesMVP = false;
    bool usesMV = false;
    bool usesP = false;
    bool usesRandom = false;
  } _flags;

  std::unordered_map<std::string, Uniform> _userUniforms;
  std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
  // Last bytes sent per uniform location.
  std::unordered_map<GLint, std::vector<unsigned char>> _uniformValueCache;
  Director* _director = nullptr;
  std::string _key;
};

}  // namespace kite
