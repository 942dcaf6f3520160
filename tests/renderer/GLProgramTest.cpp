/*
 * Tests GLProgram through its life: compiling behind a prefix of precision lines, the built-in
 * uniform declarations and the defines; linking with fixed attribute locations; filling the user
 * uniform and attribute tables; assigning sampler units; and skipping each glUniform call whose
 * value matches the last one sent. Further tests cover the built-in matrices and clock values
 * taken from the Director, and the log written when compiling or linking fails. build() runs the
 * three steps in the order each creator does, init, link, then updateUniforms, while tests that
 * watch one step run them by hand. InspectableProgram only exposes the protected shader names, and
 * every program made is released in TearDown.
 */
#include "renderer/GLProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/Director.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"

namespace gl_program_test {

using kite::gl;
using kite::GLProgram;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

// Attributes declared out of their fixed order; user uniforms, an array, the
// alpha-test value and two samplers.
const char* const kVertex = R"(
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_position;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  v_color = a_color;
  v_texCoord = a_texCoord;
  gl_Position = KT_MVPMatrix * a_position;
}
)";

// KT_Texture0, KT_Texture1 and KT_MVPMatrix are used but not declared in these sources; the
// declarations come from GLProgram::BUILTIN_UNIFORMS, which compiling puts in front of them.
const char* const kFragment = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec4 u_color;
uniform float u_weights[3];
uniform float KT_alpha_value;
void main() {
  vec4 t = texture2D(KT_Texture0, v_texCoord) + texture2D(KT_Texture1, v_texCoord);
  if (t.a <= KT_alpha_value) discard;
  gl_FragColor = t * v_color * u_color * (u_weights[0] + u_weights[1] + u_weights[2]);
}
)";

// Exposes what the engine keeps to itself.
class InspectableProgram : public GLProgram {
 public:
  // Zero once the program is linked, as the first test checks.
  GLuint vertexShader() const { return _vertShader; }
  GLuint fragmentShader() const { return _fragShader; }
};

class GLProgramTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite::GL::invalidateStateCache();
  }

  void TearDown() override {
    for (GLProgram* program : _programs) program->release();
  }

  // Built the way every creator builds a program.
  InspectableProgram* build(const char* vertex, const char* fragment, const std::string& defines = "") {
    // Recorded before the checks so a program that fails to build is still released.
    auto* program = new InspectableProgram();
    _programs.push_back(program);
    EXPECT_TRUE(program->initWithByteArrays(vertex, fragment, defines));
    EXPECT_TRUE(program->link());
    // Sets the sampler uniforms to their units; without it both samplers stay on unit 0.
    program->updateUniforms();
    return program;
  }

  std::vector<GLProgram*> _programs;
};

// Returns the source GL really compiled, prefix included.
std::string shaderSource(GLuint shader) {
  GLint length = 0;
  gl.GetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
  // The length GL reports counts the terminating null, so the string is trimmed to the characters
  // written.
  std::string text(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  gl.GetShaderSource(shader, length, &written, &text[0]);
  text.resize(static_cast<size_t>(written));
  return text;
}

TEST_F(GLProgramTest, LinkBindsFixedLocationsAndFillsTheTables) {
  GLProgram* program = build(kVertex, kFragment);

  ASSERT_NE(program->getVertexAttrib("a_position"), nullptr);
  // The fixed locations win over declaration order: a_position at 0, a_color at 1, a_texCoord at
  // 2.
  EXPECT_EQ(program->getVertexAttrib("a_position")->index, 0u);
  EXPECT_EQ(program->getVertexAttrib("a_color")->index, 1u);
  EXPECT_EQ(program->getVertexAttrib("a_texCoord")->index, 2u);
  EXPECT_EQ(program->getVertexAttrib("a_normal"), nullptr);

  ASSERT_NE(program->getUniform("u_color"), nullptr);
  EXPECT_EQ(program->getUniform("u_color")->type, static_cast<GLenum>(GL_FLOAT_VEC4));
  EXPECT_EQ(program->getUniform("u_color")->location, program->getUniformLocation("u_color"));
  // Arrays live under their bare name.
  ASSERT_NE(program->getUniform("u_weights"), nullptr);
  // GL names an array "u_weights[0]", but the table keeps it under the bare name with its element
  // count.
  EXPECT_EQ(program->getUniform("u_weights")->size, 3);
  EXPECT_EQ(program->getUniform("u_weights[0]"), nullptr);
  // Engine uniforms are not user uniforms.
  EXPECT_EQ(program->getUniform("KT_alpha_value"), nullptr);
  EXPECT_EQ(program->getUniform("KT_MVPMatrix"), nullptr);

  EXPECT_NE(program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
  // A built-in the shaders never use keeps location -1.
  EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_P_MATRIX), -1);
  // The shaders are gone once linked.
  EXPECT_EQ(static_cast<InspectableProgram*>(program)->vertexShader(), 0u);
}

TEST_F(GLProgramTest, SamplerUnitsAreAssignedOnceAfterLinking) {
  auto* program = new InspectableProgram();
  _programs.push_back(program);
  ASSERT_TRUE(program->initWithByteArrays(kVertex, kFragment));
  // Unlike build(), updateUniforms is left out here so the recorder can watch it alone.
  ASSERT_TRUE(program->link());

  GLCallRecorder recorder;
  program->updateUniforms();
  EXPECT_EQ(recorder.count(GLCall::UseProgram), 1);
  // One UseProgram, then one Uniform1i for each of the two samplers.
  EXPECT_EQ(recorder.count(GLCall::Uniform1i), 2);

  GLint unit = -1;
  gl.GetUniformiv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER1), &unit);
  EXPECT_EQ(unit, 1);

  // Assigning the same units again is free.
  recorder.clear();
  // Unit 1 matches what updateUniforms sent, so no call is made.
  program->setUniformLocationWith1i(program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER1), 1);
  EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(GLProgramTest, UniformValueReachesGLOnlyWhenItDiffersFromTheLastSent) {
  GLProgram* program = build(kVertex, kFragment);
  const GLint color = program->getUniformLocation("u_color");
  const GLint weights = program->getUniformLocation("u_weights");
  GLCallRecorder recorder;

  program->setUniformLocationWith4f(color, 1, 0.5f, 0.25f, 1);
  program->setUniformLocationWith4f(color, 1, 0.5f, 0.25f, 1);
  // The repeated call carries the same four values and is dropped.
  EXPECT_EQ(recorder.count(GLCall::Uniform4f), 1);
  program->setUniformLocationWith4f(color, 1, 0.5f, 0.25f, 0);
  EXPECT_EQ(recorder.count(GLCall::Uniform4f), 2);

  // A negative location is nobody's uniform.
  recorder.clear();
  // Location -1 is skipped before any compare or GL call, for every setter type.
  program->setUniformLocationWith4f(-1, 1, 2, 3, 4);
  program->setUniformLocationWith1i(-1, 7);
  EXPECT_EQ(recorder.total(), 0u);

  // Arrays compare the bytes sent: a shorter equal prefix is already in GL.
  const GLfloat three[3] = {1, 2, 3};
  const GLfloat first[1] = {1};
  const GLfloat other[1] = {9};
  struct Step {
    const GLfloat* values;
    unsigned int count;
    bool sent;
  };
  // Traced: the first three are sent; the repeat matches; {1} equals the first stored float; {9}
  // differs and overwrites it; then {1, 2, 3} differs from the stored 9 and is sent again.
  const Step steps[] = {
      {three, 3, true}, {three, 3, false}, {first, 1, false}, {other, 1, true}, {three, 3, true},
  };
  for (const Step& step : steps) {
    recorder.clear();
    program->setUniformLocationWith1fv(weights, step.values, step.count);
    EXPECT_EQ(recorder.count(GLCall::Uniform1fv), step.sent ? 1 : 0) << "count " << step.count;
  }
  GLfloat inGL = 0;
  gl.GetUniformfv(program->getProgram(), weights, &inGL);
  // The last send leaves 1 in element 0.
  EXPECT_EQ(inGL, 1.0f);
}

TEST_F(GLProgramTest, ShadersAreCompiledBehindThePrefixAndTheDefines) {
  auto* program = new InspectableProgram();
  _programs.push_back(program);
  // Defines come as one string with entries split by semicolons.
  ASSERT_TRUE(program->initWithByteArrays(kVertex, kFragment, "KITE_A 1;KITE_B"));

  const std::string defines = "#define KITE_A 1\n#define KITE_B\n";
  // The vertex shader gets high precision and the fragment shader medium, each followed by the
  // built-in declarations and the define lines ahead of the source.
  EXPECT_EQ(shaderSource(program->vertexShader()),
            std::string("precision highp float;\n precision highp int;\n") + GLProgram::BUILTIN_UNIFORMS + defines +
                kVertex);
  EXPECT_EQ(shaderSource(program->fragmentShader()),
            std::string("precision mediump float;\n precision mediump int;\n") + GLProgram::BUILTIN_UNIFORMS +
                defines + kFragment);
  EXPECT_TRUE(program->link());
}

TEST_F(GLProgramTest, DefinesBecomeOneLineEach) {
  EXPECT_EQ(GLProgram::convertDefines(""), "");
  EXPECT_EQ(GLProgram::convertDefines("A 1;B"), "#define A 1\n#define B\n");
  // A trailing semicolon leaves an empty entry, which still becomes a define line with no name.
  EXPECT_EQ(GLProgram::convertDefines("A;B;"), "#define A\n#define B\n#define \n");
}

TEST_F(GLProgramTest, BuiltinsAreSentOnlyWhenTheShadersUseThem) {
  const char* plainVertex = "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n";
  const char* plainFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  GLProgram* plain = build(plainVertex, plainFragment);
  // Made current before the recorder starts so the UseProgram call is not counted.
  plain->use();
  GLCallRecorder recorder;
  plain->setUniformsForBuiltins(kite::Mat4::IDENTITY);
  plain->setUniformsForBuiltins();
  // Neither overload sends anything, since these shaders use no built-in uniform.
  EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(GLProgramTest, BuiltinsCarryTheDirectorsMatricesAndClock) {
  const char* vertex = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
varying vec4 v_shade;
void main() {
  v_shade = vec4(KT_NormalMatrix * a_normal, 1.0) * KT_SinTime;
  gl_Position = KT_MVPMatrix * a_position;
}
)";
  const char* fragment = "varying vec4 v_shade;\nvoid main() { gl_FragColor = v_shade; }\n";
  GLProgram* program = build(vertex, fragment);
  const GLuint name = program->getProgram();

  kite::Director* director = kite::Director::getInstance();
  kite::Mat4 projection;
  kite::Mat4::createOrthographic(200, 100, -1, 1, &projection);
  director->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
  // Drawing a few frames moves the Director's clock off zero so the time uniforms carry values
  // that can be checked.
  for (int frame = 0; frame < 3; ++frame) director->drawScene();
  const float time = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
  ASSERT_GT(time, 0.0f);

  kite::Mat4 modelView;
  kite::Mat4::createRotationZ(0.5f, &modelView);
  modelView.m[12] = 30;
  modelView.m[13] = -4;
  modelView.m[14] = 2;
  kite::Mat4 scaled;
  kite::Mat4::createScale(2, 2, 2, &scaled);
  // The model-view is a rotation about Z with a translation, then a uniform scale by 2.
  modelView.multiply(scaled);

  program->use();
  GLCallRecorder recorder;
  program->setUniformsForBuiltins(modelView);
  // KT_Time and KT_CosTime are not used: only the sine reaches GL.
  EXPECT_EQ(recorder.count(GLCall::Uniform4f), 1);
  // One call each for the three used built-ins: KT_SinTime, KT_MVPMatrix and KT_NormalMatrix.
  EXPECT_EQ(recorder.count(GLCall::UniformMatrix4fv), 1);
  EXPECT_EQ(recorder.count(GLCall::UniformMatrix3fv), 1);

  GLfloat mvp[16];
  gl.GetUniformfv(name, program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), mvp);
  // The MVP sent is the loaded projection times the model-view passed in.
  const kite::Mat4 expected = projection * modelView;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mvp[i], expected.m[i]) << i;

  // The inverse transpose of a uniform scale by 2 and a rotation: the
  // rotation scaled by one half.
  GLfloat normal[9];
  gl.GetUniformfv(name, program->getBuiltInUniformLocation(GLProgram::UNIFORM_NORMAL_MATRIX), normal);
  const float c = std::cos(0.5f) * 0.5f;
  const float s = std::sin(0.5f) * 0.5f;
  const float expectedNormal[9] = {c, s, 0, -s, c, 0, 0, 0, 0.5f};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(normal[i], expectedNormal[i], 1e-6f) << i;

  GLfloat sinTime[4];
  gl.GetUniformfv(name, program->getBuiltInUniformLocation(GLProgram::UNIFORM_SIN_TIME), sinTime);
  // The test expects the first three components to be the time divided by 8, 4 and 2, and the
  // fourth the sine of the time.
  EXPECT_FLOAT_EQ(sinTime[0], time * 0.125f);
  EXPECT_FLOAT_EQ(sinTime[1], time * 0.25f);
  EXPECT_FLOAT_EQ(sinTime[2], time * 0.5f);
  EXPECT_FLOAT_EQ(sinTime[3], std::sin(time));

  // Nothing changed: nothing is sent.
  recorder.clear();
  program->setUniformsForBuiltins(modelView);
  // The same model-view and an unchanged clock mean every built-in matches what was last sent.
  EXPECT_EQ(recorder.total(), 0u);

  // Put the projection back to identity, which later tests draw with.
  director->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

TEST_F(GLProgramTest, BrokenShaderFailsAndLogsTheDriverMessageWithTheKey) {
  const char* broken = "void main() { gl_FragColor = undefinedThing; }\n";
  auto* program = new InspectableProgram();
  _programs.push_back(program);
  // The key names the program in the log lines checked below.
  program->setKey("TestBrokenShader");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(program->initWithByteArrays(kVertex, broken));
  const std::string compileLog = testing::internal::GetCapturedStdout();
  // The log quotes the key and includes the driver's own compile message, which names the
  // undefined identifier.
  EXPECT_NE(compileLog.find("\"TestBrokenShader\""), std::string::npos) << compileLog;
  EXPECT_NE(compileLog.find("fragment shader failed to compile"), std::string::npos) << compileLog;
  EXPECT_NE(compileLog.find("undefinedThing"), std::string::npos) << "the driver's own message: " << compileLog;

  // Its creator links it anyway: that fails too, and says so.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(program->link());
  const std::string linkLog = testing::internal::GetCapturedStdout();
  EXPECT_NE(linkLog.find("\"TestBrokenShader\": linking failed"), std::string::npos) << linkLog;

  // After the failed link no built-in has a location and no attribute is listed, so
  // setUniformsForBuiltins sends nothing.
  program->updateUniforms();
  EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
  EXPECT_EQ(program->getVertexAttrib("a_position"), nullptr);
  GLCallRecorder recorder;
  program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
  EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(GLProgramTest, ShadersThatDoNotLinkFailTheLink) {
  // Each compiles alone; the fragment reads a varying the vertex never writes.
  const char* vertex = "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n";
  const char* fragment = "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n";
  auto* program = new InspectableProgram();
  _programs.push_back(program);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(program->initWithByteArrays(vertex, fragment));
  EXPECT_FALSE(program->link());
  const std::string linkLog = testing::internal::GetCapturedStdout();
  // Without a key the program is named by its description.
  EXPECT_NE(linkLog.find("<GLProgram = "), std::string::npos) << linkLog;
  // The driver's link log follows and names the unwritten varying.
  EXPECT_NE(linkLog.find("linking failed:\n"), std::string::npos) << linkLog;
  EXPECT_NE(linkLog.find("v_missing"), std::string::npos) << linkLog;
  // The shaders are deleted even when linking fails.
  EXPECT_EQ(program->vertexShader(), 0u);
}

}  // namespace gl_program_test
