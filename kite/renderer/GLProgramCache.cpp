/*
 * Builds the engine's built-in shader programs from a table indexed by GLProgramCache::BuiltIn and
 * hands them out by key from a lazily created singleton. The first getInstance runs
 * loadDefaultGLPrograms, which allocates one GLProgram per table row and fills it through
 * loadDefaultGLProgram. That method compiles the row's sources, applies the row's Special
 * attribute binding, then links and resolves the uniforms. The map holds one reference per
 * program, and the destructor releases it.
 */
#include "renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "base/Configuration.h"
#include "base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/Shaders.h"

namespace kite {

namespace gl_program_cache_detail {

// Chooses the one extra step loadDefaultGLProgram takes for a row; NONE takes none.
enum class Special {
  NONE,
  // Both sources are compiled behind the light-count header.
  LIGHTS,
  // Older callers feed positions through "aVertex".
  VERTEX_ALIAS,
  // This source names its texture coordinates "a_texcoord"; without its own
  // binding they would not sit at the texture-coordinate location the draw
  // node feeds.
  LOWER_CASE_TEXCOORD,
};

// One table row: key is both the map key and the program's key, and vertex and fragment are the
// sources passed to initWithByteArrays.
struct BuiltInSource {
  const char* key;
  const char* vertex;
  const char* fragment;
  Special special;
};

// In the order of GLProgramCache::BuiltIn.
const BuiltInSource kBuiltIns[GLProgramCache::BUILT_IN_COUNT] = {
    {"ShaderPositionTextureColor", shaders::kPositionTextureColorVert, shaders::kTextureTimesColorFrag,
     Special::NONE},
    {"ShaderPositionTextureColor_noMVP", shaders::kPositionTextureColorNoMVPVert, shaders::kTextureTimesColorFrag,
     Special::NONE},
    {"ShaderPositionTextureColorAlphaTest", shaders::kPositionTextureColorVert, shaders::kAlphaTestFrag,
     Special::NONE},
    {"ShaderPositionTextureColorAlphaTest_NoMV", shaders::kPositionTextureColorNoMVPVert, shaders::kAlphaTestFrag,
     Special::NONE},
    {"ShaderPositionColor", shaders::kPositionColorVert, shaders::kVertexColorFrag, Special::NONE},
    {"ShaderPositionColorTexAsPointsize", shaders::kPositionColorTexAsPointsizeVert, shaders::kVertexColorFrag,
     Special::NONE},
    {"ShaderPositionColor_noMVP", shaders::kPositionTextureColorNoMVPVert, shaders::kVertexColorFrag,
     Special::NONE},
    {"ShaderPositionTexture", shaders::kPositionTextureVert, shaders::kTextureFrag, Special::NONE},
    {"ShaderPositionTexture_uColor", shaders::kPositionTextureVert, shaders::kTextureTimesUColorFrag,
     Special::NONE},
    {"ShaderPositionTextureA8Color", shaders::kPositionTextureColorVert, shaders::kA8ColorFrag, Special::NONE},
    {"ShaderPosition_uColor", shaders::kPositionUColorVert, shaders::kVertexColorFrag, Special::VERTEX_ALIAS},
    {"ShaderPositionLengthTextureColor", shaders::kPositionLengthTextureColorVert, shaders::kLengthDiscFrag,
     Special::LOWER_CASE_TEXCOORD},
    {"ShaderLabelDFNormal", shaders::kPositionTextureColorVert, shaders::kLabelDistanceFieldNormalFrag,
     Special::NONE},
    {"ShaderLabelDFGlow", shaders::kPositionTextureColorVert, shaders::kLabelDistanceFieldGlowFrag, Special::NONE},
    {"ShaderUIGrayScale", shaders::kPositionTextureColorNoMVPVert, shaders::kGrayScaleFrag, Special::NONE},
    {"ShaderLabelNormal", shaders::kPositionTextureColorVert, shaders::kLabelNormalFrag, Special::NONE},
    {"ShaderLabelOutline", shaders::kPositionTextureColorVert, shaders::kLabelOutlineFrag, Special::NONE},
    {"Shader3DPosition", shaders::k3DPositionTextureVert, shaders::k3DUColorFrag, Special::NONE},
    {"Shader3DPositionTexture", shaders::k3DPositionTextureVert, shaders::k3DTextureTimesUColorFrag,
     Special::NONE},
    {"Shader3DSkinPositionTexture", shaders::k3DSkinPositionTextureVert, shaders::k3DTextureTimesUColorFrag,
     Special::NONE},
    {"Shader3DPositionNormal", shaders::k3DPositionNormalTextureVert, shaders::k3DLitColorFrag, Special::LIGHTS},
    {"Shader3DPositionNormalTexture", shaders::k3DPositionNormalTextureVert, shaders::k3DLitTextureFrag,
     Special::LIGHTS},
    {"Shader3DSkinPositionNormalTexture", shaders::k3DSkinPositionNormalTextureVert, shaders::k3DLitTextureFrag,
     Special::LIGHTS},
    {"Shader3DParticleColor", shaders::k3DParticleVert, shaders::k3DParticleColorFrag, Special::NONE},
    {"Shader3DParticleTexture", shaders::k3DParticleVert, shaders::k3DParticleTextureFrag, Special::NONE},
    {"Shader3DSkybox", shaders::k3DSkyboxVert, shaders::k3DSkyboxFrag, Special::NONE},
    {"Shader3DTerrain", shaders::k3DTerrainVert, shaders::k3DTerrainFrag, Special::NONE},
    {"ShaderCameraClear", shaders::kCameraClearVert, shaders::kCameraClearFrag, Special::NONE},
};

}  // namespace gl_program_cache_detail

// Null until the first getInstance, and again after destroyInstance.
GLProgramCache* GLProgramCache::s_instance = nullptr;

GLProgramCache* GLProgramCache::getInstance() {
  if (s_instance == nullptr) {
    // With nothrow, a failed allocation leaves s_instance null, so getInstance returns null and
    // the next call tries again.
    s_instance = new (std::nothrow) GLProgramCache();
    // Loading happens before the pointer is returned, so the first caller gets a cache with every
    // program that could be allocated.
    if (s_instance != nullptr) s_instance->loadDefaultGLPrograms();
  }
  return s_instance;
}

void GLProgramCache::destroyInstance() {
  if (s_instance == nullptr) return;
  s_instance->release();
  // Forgetting the pointer makes the next getInstance build a new cache and load every program
  // again.
  s_instance = nullptr;
}

GLProgramCache* GLProgramCache::peekInstance() { return s_instance; }

GLProgramCache::~GLProgramCache() {
  // Drops only the cache's own reference; a program someone else retained outlives the cache.
  for (auto& entry : _programs) entry.second->release();
}

const char* GLProgramCache::getBuiltInKey(BuiltIn builtIn) {
  // builtIn must be below BUILT_IN_COUNT, since the table is indexed unchecked; CAMERA_CLEAR, the
  // last row, gives "ShaderCameraClear".
  return gl_program_cache_detail::kBuiltIns[builtIn].key;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
  auto found = _programs.find(key);
  // A missing key gives null and adds nothing to the map.
  return found != _programs.end() ? found->second : nullptr;
}

void GLProgramCache::loadDefaultGLPrograms() {
  for (int i = 0; i < BUILT_IN_COUNT; ++i) {
    const auto builtIn = static_cast<BuiltIn>(i);
    auto* program = new (std::nothrow) GLProgram();
    // A failed allocation skips only this built-in, so getGLProgram for its key later returns
    // null.
    if (program == nullptr) continue;
    // The result is ignored: a program that failed to compile or link is still stored under its
    // key.
    loadDefaultGLProgram(program, builtIn);
    // The map keeps the program's first reference; a key already present
    // keeps its program and the new one goes.
    if (!_programs.emplace(getBuiltInKey(builtIn), program).second) program->release();
  }
}

bool GLProgramCache::loadDefaultGLProgram(GLProgram* program, BuiltIn builtIn) {
  using gl_program_cache_detail::Special;
  const gl_program_cache_detail::BuiltInSource& source = gl_program_cache_detail::kBuiltIns[builtIn];
  // Set before compiling so the compile and link logs name the program by this key.
  program->setKey(source.key);

  bool compiled = false;
  if (source.special == Special::LIGHTS) {
    // The same header goes in front of both sources; the std::string locals stay alive until
    // initWithByteArrays has returned, so their c_str pointers stay valid for the call.
    const std::string header = getShaderMacrosForLight();
    const std::string vertex = header + source.vertex;
    const std::string fragment = header + source.fragment;
    compiled = program->initWithByteArrays(vertex.c_str(), fragment.c_str());
  } else {
    compiled = program->initWithByteArrays(source.vertex, source.fragment);
  }

  // These bindings come after the shaders are attached and before link, because bindAttribLocation
  // only takes effect at the next link.
  if (source.special == Special::VERTEX_ALIAS) {
    program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
  } else if (source.special == Special::LOWER_CASE_TEXCOORD) {
    program->bindAttribLocation("a_texcoord", GLProgram::VERTEX_ATTRIB_TEX_COORD);
  }

  // Linked and resolved even when a shader failed, so the program is still a
  // harmless one that draws nothing.
  const bool linked = program->link();
  program->updateUniforms();
  // True only when both the compile and the link succeeded.
  return compiled && linked;
}

std::string GLProgramCache::getShaderMacrosForLight() const {
  const Configuration* configuration = Configuration::getInstance();
  // Each #define starts with a newline, so it begins its own line whatever text precedes the
  // header; with counts 1, 2 and 3 the first line reads "#define MAX_DIRECTIONAL_LIGHT_NUM 1". The
  // 256 bytes hold the three lines with their integers, and snprintf would truncate any longer
  // text rather than overrun the buffer.
  char header[256];
  std::snprintf(header, sizeof(header),
                "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n"
                "\n#define MAX_POINT_LIGHT_NUM %d \n"
                "\n#define MAX_SPOT_LIGHT_NUM %d \n",
                configuration->getMaxSupportDirLightInShader(), configuration->getMaxSupportPointLightInShader(),
                configuration->getMaxSupportSpotLightInShader());
  return header;
}

}  // namespace kite
