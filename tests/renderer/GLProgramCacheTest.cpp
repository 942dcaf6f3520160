/*
 * Tests that the program cache builds every built-in shader program, links it and exposes the
 * attributes and uniforms its users need, and that a program found by key stays the same until the
 * cache is destroyed. ProgramBuildJournal and BrokenShaderSources swap entries of the shared `gl`
 * function table for hooks that record or alter what the engine passes to GL, and restore those
 * entries on destruction. Both must be created before the cache is rebuilt so their hooks see the
 * build. BuiltInPictureTest renders one quad per built-in into an 8×8 texture and checks the pixel
 * colours. It restores the framebuffer, viewport, textures and GL state cache afterwards.
 */
#include "renderer/GLProgramCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"

namespace gl_program_cache_test {

using kite::gl;
using kite::GLProgram;
using kite::GLProgramCache;

// Keeps what the engine hands GL while building programs: every shader's
// full source text, which shaders each program gets, and the attribute
// bindings and links of each program in order.
class ProgramBuildJournal {
 public:
  ProgramBuildJournal() {
    // Only one journal may hook the table at a time, since the static hooks reach it through
    // active().
    EXPECT_EQ(active(), nullptr) << "journals do not nest";
    active() = this;
    // Copies the whole function table before hooking, so each hook can forward to the real entry.
    saved() = gl;
    gl.ShaderSource = &shaderSource;
    gl.AttachShader = &attachShader;
    gl.BindAttribLocation = &bindAttribLocation;
    gl.LinkProgram = &linkProgram;
  }
  ~ProgramBuildJournal() {
    // Puts back only the four hooked entries, so any other entry changed meanwhile is left as it
    // is.
    gl.ShaderSource = saved().ShaderSource;
    gl.AttachShader = saved().AttachShader;
    gl.BindAttribLocation = saved().BindAttribLocation;
    gl.LinkProgram = saved().LinkProgram;
    active() = nullptr;
  }
  ProgramBuildJournal(const ProgramBuildJournal&) = delete;
  ProgramBuildJournal& operator=(const ProgramBuildJournal&) = delete;

  // Vertex then fragment source, as attached.
  std::vector<std::string> sources(GLuint program) const {
    std::vector<std::string> texts;
    auto found = shadersOf.find(program);
    // A program that has had no shaders attached yields an empty list.
    if (found == shadersOf.end()) return texts;
    // at() throws if a shader was attached without its source being recorded.
    for (GLuint shader : found->second) texts.push_back(sourceOf.at(shader));
    return texts;
  }

  // Full source text per shader id, as last passed to ShaderSource.
  std::map<GLuint, std::string> sourceOf;
  // Shader ids per program id, in the order they were attached.
  std::map<GLuint, std::vector<GLuint>> shadersOf;
  // "bind <name> <location>" and "link", per program.
  std::map<GLuint, std::vector<std::string>> eventsOf;

 private:
  // GL entry points are plain function pointers that take no user data, so the hooks find the
  // current journal through this static.
  static ProgramBuildJournal*& active() {
    static ProgramBuildJournal* journal = nullptr;
    return journal;
  }
  static kite::GLFunctions& saved() {
    // The real GL entries, copied by the constructor and used by the hooks to forward each call.
    static kite::GLFunctions table{};
    return table;
  }

  static void GL_APIENTRY shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                       const GLint* lengths) {
    std::string text;
    for (GLsizei i = 0; i < count; ++i) {
      // GL treats a null length array or a negative length as zero-terminated text; otherwise
      // exactly that many characters are taken.
      text += lengths == nullptr || lengths[i] < 0 ? std::string(strings[i]) : std::string(strings[i], lengths[i]);
    }
    active()->sourceOf[shader] = text;
    // Forwards each call, so the programs are still really built while they are recorded.
    saved().ShaderSource(shader, count, strings, lengths);
  }
  static void GL_APIENTRY attachShader(GLuint program, GLuint shader) {
    active()->shadersOf[program].push_back(shader);
    saved().AttachShader(program, shader);
  }
  static void GL_APIENTRY bindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    active()->eventsOf[program].push_back("bind " + std::string(name) + " " + std::to_string(index));
    saved().BindAttribLocation(program, index, name);
  }
  static void GL_APIENTRY linkProgram(GLuint program) {
    active()->eventsOf[program].push_back("link");
    saved().LinkProgram(program);
  }
};

bool contains(const std::vector<std::string>& events, const std::string& event) {
  for (const std::string& e : events) {
    if (e == event) return true;
  }
  return false;
}

class GLProgramCacheTest : public ::testing::Test {
  // Held for the whole fixture; its constructor and destructor run around every test.
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    // Earlier tests may leave the engine's cached GL state out of step with the context, so the
    // cache is reset first.
    kite::GL::invalidateStateCache();
  }

  // A cache built from scratch, its build log kept.
  GLProgramCache* rebuild() {
    // The next getInstance builds every program anew, which lets journals and the build log see
    // the whole build.
    GLProgramCache::destroyInstance();
    testing::internal::CaptureStdout();
    GLProgramCache* cache = GLProgramCache::getInstance();
    // Whatever the build printed to stdout, for example compile failures, lands here.
    buildLog = testing::internal::GetCapturedStdout();
    return cache;
  }

  std::string buildLog;
};

// What each built-in must offer its users: the attributes they feed (at the
// engine's fixed locations, "-" for one found by name) and the uniforms they
// set by name.
struct BuiltInContract {
  // The key getGLProgram takes, which must also be what getBuiltInKey returns for this entry's
  // index.
  const char* key;
  // Attribute name with its expected index, or kByName where only its presence is checked.
  std::vector<std::pair<std::string, int>> attributes;
  // Uniforms that must resolve by name.
  std::vector<std::string> uniforms;
};

// Never a valid attribute index, so it can mark the attributes whose location is not checked.
const int kByName = -1;

const std::vector<BuiltInContract>& contracts() {
  // Entry i must describe the built-in with enum value i, because the first test compares
  // getBuiltInKey(i) with entry i's key.
  static const std::vector<BuiltInContract> table = {
      {"ShaderPositionTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}},
      {"ShaderPositionTextureColor_noMVP", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}},
      {"ShaderPositionTextureColorAlphaTest", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}},
      {"ShaderPositionTextureColorAlphaTest_NoMV", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}},
      {"ShaderPositionColor", {{"a_position", 0}, {"a_color", 1}}, {}},
      {"ShaderPositionColorTexAsPointsize", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}},
      {"ShaderPositionColor_noMVP", {{"a_position", 0}, {"a_color", 1}}, {}},
      {"ShaderPositionTexture", {{"a_position", 0}, {"a_texCoord", 2}}, {}},
      {"ShaderPositionTexture_uColor", {{"a_position", 0}, {"a_texCoord", 2}}, {"u_color"}},
      {"ShaderPositionTextureA8Color", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {}},
      {"ShaderPosition_uColor", {{"a_position", 0}}, {"u_color", "u_pointSize"}},
      {"ShaderPositionLengthTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texcoord", 2}}, {}},
      {"ShaderLabelDFNormal", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"u_textColor"}},
      {"ShaderLabelDFGlow", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"u_textColor", "u_effectColor"}},
      {"ShaderUIGrayScale", {{"a_position", 0}, {"a_texCoord", 2}}, {}},
      {"ShaderLabelNormal", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"u_textColor"}},
      {"ShaderLabelOutline", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"u_textColor", "u_effectColor"}},
      {"Shader3DPosition", {{"a_position", 0}}, {"u_color"}},
      {"Shader3DPositionTexture", {{"a_position", 0}, {"a_texCoord", 2}}, {"u_color"}},
      {"Shader3DSkinPositionTexture",
       {{"a_position", 0}, {"a_texCoord", 2}, {"a_blendWeight", kByName}, {"a_blendIndex", kByName}},
       {"u_color", "u_matrixPalette"}},
      {"Shader3DPositionNormal",
       {{"a_position", 0}, {"a_normal", 6}},
       {"u_color", "u_AmbientLightSourceColor", "u_DirLightSourceColor", "u_DirLightSourceDirection",
        "u_PointLightSourceColor", "u_PointLightSourcePosition", "u_PointLightSourceRangeInverse",
        "u_SpotLightSourceColor", "u_SpotLightSourcePosition", "u_SpotLightSourceDirection",
        "u_SpotLightSourceInnerAngleCos", "u_SpotLightSourceOuterAngleCos", "u_SpotLightSourceRangeInverse"}},
      {"Shader3DPositionNormalTexture",
       {{"a_position", 0}, {"a_texCoord", 2}, {"a_normal", 6}},
       {"u_color", "u_AmbientLightSourceColor", "u_DirLightSourceColor", "u_PointLightSourcePosition",
        "u_SpotLightSourceRangeInverse"}},
      {"Shader3DSkinPositionNormalTexture",
       {{"a_position", 0},
        {"a_texCoord", 2},
        {"a_normal", 6},
        {"a_blendWeight", kByName},
        {"a_blendIndex", kByName}},
       {"u_color", "u_matrixPalette", "u_AmbientLightSourceColor", "u_DirLightSourceDirection",
        "u_PointLightSourcePosition", "u_SpotLightSourcePosition"}},
      {"Shader3DParticleColor", {{"a_position", 0}, {"a_color", 1}}, {"u_color"}},
      {"Shader3DParticleTexture", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"u_color"}},
      {"Shader3DSkybox", {{"a_position", 0}}, {"u_cameraRot", "u_Env", "u_color"}},
      {"Shader3DTerrain",
       {{"a_position", 0}, {"a_texCoord", 2}, {"a_normal", 6}},
       {"u_has_alpha", "u_alphaMap", "u_texture0", "u_texture1", "u_texture2", "u_texture3", "u_detailSize"}},
      {"ShaderCameraClear", {{"a_position", 0}, {"a_color", 1}}, {"depth"}},
  };
  return table;
}

std::string programLog(GLuint program) {
  GLint length = 0;
  gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  // A zero or negative length means there is no log, so an empty string is returned.
  if (length <= 0) return std::string();
  // The reported length counts the terminating zero, so the returned text keeps one trailing '\0'.
  std::string text(static_cast<size_t>(length), '\0');
  gl.GetProgramInfoLog(program, length, nullptr, &text[0]);
  return text;
}

TEST_F(GLProgramCacheTest, EveryBuiltInCompilesLinksAndOffersWhatItsUsersFeed) {
  GLProgramCache* cache = rebuild();
  ASSERT_NE(cache, nullptr);
  // Compile and link failures are logged with the driver's message.
  EXPECT_EQ(buildLog, "") << "building the programs logged failures";
  // Ensures every built-in has a contract and the index walk below covers the whole enum.
  ASSERT_EQ(contracts().size(), static_cast<size_t>(GLProgramCache::BUILT_IN_COUNT));

  for (size_t i = 0; i < contracts().size(); ++i) {
    const BuiltInContract& contract = contracts()[i];
    SCOPED_TRACE(contract.key);
    EXPECT_STREQ(GLProgramCache::getBuiltInKey(static_cast<GLProgramCache::BuiltIn>(i)), contract.key);
    GLProgram* program = cache->getGLProgram(contract.key);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getKey(), contract.key);

    GLint linked = GL_FALSE;
    gl.GetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
    // On failure, prints the driver's link log for this program followed by the whole build log.
    ASSERT_EQ(linked, GL_TRUE) << programLog(program->getProgram()) << buildLog;

    for (const auto& [name, location] : contract.attributes) {
      const GLProgram::VertexAttrib* attribute = program->getVertexAttrib(name);
      ASSERT_NE(attribute, nullptr) << "attribute " << name;
      if (location != kByName) {
        // Users feed these attributes at fixed locations, so a program that put one elsewhere
        // would get the wrong data.
        EXPECT_EQ(attribute->index, static_cast<GLuint>(location)) << name;
      }
    }
    for (const std::string& name : contract.uniforms) {
      EXPECT_NE(program->getUniform(name), nullptr) << "uniform " << name;
    }
  }
}

TEST_F(GLProgramCacheTest, HandsOutTheSameProgramsUntilDestroyed) {
  GLProgramCache* cache = GLProgramCache::getInstance();
  ASSERT_NE(cache, nullptr);
  // getInstance hands back the existing cache rather than building a second one.
  EXPECT_EQ(GLProgramCache::getInstance(), cache);
  GLProgram* program = cache->getGLProgram("ShaderPositionTextureColor");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor"), program);
  // Keys match exactly: the same name in lower case finds nothing.
  EXPECT_EQ(cache->getGLProgram("shaderpositiontexturecolor"), nullptr);
  EXPECT_EQ(cache->getGLProgram("NoSuchShader"), nullptr);

  // A program someone holds outlives the cache; the next cache builds anew.
  program->retain();
  GLProgramCache::destroyInstance();
  EXPECT_EQ(GLProgramCache::peekInstance(), nullptr);
  // The GL program object still exists because the retained GLProgram has not been destroyed.
  EXPECT_EQ(gl.IsProgram(program->getProgram()), GL_TRUE);
  // Only the test's reference is left, so the destroyed cache dropped its own.
  EXPECT_EQ(program->getReferenceCount(), 1u);

  GLProgramCache* rebuilt = GLProgramCache::getInstance();
  ASSERT_NE(rebuilt, nullptr);
  // The new cache built its own program under the same key instead of reusing the retained one.
  EXPECT_NE(rebuilt->getGLProgram("ShaderPositionTextureColor"), program);
  // Drops the last reference, destroying the old program.
  program->release();
}

TEST_F(GLProgramCacheTest, LoadingAgainKeepsTheStoredPrograms) {
  GLProgramCache* cache = GLProgramCache::getInstance();
  ASSERT_NE(cache, nullptr);
  GLProgram* program = cache->getGLProgram("Shader3DSkybox");
  cache->loadDefaultGLPrograms();
  // The stored program under this key is the same pointer as before the second load.
  EXPECT_EQ(cache->getGLProgram("Shader3DSkybox"), program);
  // The programs built again went away again (the leak checker sees the rest).
}

TEST_F(GLProgramCacheTest, AliasAndLowerCaseTexCoordAreBoundBeforeLinking) {
  // Created before the rebuild, so the hooks see every bind and link made while the programs are
  // built.
  ProgramBuildJournal journal;
  GLProgramCache* cache = rebuild();
  ASSERT_NE(cache, nullptr);

  const GLuint uColor = cache->getGLProgram("ShaderPosition_uColor")->getProgram();
  const std::vector<std::string>& uColorEvents = journal.eventsOf[uColor];
  ASSERT_FALSE(uColorEvents.empty());
  // aVertex is bound to location 0 before anything else, with a_position bound to the same
  // location among the later events.
  EXPECT_EQ(uColorEvents.front(), "bind aVertex 0");
  EXPECT_TRUE(contains(uColorEvents, "bind a_position 0"));
  EXPECT_EQ(uColorEvents.back(), "link");
  // The vertex source, the first one attached, declares a_position, not aVertex.
  EXPECT_NE(journal.sources(uColor).at(0).find("attribute vec4 a_position;"), std::string::npos);

  // The draw node feeds this program's texture coordinates at location 2.
  GLProgram* length = cache->getGLProgram("ShaderPositionLengthTextureColor");
  const std::vector<std::string>& lengthEvents = journal.eventsOf[length->getProgram()];
  ASSERT_FALSE(lengthEvents.empty());
  // The lower-case a_texcoord is bound to 2 before the fixed locations and before the link.
  EXPECT_EQ(lengthEvents.front(), "bind a_texcoord 2");
  EXPECT_EQ(lengthEvents.back(), "link");
  // GL confirms the binding took effect at link time.
  EXPECT_EQ(gl.GetAttribLocation(length->getProgram(), "a_texcoord"), 2);

  // No other program binds anything beyond the fixed locations.
  for (const BuiltInContract& contract : contracts()) {
    // Skips the two programs checked above, which bind extra names.
    if (contract.key == std::string("ShaderPosition_uColor") ||
        contract.key == std::string("ShaderPositionLengthTextureColor")) {
      continue;
    }
    const std::vector<std::string>& events = journal.eventsOf[cache->getGLProgram(contract.key)->getProgram()];
    // One bind per fixed location plus the link, so any extra bind makes the count too large.
    EXPECT_EQ(events.size(), static_cast<size_t>(GLProgram::VERTEX_ATTRIB_MAX) + 1) << contract.key;
  }
}

TEST_F(GLProgramCacheTest, OnlyTheLitProgramsSeeTheLightCounts) {
  // One definition per light kind, each light count being 1.
  const std::string header =
      "\n#define MAX_DIRECTIONAL_LIGHT_NUM 1 \n\n#define MAX_POINT_LIGHT_NUM 1 \n\n#define MAX_SPOT_LIGHT_NUM 1 \n";
  ProgramBuildJournal journal;
  GLProgramCache* cache = rebuild();
  ASSERT_NE(cache, nullptr);
  // The cache reports the same header it places in the lit shaders.
  EXPECT_EQ(cache->getShaderMacrosForLight(), header);

  const std::vector<std::string> lit = {"Shader3DPositionNormal", "Shader3DPositionNormalTexture",
                                        "Shader3DSkinPositionNormalTexture"};
  for (const BuiltInContract& contract : contracts()) {
    SCOPED_TRACE(contract.key);
    const std::vector<std::string> sources = journal.sources(cache->getGLProgram(contract.key)->getProgram());
    // Each program has exactly one vertex and one fragment source attached.
    ASSERT_EQ(sources.size(), 2u);
    const bool isLit = std::find(lit.begin(), lit.end(), contract.key) != lit.end();
    for (const std::string& source : sources) {
      // The header follows the engine's prefix and comes before the source's own text.
      const size_t prefixEnd = source.find("//KT INCLUDES END\n\n");
      ASSERT_NE(prefixEnd, std::string::npos);
      if (isLit) {
        // The header starts right after the marker and its blank line.
        EXPECT_EQ(source.find(header), prefixEnd + std::string("//KT INCLUDES END\n\n").size());
      } else {
        // Programs without lighting contain no light-count definitions anywhere.
        EXPECT_EQ(source.find("LIGHT_NUM"), std::string::npos);
      }
    }
  }
}

// While it lives every shader handed to GL ends in a syntax error.
class BrokenShaderSources {
 public:
  // Keeps the current ShaderSource both for the destructor and in a static that the plain-function
  // hook can reach.
  BrokenShaderSources() : _saved(gl.ShaderSource) {
    original() = _saved;
    gl.ShaderSource = &breakSource;
  }
  // Restores the entry saved on construction, whatever it was then.
  ~BrokenShaderSources() { gl.ShaderSource = _saved; }
  BrokenShaderSources(const BrokenShaderSources&) = delete;
  BrokenShaderSources& operator=(const BrokenShaderSources&) = delete;

 private:
  static PFNGLSHADERSOURCEPROC& original() {
    static PFNGLSHADERSOURCEPROC function = nullptr;
    return function;
  }
  // Sources from the engine are zero-terminated, so no lengths are passed on.
  static void GL_APIENTRY breakSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                      const GLint* /*lengths*/) {
    std::vector<const GLchar*> broken(strings, strings + count);
    broken.push_back("\nthis is not glsl\n");
    // The extra string follows the engine's text, so every shader ends with a line that cannot
    // compile.
    original()(shader, count + 1, broken.data(), nullptr);
  }

  PFNGLSHADERSOURCEPROC _saved;
};

TEST_F(GLProgramCacheTest, ABrokenBuiltInIsStillLinkedButReportsTheFailure) {
  GLProgramCache* cache = GLProgramCache::getInstance();
  ASSERT_NE(cache, nullptr);

  // A fresh program that the broken sources are loaded into instead of one held by the cache.
  auto* broken = new GLProgram();
  bool built = true;
  std::string log;
  {
    BrokenShaderSources breaker;
    testing::internal::CaptureStdout();
    // The breaker is destroyed at the end of this block, so later loads get the real sources
    // again.
    built = cache->loadDefaultGLProgram(broken, GLProgramCache::LABEL_OUTLINE);
    log = testing::internal::GetCapturedStdout();
  }
  // The load reports failure rather than throwing or returning a null program.
  EXPECT_FALSE(built);
  EXPECT_NE(log.find("GLProgram \"ShaderLabelOutline\": the vertex shader failed to compile"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\"ShaderLabelOutline\": linking failed"), std::string::npos) << log;
  // Linked and resolved all the same: every location is -1, so it sends nothing.
  EXPECT_EQ(broken->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
  // The test's reference was the only one it took; releasing it is the test's cleanup of the
  // program.
  broken->release();

  auto* sound = new GLProgram();
  // With the hook removed, loading the same built-in into another program succeeds and resolves
  // the matrix uniform.
  EXPECT_TRUE(cache->loadDefaultGLProgram(sound, GLProgramCache::LABEL_OUTLINE));
  EXPECT_NE(sound->getBuiltInUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
  sound->release();
}

// Draws one quad over a small target with a built-in program and reads the
// result back, with every built-in matrix the identity.
class BuiltInPictureTest : public GLProgramCacheTest {
 protected:
  // Width and height of the square render target, in pixels.
  static constexpr int kSize = 8;

  void SetUp() override {
    GLProgramCacheTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the check stops this
    // one too.
    if (HasFatalFailure()) return;
    // An identity projection on the director's stack, along with the identity passed in use(),
    // keeps every built-in matrix the identity, so positions reach clip space unchanged.
    kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);

    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    gl.GetIntegerv(GL_VIEWPORT, _previousViewport);
    gl.GenTextures(1, &_target);
    kite::GL::bindTexture2D(_target);
    // Storage only; drawQuad clears it before each draw.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _target, 0);
    // Every picture test draws into this target, so an incomplete framebuffer stops the test here.
    ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl.Viewport(0, 0, kSize, kSize);
    // With ONE and ZERO, blending writes the fragment colour as it is, so the pixels read back
    // equal the shader's output.
    kite::GL::blendFunc(GL_ONE, GL_ZERO);
  }

  void TearDown() override {
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
    gl.Viewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
    gl.DeleteFramebuffers(1, &_framebuffer);
    kite::GL::deleteTexture(_target);
    if (_texture != 0) kite::GL::deleteTexture(_texture);
    // Turns off the attributes drawQuad enabled before the engine's cache is reset.
    kite::GL::enableVertexAttribs(0);
    kite::GL::invalidateStateCache();
  }

  GLProgram* use(const char* key) {
    GLProgram* program = cache->getGLProgram(key);
    EXPECT_NE(program, nullptr) << key;
    program->use();
    // Passes the identity as the model-view matrix for the built-in uniforms.
    program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
    return program;
  }

  // A one-texel texture on unit 0.
  void texel(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    // The texture is created once and reused; TearDown deletes it if it exists.
    if (_texture == 0) gl.GenTextures(1, &_texture);
    kite::GL::bindTexture2D(_texture);
    const GLubyte pixel[4] = {r, g, b, a};
    // Nearest filtering makes every sample of the one-texel texture return the exact bytes set.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }

  // Clears to transparent black, then covers the whole target. The texture
  // coordinates run from (-1, -1) to (1, 1) across it; other attributes hold
  // the constant values set before.
  void drawQuad() {
    // A triangle strip over the four corners of clip space, so the quad covers every pixel.
    static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    kite::GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION | GLProgram::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // With no array buffer bound, the attribute pointers below refer to client memory.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions);
    // Texture coordinates share the positions array, so they range from -1 to 1 with (0, 0) at the
    // centre.
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  void expectPixel(int x, int y, int r, int g, int b, int a) {
    GLubyte pixel[4] = {};
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const int expected[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) {
      // A tolerance of 2 allows for rounding between float and byte values.
      EXPECT_NEAR(pixel[c], expected[c], 2) << "channel " << c << " of pixel (" << x << ", " << y << ")";
    }
  }

  // The pixel at (4, 4), where the texture coordinate is close to (0, 0).
  void expectCentre(int r, int g, int b, int a) { expectPixel(kSize / 2, kSize / 2, r, g, b, a); }

  GLProgramCache* cache = nullptr;

 private:
  GLuint _target = 0;
  GLuint _framebuffer = 0;
  GLuint _texture = 0;
  GLint _previousFramebuffer = 0;
  GLint _previousViewport[4] = {};
};

TEST_F(BuiltInPictureTest, GrayScaleKeepsTheTexturesAlphaAndIgnoresTheVertexColour) {
  texel(255, 0, 0, 128);
  use("ShaderUIGrayScale");
  // A blue, half-transparent vertex colour, which the expected pixel shows has no effect.
  gl.VertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, 0, 0, 1, 0.5f);
  drawQuad();
  expectCentre(54, 54, 54, 128);  // 0.2126 × 255
}

TEST_F(BuiltInPictureTest, AlphaTestDiscardsTexelsAtOrBelowTheThreshold) {
  texel(255, 255, 255, 64);
  GLProgram* program = use("ShaderPositionTextureColorAlphaTest");
  const GLint threshold = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
  // The alpha-test program must have the threshold uniform, or the two cases below would test
  // nothing.
  ASSERT_NE(threshold, -1);
  gl.VertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, 1, 0.5f, 1, 1);

  program->setUniformLocationWith1f(threshold, 0.5f);
  drawQuad();
  // Texel alpha 64 / 255 ≈ 0.25 is below the 0.5 threshold, so the fragment is discarded and the
  // clear colour stays.
  expectCentre(0, 0, 0, 0);

  program->setUniformLocationWith1f(threshold, 0.2f);
  drawQuad();
  // 0.25 is above 0.2, so the fragment is kept: vertex colour × texel gives (255, 0.5 × 255 ≈ 128,
  // 255, 64).
  expectCentre(255, 128, 255, 64);
}

TEST_F(BuiltInPictureTest, LengthProgramFillsTheUnitCircleWithPremultipliedColour) {
  use("ShaderPositionLengthTextureColor");
  gl.VertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, 1, 0.5f, 0, 0.5f);
  drawQuad();
  // The colour premultiplied by its alpha of 0.5 is (0.5, 0.25, 0, 0.5), or (128, 64, 0, 128).
  expectCentre(128, 64, 0, 128);
  // Pixel (0, 0) has its centre at (-0.875, -0.875), whose length is about 1.24.
  expectPixel(0, 0, 0, 0, 0, 0);  // a corner lies outside the circle
}

TEST_F(BuiltInPictureTest, OutlineLabelDrawsTheOutlineAndDiscardsEmptyTexels) {
  GLProgram* program = use("ShaderLabelOutline");
  gl.VertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, 1, 1, 1, 1);
  program->setUniformLocationWith4f(program->getUniformLocation("u_textColor"), 1, 1, 1, 1);
  program->setUniformLocationWith4f(program->getUniformLocation("u_effectColor"), 0, 0, 1, 1);

  texel(255, 0, 0, 0);  // outline only
  drawQuad();
  // The expected pixel is the effect colour, blue and fully opaque.
  expectCentre(0, 0, 255, 255);

  texel(0, 0, 0, 0);
  drawQuad();
  // A texel with nothing in it is discarded, leaving transparent black.
  expectCentre(0, 0, 0, 0);
}

TEST_F(BuiltInPictureTest, LitColourAddsAmbientAndDirectionalLight) {
  GLProgram* program = use("Shader3DPositionNormal");
  // The normal faces +z, against the light direction, so the directional light counts in full.
  gl.VertexAttrib3f(GLProgram::VERTEX_ATTRIB_NORMAL, 0, 0, 1);
  program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1, 0.5f, 1, 1);
  program->setUniformLocationWith3f(program->getUniformLocation("u_AmbientLightSourceColor"), 0.25f, 0.25f, 0.25f);
  const GLfloat lightColor[3] = {0.5f, 0.5f, 0.5f};
  const GLfloat lightDirection[3] = {0, 0, -3};  // towards the surface; its length does not matter
  program->setUniformLocationWith3fv(program->getUniformLocation("u_DirLightSourceColor"), lightColor, 1);
  program->setUniformLocationWith3fv(program->getUniformLocation("u_DirLightSourceDirection"), lightDirection, 1);
  // Point and spot lights stay black.
  drawQuad();
  // 0.75 × 255 ≈ 191 for red and blue, and 0.375 × 255 ≈ 96 for green.
  expectCentre(191, 96, 191, 255);  // u_color × (0.25 + 0.5)
}

TEST_F(BuiltInPictureTest, SkinningStopsAtTheFirstZeroWeight) {
  texel(255, 255, 255, 255);
  GLProgram* program = use("Shader3DSkinPositionTexture");
  // Green, so a kept fragment shows as (0, 255, 0, 255).
  program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 0, 1, 0, 1);
  // Joint 0 keeps the quad in place; joint 1 moves it off the target.
  const GLfloat palette[6 * 4] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                  1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0};
  // Six vec4 rows, three per joint; joint 1's first row holds 10 in its fourth column, which adds
  // 10 to x.
  program->setUniformLocationWith4fv(program->getUniformLocation("u_matrixPalette"), palette, 6);
  const GLuint weights = program->getVertexAttrib("a_blendWeight")->index;
  // The skinning attributes have no fixed location, so their indices are looked up by name.
  const GLuint indices = program->getVertexAttrib("a_blendIndex")->index;
  // Joint 0 first and joint 1 third, behind the zero second weight.
  gl.VertexAttrib4f(indices, 0, 0, 1, 1);

  // Weight 1 is zero, so joint 1's weights further on are never read.
  gl.VertexAttrib4f(weights, 1, 0, 1, 1);
  drawQuad();
  // Only joint 0 applied, so the quad covers the target with u_color.
  expectCentre(0, 255, 0, 255);

  gl.VertexAttrib4f(indices, 1, 0, 0, 0);
  // Joint 1 at full weight shifts x by 10, outside -1 to 1, so nothing is drawn.
  gl.VertexAttrib4f(weights, 1, 0, 0, 0);
  drawQuad();
  // The centre keeps the transparent black clear colour.
  expectCentre(0, 0, 0, 0);
}

}  // namespace gl_program_cache_test
