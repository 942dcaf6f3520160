/*
 * Compiles, links and feeds uniforms to one GL shader program. initWithByteArrays compiles each
 * given stage behind a prelude and attaches it. link binds the fixed attribute locations, links
 * the program, records the active attributes and user uniforms, and deletes the shaders.
 * updateUniforms then looks up the built-in uniform locations and assigns the sampler units, so it
 * belongs after a successful link. Every uniform setter passes through a per-location byte cache
 * that skips the GL call when the value is unchanged, and setUniformsForBuiltins derives the
 * matrices, time and random values from the director.
 */
#include "renderer/GLProgram.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Director.h"
#include "base/Log.h"
#include "renderer/GLStateCache.h"

namespace kite {

const char* const GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "KT_AmbientColor";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "KT_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "KT_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "KT_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "KT_NormalMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "KT_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "KT_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "KT_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "KT_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "KT_Texture0";
const char* const GLProgram::UNIFORM_NAME_SAMPLER1 = "KT_Texture1";
const char* const GLProgram::UNIFORM_NAME_SAMPLER2 = "KT_Texture2";
const char* const GLProgram::UNIFORM_NAME_SAMPLER3 = "KT_Texture3";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "KT_alpha_value";

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";

const char* const GLProgram::VERTEX_PRECISION = "precision highp float;\n precision highp int;\n";
const char* const GLProgram::FRAGMENT_PRECISION = "precision mediump float;\n precision mediump int;\n";
// Injected ahead of every shader's own source, so shaders can use these names without declaring
// them; the last line marks where the prelude ends.
const char* const GLProgram::BUILTIN_UNIFORMS =
    "uniform mat4 KT_PMatrix;\n"
    "uniform mat4 KT_MVMatrix;\n"
    "uniform mat4 KT_MVPMatrix;\n"
    "uniform mat3 KT_NormalMatrix;\n"
    "uniform vec4 KT_Time;\n"
    "uniform vec4 KT_SinTime;\n"
    "uniform vec4 KT_CosTime;\n"
    "uniform vec4 KT_Random01;\n"
    "uniform sampler2D KT_Texture0;\n"
    "uniform sampler2D KT_Texture1;\n"
    "uniform sampler2D KT_Texture2;\n"
    "uniform sampler2D KT_Texture3;\n"
    "//KT INCLUDES END\n\n";

namespace gl_program_detail {

// In the order of the built-in uniform enum.
const char* const kBuiltInUniformNames[GLProgram::UNIFORM_MAX] = {
    GLProgram::UNIFORM_NAME_AMBIENT_COLOR, GLProgram::UNIFORM_NAME_P_MATRIX,
    GLProgram::UNIFORM_NAME_MV_MATRIX,     GLProgram::UNIFORM_NAME_MVP_MATRIX,
    GLProgram::UNIFORM_NAME_NORMAL_MATRIX, GLProgram::UNIFORM_NAME_TIME,
    GLProgram::UNIFORM_NAME_SIN_TIME,      GLProgram::UNIFORM_NAME_COS_TIME,
    GLProgram::UNIFORM_NAME_RANDOM01,      GLProgram::UNIFORM_NAME_SAMPLER0,
    GLProgram::UNIFORM_NAME_SAMPLER1,      GLProgram::UNIFORM_NAME_SAMPLER2,
    GLProgram::UNIFORM_NAME_SAMPLER3,
};

// In the order of the fixed attribute locations.
const char* const kFixedAttributeNames[GLProgram::VERTEX_ATTRIB_MAX] = {
    GLProgram::ATTRIBUTE_NAME_POSITION,   GLProgram::ATTRIBUTE_NAME_COLOR,
    GLProgram::ATTRIBUTE_NAME_TEX_COORD,  GLProgram::ATTRIBUTE_NAME_TEX_COORD1,
    GLProgram::ATTRIBUTE_NAME_TEX_COORD2, GLProgram::ATTRIBUTE_NAME_TEX_COORD3,
    GLProgram::ATTRIBUTE_NAME_NORMAL,
};

// The driver's message about a shader or a program, without trailing blanks.
template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
  GLint length = 0;
  getLength(object, GL_INFO_LOG_LENGTH, &length);
  // A zero length means the driver has no log; the placeholder keeps the log message readable.
  if (length <= 0) return "(the driver gave no log)";
  std::string text(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  getLog(object, length, &written, &text[0]);
  // Trimmed to the characters the driver actually wrote, which leaves out its terminating null.
  text.resize(static_cast<size_t>(written));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace gl_program_detail

// The director is cached once; the built-in uniform setters read its matrices and timing from it.
GLProgram::GLProgram() : _director(Director::getInstance()) {}

GLProgram::~GLProgram() {
  // Any shaders still held here were compiled but never reached link, since link deletes them.
  if (_vertShader != 0) gl.DeleteShader(_vertShader);
  if (_fragShader != 0) gl.DeleteShader(_fragShader);
  if (_program != 0) GL::deleteProgram(_program);
}

std::string GLProgram::convertDefines(const std::string& compileTimeDefines) {
  // Empty defines give an empty string, which compileShader still passes as one empty source
  // piece.
  if (compileTimeDefines.empty()) return std::string();
  // Example: "A 1;B" becomes "#define A 1\n#define B\n".
  std::string converted = "#define ";
  for (char c : compileTimeDefines) {
    if (c == ';') {
      converted += "\n#define ";
    } else {
      converted += c;
    }
  }
  converted += '\n';
  return converted;
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
  return initWithByteArrays(vShaderByteArray, fShaderByteArray, std::string());
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                   const std::string& compileTimeDefines) {
  // The program is created even when a stage fails below; the destructor deletes it.
  _program = gl.CreateProgram();
  const std::string defines = convertDefines(compileTimeDefines);

  // Zero marks a stage as absent, and the attach, link and destructor steps test for that.
  _vertShader = 0;
  _fragShader = 0;
  // A null source skips that stage entirely; a stage that fails to compile ends init with false
  // before anything is attached.
  if (vShaderByteArray != nullptr &&
      !compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray, defines)) {
    return false;
  }
  if (fShaderByteArray != nullptr &&
      !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, defines)) {
    return false;
  }

  if (_vertShader != 0) gl.AttachShader(_program, _vertShader);
  if (_fragShader != 0) gl.AttachShader(_program, _fragShader);

  // The cached values belong to whatever was uploaded before, so they are dropped and the next
  // setters upload for real.
  _uniformValueCache.clear();
  return true;
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source,
                              const std::string& convertedDefines) {
  if (source == nullptr) return false;

  // Four null-terminated pieces are compiled as one text in this order: precision, built-in
  // declarations, defines, then the caller's source.
  const GLchar* sources[] = {
      type == GL_VERTEX_SHADER ? VERTEX_PRECISION : FRAGMENT_PRECISION,
      BUILTIN_UNIFORMS,
      convertedDefines.c_str(),
      source,
  };
  *shader = gl.CreateShader(type);
  gl.ShaderSource(*shader, 4, sources, nullptr);
  gl.CompileShader(*shader);

  GLint status = 0;
  gl.GetShaderiv(*shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) {
    // The caller goes on to link regardless; say why this program will not work.
    log("GLProgram %s: the %s shader failed to compile:\n%s", logName().c_str(),
        type == GL_VERTEX_SHADER ? "vertex" : "fragment",
        gl_program_detail::infoLog(*shader, gl.GetShaderiv, gl.GetShaderInfoLog).c_str());
    return false;
  }
  return true;
}

void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const {
  gl.BindAttribLocation(_program, index, attributeName.c_str());
}

bool GLProgram::link() {
  // Fixed names get fixed locations before linking, so a_position always sits at
  // VERTEX_ATTRIB_POSITION; GL accepts bindings for names a shader does not declare.
  for (GLuint location = 0; location < VERTEX_ATTRIB_MAX; ++location) {
    gl.BindAttribLocation(_program, location, gl_program_detail::kFixedAttributeNames[location]);
  }
  gl.LinkProgram(_program);

  GLint status = 0;
  gl.GetProgramiv(_program, GL_LINK_STATUS, &status);
  const bool linked = status == GL_TRUE;
  if (linked) {
    // Active attributes and uniforms can only be queried from a linked program.
    parseVertexAttribs();
    parseUniforms();
  } else {
    log("GLProgram %s: linking failed:\n%s", logName().c_str(),
        gl_program_detail::infoLog(_program, gl.GetProgramiv, gl.GetProgramInfoLog).c_str());
  }

  // The shaders are deleted whether or not linking worked, so relinking requires compiling the
  // sources again.
  if (_vertShader != 0) gl.DeleteShader(_vertShader);
  if (_fragShader != 0) gl.DeleteShader(_fragShader);
  _vertShader = 0;
  _fragShader = 0;
  return linked;
}

void GLProgram::parseVertexAttribs() {
  GLint activeAttributes = 0;
  gl.GetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
  if (activeAttributes <= 0) return;
  GLint maxLength = 0;
  gl.GetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
  if (maxLength <= 0) return;

  // The extra byte leaves room for the terminator written below, even when the driver fills all
  // maxLength bytes.
  std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1);
  for (GLint i = 0; i < activeAttributes; ++i) {
    VertexAttrib attribute{};
    gl.GetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, nullptr, &attribute.size, &attribute.type,
                       name.data());
    name[static_cast<size_t>(maxLength)] = '\0';
    attribute.name = name.data();
    // The location is read back from GL, so for the fixed names it matches the bindings made in
    // link.
    attribute.index = static_cast<GLuint>(gl.GetAttribLocation(_program, name.data()));
    // Keyed by name, so a repeated name overwrites the earlier entry.
    _vertexAttribs[attribute.name] = attribute;
  }
}

void GLProgram::parseUniforms() {
  GLint activeUniforms = 0;
  gl.GetProgramiv(_program, GL_ACTIVE_UNIFORMS, &activeUniforms);
  if (activeUniforms <= 0) return;
  GLint maxLength = 0;
  gl.GetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  if (maxLength <= 0) return;

  std::vector<GLchar> name(static_cast<size_t>(maxLength) + 1);
  for (GLint i = 0; i < activeUniforms; ++i) {
    Uniform uniform{};
    gl.GetActiveUniform(_program, static_cast<GLuint>(i), maxLength, nullptr, &uniform.size, &uniform.type,
                        name.data());
    name[static_cast<size_t>(maxLength)] = '\0';
    // The KT_ built-ins are left to updateUniforms and never enter the user uniform map.
    if (std::strncmp(name.data(), "KT_", 3) == 0) continue;

    uniform.name = name.data();
    // Arrays are reported as "name[0]" and stored under the bare name.
    if (maxLength > 3) {
      // Example: "u_lights[0]" is stored as "u_lights"; a name without a bracket is kept whole.
      const size_t bracket = uniform.name.rfind('[');
      if (bracket != std::string::npos) uniform.name.erase(bracket);
    }
    // The location is looked up by the bare name, which GL resolves to the array's first element.
    uniform.location = gl.GetUniformLocation(_program, uniform.name.c_str());
    _userUniforms[uniform.name] = uniform;
  }
}

void GLProgram::updateUniforms() {
  // A name the program lacks gives -1, and the flags below turn that into skipped work in
  // setUniformsForBuiltins.
  for (int i = 0; i < UNIFORM_MAX; ++i) {
    _builtInUniforms[i] = gl.GetUniformLocation(_program, gl_program_detail::kBuiltInUniformNames[i]);
  }

  _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
  _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
  _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
  _flags.usesNormal = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
  _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                    _builtInUniforms[UNIFORM_COS_TIME] != -1;
  _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;

  // Sampler values are set on the current program, so this program is bound first.
  use();

  // KT_Texture0..3 get texture units 0..3; the value cache keeps later calls from sending them
  // again.
  for (int unit = 0; unit < 4; ++unit) {
    const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
    if (location != -1) setUniformLocationWith1i(location, unit);
  }
}

void GLProgram::use() { GL::useProgram(_program); }

GLint GLProgram::getUniformLocation(const std::string& name) const {
  return gl.GetUniformLocation(_program, name.c_str());
}

// Null for unknown names and for KT_ built-ins, which parseUniforms skips.
GLProgram::Uniform* GLProgram::getUniform(const std::string& name) {
  auto found = _userUniforms.find(name);
  return found != _userUniforms.end() ? &found->second : nullptr;
}

GLProgram::VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
  auto found = _vertexAttribs.find(name);
  return found != _vertexAttribs.end() ? &found->second : nullptr;
}

// Returns whether the caller must upload; a negative location never uploads. Example: the first
// vec4 at location 5 stores 16 bytes and returns true, and the same 16 bytes the next time compare
// equal and return false.
bool GLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes) {
  if (location < 0) return false;
  const auto* begin = static_cast<const unsigned char*>(data);

  auto found = _uniformValueCache.find(location);
  if (found == _uniformValueCache.end()) {
    _uniformValueCache.emplace(location, std::vector<unsigned char>(begin, begin + bytes));
    return true;
  }
  std::vector<unsigned char>& stored = found->second;
  // When the stored value is longer, only its first bytes are compared: 32 stored bytes from two
  // vec4s followed by one vec4 that matches the first 16 count as unchanged.
  if (stored.size() >= bytes && std::memcmp(stored.data(), data, bytes) == 0) return false;
  // A larger value grows the buffer; a smaller one overwrites its start.
  if (stored.size() < bytes) stored.resize(bytes);
  std::memcpy(stored.data(), data, bytes);
  return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
  if (updateUniformLocation(location, &i1, sizeof(i1))) gl.Uniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
  if (updateUniformLocation(location, &f1, sizeof(f1))) gl.Uniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
  const GLfloat floats[2] = {f1, f2};
  if (updateUniformLocation(location, floats, sizeof(floats))) gl.Uniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
  const GLfloat floats[3] = {f1, f2, f3};
  if (updateUniformLocation(location, floats, sizeof(floats))) gl.Uniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
  const GLfloat floats[4] = {f1, f2, f3, f4};
  if (updateUniformLocation(location, floats, sizeof(floats))) gl.Uniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
  // The cache compares 4 bytes per float, so 3 floats are compared as 12 bytes.
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * numberOfArrays)) {
    gl.Uniform1fv(location, static_cast<GLsizei>(numberOfArrays), floats);
  }
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays)) {
    gl.Uniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
  }
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays)) {
    gl.Uniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
  }
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays) {
  // Example: two vec4 values occupy 32 bytes of the cache entry.
  if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays)) {
    gl.Uniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
  }
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices) {
  if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 9 * numberOfMatrices)) {
    // Not transposed; the array is passed to GL in the order Mat4 stores it.
    gl.UniformMatrix3fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
  }
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices) {
  // One matrix is 64 bytes in the cache.
  if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices)) {
    gl.UniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
  }
}

void GLProgram::setUniformsForBuiltins() {
  // Uses whatever model-view matrix is currently on top of the director's stack.
  setUniformsForBuiltins(_director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
  // The projection always comes from the director; only the model-view can be passed in.
  const Mat4& projection = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

  if (_flags.usesP) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
  if (_flags.usesMV) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
  if (_flags.usesMVP) {
    // Projection times model-view, so a vertex is transformed by the model-view first.
    Mat4 modelViewProjection = projection;
    modelViewProjection.multiply(modelView);
    setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m, 1);
  }
  if (_flags.usesNormal) {
    Mat4 normal = modelView;
    // Dropping the translation and then taking the inverse transpose of what remains keeps normals
    // perpendicular to surfaces under non-uniform scaling.
    normal.m[12] = normal.m[13] = normal.m[14] = 0.0f;
    normal.inverse();
    normal.transpose();
    // Elements 0-2, 4-6 and 8-10 are the first three entries of the first three columns, which
    // form the upper-left 3x3.
    const GLfloat normalMatrix[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                                     normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
    setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], normalMatrix, 1);
  }
  if (_flags.usesTime) {
    // Time is frames times interval; for example, 120 frames at 1/60 s gives 2 s, and KT_Time
    // becomes (0.2, 2, 4, 8).
    const float time = static_cast<float>(_director->getTotalFrames() * _director->getAnimationInterval());
    setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time + time, time * 4.0f);
    // x, y and z carry time/8, time/4 and time/2; only w is the sine (or, below, the cosine) of
    // time itself.
    setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time * 0.125f, time * 0.25f, time * 0.5f,
                             std::sin(time));
    setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time * 0.125f, time * 0.25f, time * 0.5f,
                             std::cos(time));
  }
  if (_flags.usesRandom) {
    // Scales each rand() result by 2^-31, so where RAND_MAX is 2^31-1 every component falls in [0,
    // 1).
    constexpr float kScale = 1.0f / 2147483648.0f;  // 2^-31
    setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], static_cast<float>(std::rand()) * kScale,
                             static_cast<float>(std::rand()) * kScale, static_cast<float>(std::rand()) * kScale,
                             static_cast<float>(std::rand()) * kScale);
  }
}

std::string GLProgram::getDescription() const {
  char text[128];
  // %08zX prints the object's address in hex, padded to at least 8 digits; snprintf truncates
  // anything past 128 bytes.
  std::snprintf(text, sizeof(text), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertShader),
                static_cast<int>(_fragShader));
  return text;
}

// Used in the compile and link log messages: the quoted key when one is set, otherwise the address
// description.
std::string GLProgram::logName() const { return _key.empty() ? getDescription() : "\"" + _key + "\""; }

}  // namespace kite
