/*
 * Holds one process-wide configuration, created and initialised on first request. Its dictionary
 * starts with build facts and gains GPU limits and extension flags once gatherGPUInfo runs against
 * a current GL context. Each queried capability is kept twice: in a typed field read by the
 * getters, and as a dictionary entry exposed through getValue, setValue and getInfo. Extension
 * support is decided by a substring search in the driver's extension text.
 */
#include "base/Configuration.h"

#include <cstring>

#include "base/ktUtils.h"
#include "renderer/GLFunctions.h"
#include "renderer/Image.h"

namespace kite {
namespace configuration_detail {

Configuration* sharedConfiguration = nullptr;

// GL_MAX_SAMPLES of the multisample extensions.
constexpr GLenum kMaxSamples = 0x8D57;

std::string glText(GLenum name) {
  // GetString can return null, for example without a current context. That null becomes an empty
  // string here, because building a std::string from a null pointer is undefined.
  const GLubyte* text = gl.GetString(name);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace configuration_detail

Configuration* Configuration::getInstance() {
  using configuration_detail::sharedConfiguration;
  // The instance is built and initialised on the first call only. Later calls return the same
  // pointer until destroyInstance clears it.
  if (sharedConfiguration == nullptr) {
    sharedConfiguration = new Configuration();
    sharedConfiguration->init();
  }
  return sharedConfiguration;
}

void Configuration::destroyInstance() {
  KT_SAFE_RELEASE_NULL(configuration_detail::sharedConfiguration);
}

bool Configuration::init() {
  // init only seeds build facts and always succeeds; the gl.* keys appear only after
  // gatherGPUInfo.
  _valueDict["kite.version"] = Value(engineVersion());
  _valueDict["kite.compiled_with_profiler"] = Value(false);
  _valueDict["kite.compiled_with_gl_state_cache"] = Value(true);
  _valueDict["kite.build_type"] = Value("RELEASE");
  return true;
}

void Configuration::gatherGPUInfo() {
  using configuration_detail::glText;
  _valueDict["gl.vendor"] = Value(glText(GL_VENDOR));
  _valueDict["gl.renderer"] = Value(glText(GL_RENDERER));
  _valueDict["gl.version"] = Value(glText(GL_VERSION));

  // Only the driver's pointer is kept, not a copy; every later checkForGLExtension call reads
  // through it.
  _glExtensions = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));

  // The limit goes into the field first so the getter, the dictionary and the image decoders all
  // see the same value.
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
  _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
  // Decoders refuse images this context could not take as a texture.
  Image::setMaxTextureSide(_maxTextureSize);
  gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &_maxTextureUnits);
  _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);
  gl.GetIntegerv(configuration_detail::kMaxSamples, &_maxSamplesAllowed);
  _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

  _supportsETC1 = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
  _valueDict["gl.supports_ETC1"] = Value(_supportsETC1);
  _supportsS3TC = checkForGLExtension("GL_EXT_texture_compression_s3tc");
  _valueDict["gl.supports_S3TC"] = Value(_supportsS3TC);
  _supportsATITC = checkForGLExtension("GL_AMD_compressed_ATC_texture");
  _valueDict["gl.supports_ATITC"] = Value(_supportsATITC);
  _supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
  _valueDict["gl.supports_PVRTC"] = Value(_supportsPVRTC);

  // NPOT support is recorded as present without asking the driver.
  _supportsNPOT = true;
  _valueDict["gl.supports_NPOT"] = Value(true);

  _supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
  _valueDict["gl.supports_BGRA8888"] = Value(_supportsBGRA8888);
  _supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
  _valueDict["gl.supports_discard_framebuffer"] = Value(_supportsDiscardFramebuffer);

  // A bare fragment matches any extension whose name contains it, whatever its prefix.
  _supportsShareableVAO = checkForGLExtension("vertex_array_object");
  _valueDict["gl.supports_vertex_array_object"] = Value(_supportsShareableVAO);

  // Some drivers reject the multisample query with an error; leave none
  // behind for the next caller of glGetError to find.
  // Bounded, since a lost context may report an error on every call.
  for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
  }
}

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
  // find rather than operator[], so a lookup works on the const map and never adds the key.
  auto found = _valueDict.find(key);
  return found != _valueDict.end() ? found->second : defaultValue;
}

void Configuration::setValue(const std::string& key, const Value& value) { _valueDict[key] = value; }

bool Configuration::checkForGLExtension(const std::string& searchName) const {
  // Before gatherGPUInfo stores the extension text, every check answers false.
  return _glExtensions != nullptr && std::strstr(_glExtensions, searchName.c_str()) != nullptr;
}

}  // namespace kite
