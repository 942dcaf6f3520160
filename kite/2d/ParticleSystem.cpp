/*
 * Sets up particle systems from a slot count or from a particle property list, and keeps their
 * texture and blend settings consistent. initWithFile resolves the path, reads the list through
 * readList and hands it to initWithDictionary. initWithDictionary sizes the records with
 * initWithTotalParticles against the load's particle budget, copies the emitter settings, and then
 * finds a texture. The texture comes from a file next to the list or from embedded base64 and gzip
 * image data, decoded at most once per load and kept as an EmbeddedPicture. Textures arrive
 * through two static hooks, and updateBlendFunc adjusts the blend function and premultiplication
 * to each texture. Scale and rotation setters mark the system transform dirty.
 */
#include "2d/ParticleSystem.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "2d/ParticleBatchNode.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "base/RandomHelper.h"
#include "base/ZipUtils.h"
#include "base/base64.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace particle_system_detail {

Texture2D* textureFromCacheFile(const std::string& path) {
  return Director::getInstance()->getTextureCache()->addImage(path);
}

Texture2D* textureFromCacheImage(Image* image, const std::string& key) {
  return Director::getInstance()->getTextureCache()->addImage(image, key);
}

// The shift drops one bit, so a 32-bit engine draw lands in 0 to 2147483647, the range
// RandomSource promises.
int32_t engineRandom() { return static_cast<int32_t>(RandomHelper::getEngine()() >> 1); }

// A missing key yields one shared default-constructed Value that lives for the whole program, so
// callers can chain asFloat or asString without checking for presence.
const Value& lookUp(const ValueMap& dictionary, const char* key) {
  static const Value empty;
  const auto found = dictionary.find(key);
  return found != dictionary.end() ? found->second : empty;
}

// The fraction dropped, negatives (and not-a-number) giving 0, values past
// the range the largest unsigned.
GLenum floatToBlendFactor(float value) {
  if (!(value > 0.0f)) return 0;
  // Checked in float because converting a float at or beyond 2^32 to an unsigned GLenum is
  // undefined behaviour.
  if (value >= 4294967295.0f) return UINT_MAX;
  return static_cast<GLenum>(value);
}

// Everything up to and including the last '/', or "".
std::string directoryOf(const std::string& path) {
  // For example, "fx/fire.plist" gives "fx/" and "fire.plist" gives "".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The list at `fullPath`, read once per load however many systems name it;
// an empty list when it is missing.
std::shared_ptr<const ValueMap> readList(const std::string& fullPath) {
  // An empty path gives an empty list without touching the load's memo.
  if (fullPath.empty()) return std::make_shared<const ValueMap>();
  // Keying on the canonical path lets every spelling of the same file share one entry.
  const std::string key = "ParticleSystem.list:" + FileUtils::canonicalPathOncePerLoad(fullPath);
  if (auto kept = LoadAllowance::recallAs<const ValueMap>(key)) return kept;
  auto list = std::make_shared<ValueMap>(FileUtils::getInstance()->getValueMapFromFile(fullPath));
  // The embedded picture's text was drawn with the list's bytes, before
  // the read could tell it apart; it weighs as the picture it is, which
  // draws its bytes and pixels as it is decoded.
  const Value& picture = lookUp(*list, "textureImageData");
  if (picture.getType() == Value::Type::STRING) {
    // The text was charged at the property-list weight, so the same share is returned. With a
    // weight of half kFullWeight, a 4,000-character picture gives back 2,000 bytes.
    const uint64_t weight = LoadAllowance::byteWeight(LoadAllowance::Document::PROPERTY_LIST);
    LoadAllowance::giveBack(LoadAllowance::Kind::DOCUMENT_BYTES,
                            picture.asString().size() * weight / LoadAllowance::kFullWeight);
  }
  LoadAllowance::remember(key, list);
  return list;
}

// What a list's embedded picture became in the current load.
struct EmbeddedPicture {
  EmbeddedPicture() = default;
  // Copying is deleted because the destructor releases the single texture reference, and a copy
  // would release it twice.
  EmbeddedPicture(const EmbeddedPicture&) = delete;
  EmbeddedPicture& operator=(const EmbeddedPicture&) = delete;
  ~EmbeddedPicture() { KT_SAFE_RELEASE(texture); }

  // Stays false until decoding reports success, so a memo made from a failed decode keeps failing.
  bool usable = false;
  Texture2D* texture = nullptr;  // one reference
};

}  // namespace particle_system_detail

// Static, so replacing a hook changes where every system gets its textures.
ParticleSystem::TextureFromFile ParticleSystem::textureFromFileHook = &particle_system_detail::textureFromCacheFile;
ParticleSystem::TextureFromImage ParticleSystem::textureFromImageHook =
    &particle_system_detail::textureFromCacheImage;

bool ParticleSystem::fitsInMemory(int numberOfParticles) {
  // For example, 0 and 100000 pass, while -1 and 100001 fail.
  return numberOfParticles >= 0 && numberOfParticles <= kMaxParticleSlots;
}

ParticleSystem* ParticleSystem::create() { return createWithTotalParticles(150); }

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
  auto* system = new (std::nothrow) ParticleSystem();
  // A system whose init fails is deleted rather than autoreleased. Deleting a null pointer after a
  // failed allocation does nothing.
  if (system != nullptr && system->initWithTotalParticles(numberOfParticles)) {
    system->autorelease();
    return system;
  }
  delete system;
  return nullptr;
}

ParticleSystem::ParticleSystem() : _random(&particle_system_detail::engineRandom) {}

ParticleSystem::~ParticleSystem() {
  // The records come from calloc, so they are released with free.
  free(_particles);
  _particles = nullptr;
  KT_SAFE_RELEASE(_texture);
}

std::string ParticleSystem::getDescription() const {
  char text[96];
  // Output longer than 95 characters is cut off by snprintf.
  std::snprintf(text, sizeof(text), "<ParticleSystem | Tag = %d, Total Particles = %d>", getTag(), _totalParticles);
  return text;
}

bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
  if (!fitsInMemory(numberOfParticles)) {
    log("ParticleSystem: %s: %d particles refused, the budget is 0 to %d",
        _plistFile.empty() ? "a system made without a file" : _plistFile.c_str(), numberOfParticles,
        kMaxParticleSlots);
    return false;
  }
  // The slots of every system of one load share the load's budget.
  if (!LoadAllowance::drawRendered(LoadAllowance::Kind::PARTICLES, static_cast<uint64_t>(numberOfParticles))) return false;
  _totalParticles = numberOfParticles;
  free(_particles);
  // A count of 0 still allocates one slot, because calloc of zero bytes may return null and look
  // like a failed allocation.
  const size_t slots = numberOfParticles > 0 ? static_cast<size_t>(numberOfParticles) : 1;
  _particles = static_cast<Particle*>(calloc(slots, sizeof(Particle)));
  if (_particles == nullptr) {
    log("ParticleSystem: not enough memory for %d particles", numberOfParticles);
    // The old array is already freed, so the counts are cleared to keep anything from reading it.
    _allocatedParticles = _particleCount = _particleIdx = 0;
    return false;
  }
  _allocatedParticles = numberOfParticles;
  // Live particles past the new array would be read out of bounds.
  if (_particleCount > numberOfParticles) _particleCount = numberOfParticles;
  if (_particleIdx > numberOfParticles) _particleIdx = numberOfParticles;
  if (_batchNode != nullptr) {
    // calloc zeroed every atlas index, so they are renumbered 0, 1, 2 and so on for the batch
    // node.
    for (int i = 0; i < _totalParticles; ++i) _particles[i].atlasIndex = static_cast<uint32_t>(i);
  }
  // These defaults are reset on every init; initWithDictionary reads its keys afterwards, so the
  // list's values win.
  _isActive = true;
  _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  _positionType = PositionType::FREE;
  _emitterMode = Mode::GRAVITY;
  _isAutoRemoveOnFinish = false;
  _transformSystemDirty = false;
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  FileUtils* files = FileUtils::getInstance();
  if (files == nullptr) return false;
  const LoadAllowance::Scope scope(plistFile);
  // Checked again after the list is read, because decoding an embedded picture can refuse the
  // load.
  if (!scope.ok()) return false;
  // Set before initWithTotalParticles runs, so its log and any refusal name the list.
  _plistFile = files->fullPathForFilename(plistFile);
  const std::shared_ptr<const ValueMap> dictionary = particle_system_detail::readList(_plistFile);
  // Textures are found next to the name as given, not the full path.
  return initWithDictionary(*dictionary, particle_system_detail::directoryOf(plistFile)) && scope.ok();
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname) {
  auto value = [&dictionary](const char* key) -> const Value& {
    return particle_system_detail::lookUp(dictionary, key);
  };
  auto number = [&value](const char* key) { return value(key).asFloat(); };

  if (!initWithTotalParticles(value("maxParticles").asInt())) return false;
  _configName = value("configName").asString();
  const bool configured = !_configName.empty();
  _angle = number("angle");
  _angleVar = number("angleVariance");
  _duration = number("duration");
  // Named lists store the source factor as a float, truncated by floatToBlendFactor; other lists
  // store it as an integer.
  _blendFunc.src = configured ? particle_system_detail::floatToBlendFactor(number("blendFuncSource"))
                              : static_cast<GLenum>(value("blendFuncSource").asInt());
  _blendFunc.dst = static_cast<GLenum>(value("blendFuncDestination").asInt());

  _startColor = Color4F(number("startColorRed"), number("startColorGreen"), number("startColorBlue"),
                        number("startColorAlpha"));
  _startColorVar = Color4F(number("startColorVarianceRed"), number("startColorVarianceGreen"),
                           number("startColorVarianceBlue"), number("startColorVarianceAlpha"));
  _endColor = Color4F(number("finishColorRed"), number("finishColorGreen"), number("finishColorBlue"),
                      number("finishColorAlpha"));
  _endColorVar = Color4F(number("finishColorVarianceRed"), number("finishColorVarianceGreen"),
                         number("finishColorVarianceBlue"), number("finishColorVarianceAlpha"));

  _startSize = number("startParticleSize");
  _startSizeVar = number("startParticleSizeVariance");
  _endSize = number("finishParticleSize");
  _endSizeVar = number("finishParticleSizeVariance");

  // The list's source position places the node; the emitter's own source
  // position stays.
  const float x = number("sourcePositionx");
  const float y = number("sourcePositiony");
  setPosition(x, y);
  _posVar.x = number("sourcePositionVariancex");
  _posVar.y = number("sourcePositionVariancey");

  _startSpin = number("rotationStart");
  _startSpinVar = number("rotationStartVariance");
  _endSpin = number("rotationEnd");
  _endSpinVar = number("rotationEndVariance");

  // Compared against the enum values, so only 0 and 1 are accepted.
  const int emitterType = value("emitterType").asInt();
  if (emitterType == static_cast<int>(Mode::GRAVITY)) {
    _emitterMode = Mode::GRAVITY;
    _gravity.x = number("gravityx");
    _gravity.y = number("gravityy");
    _speed = number("speed");
    _speedVar = number("speedVariance");
    _radialAccel = number("radialAcceleration");
    _radialAccelVar = number("radialAccelVariance");
    _tangentialAccel = number("tangentialAcceleration");
    _tangentialAccelVar = number("tangentialAccelVariance");
    _rotationIsDir = value("rotationIsDir").asBool();
  } else if (emitterType == static_cast<int>(Mode::RADIUS)) {
    _emitterMode = Mode::RADIUS;
    // Named lists store these three as integers.
    auto radiusValue = [&](const char* key) {
      // For named lists the value is read as an integer and widened, so a stored 12.7 becomes 12.
      return configured ? static_cast<float>(value(key).asInt()) : number(key);
    };
    _startRadius = radiusValue("maxRadius");
    _startRadiusVar = number("maxRadiusVariance");
    _endRadius = radiusValue("minRadius");
    // Absent from some lists; when it is missing, the end radius gets no variance.
    _endRadiusVar = dictionary.count("minRadiusVariance") != 0 ? number("minRadiusVariance") : 0.0f;
    _rotatePerSecond = radiusValue("rotatePerSecond");
    _rotatePerSecondVar = number("rotatePerSecondVariance");
  } else {
    log("ParticleSystem: invalid emitterType %d in config file", emitterType);
    return false;
  }

  _life = number("particleLifespan");
  _lifeVar = number("particleLifespanVariance");
  // Spreads the slots over one lifespan. For example, 150 particles with a life of 2 seconds emit
  // 75 per second, enough to keep the slots filled.
  _emissionRate = static_cast<float>(_totalParticles) / _life;

  // A batch node brings its own texture.
  if (_batchNode != nullptr) return true;
  if (!initTextureFromDictionary(dictionary, dirname)) return false;
  const auto flipped = dictionary.find("yCoordFlipped");
  // Lists without the key move in the unflipped direction, 1.
  _yCoordFlipped = flipped != dictionary.end() ? flipped->second.asInt() : 1;
  return true;
}

bool ParticleSystem::initTextureFromDictionary(const ValueMap& dictionary, const std::string& dirname) {
  // Reset so that a fresh texture decides it through setTexture and updateBlendFunc.
  _opacityModifyRGB = false;
  std::string name = particle_system_detail::lookUp(dictionary, "textureFileName").asString();
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    // A list moved with its texture finds the texture in its new folder.
    if (!dirname.empty() && dirname != name.substr(0, slash + 1)) name = dirname + name.substr(slash + 1);
  } else if (!dirname.empty() && !name.empty()) {
    // For example, "spark.png" becomes "fx/spark.png".
    name = dirname + name;
  }

  Texture2D* texture = nullptr;
  if (!name.empty()) {
    FileUtils* files = FileUtils::getInstance();
    // Popups are silenced while the file is tried, because a missing file still falls back to the
    // embedded data; the previous setting is restored afterwards.
    const bool notify = files != nullptr && files->isPopupNotify();
    if (files != nullptr) files->setPopupNotify(false);
    texture = textureFromFileHook(name);
    if (files != nullptr) files->setPopupNotify(notify);
  }
  if (texture != nullptr) {
    setTexture(texture);
    return true;
  }

  const auto embedded = dictionary.find("textureImageData");
  // Neither a file nor embedded data: the system succeeds without a texture.
  if (embedded == dictionary.end()) return true;
  // The picture is decoded once per load, however many systems name the
  // list; every spelling of the list's name shares its texture.
  const std::string key =
      _plistFile.empty()
          ? name
          : FileUtils::canonicalPathOncePerLoad(_plistFile) +
                particle_system_detail::lookUp(dictionary, "textureFileName").asString();
  // The key joins the canonical list path with the raw "textureFileName". A list held only in
  // memory uses the resolved name instead.
  const std::string memo = "ParticleSystem.picture:" + key;
  auto picture = LoadAllowance::recallAs<const particle_system_detail::EmbeddedPicture>(memo);
  if (picture == nullptr) {
    auto decoded = std::make_shared<particle_system_detail::EmbeddedPicture>();
    decoded->usable = decodeEmbeddedTexture(embedded->second.asString(), key, &decoded->texture);
    // Gives the memo its one reference, which the EmbeddedPicture destructor releases when the
    // memo is dropped.
    KT_SAFE_RETAIN(decoded->texture);
    // Failed decodes are remembered too, so every later system naming the list gets the same
    // result without decoding again.
    LoadAllowance::remember(memo, decoded);
    picture = decoded;
  }
  // setTexture takes the system's own reference; the memo keeps its reference separately.
  if (picture->texture != nullptr) setTexture(picture->texture);
  return picture->usable;
}

bool ParticleSystem::decodeEmbeddedTexture(const std::string& text, const std::string& key, Texture2D** texture) {
  *texture = nullptr;
  // An empty string counts as success with no texture.
  if (text.empty()) return true;
  unsigned char* decoded = nullptr;
  const int decodedLength =
      base64Decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()), &decoded);
  if (decoded == nullptr) {
    log("ParticleSystem: error decoding textureImageData");
    return false;
  }
  // The embedded texture is an image file: it may unpack to no more than an
  // image wrapper may, and its stream is held to what it yields.
  ZipUtils::InflateOptions options;
  options.maxLength = size_t(Image::kMaxUnpackedBytes);
  const ZipUtils::Inflated result =
      ZipUtils::inflateStream(decoded, decodedLength > 0 ? size_t(decodedLength) : 0, options);
  // The base64 output is freed whatever the inflate result is.
  free(decoded);
  unsigned char* inflated = result.data;
  const ssize_t inflatedLength = ssize_t(result.length);
  // Oversized or padded streams are reported through the load refusal rather than the log.
  if (result.code == ZipUtils::kOverLimit || result.code == ZipUtils::kPadded) {
    // Inside a load this refuses it.
    LoadAllowance::refuseFor(_plistFile.empty() ? "a list in memory" : _plistFile,
                             ZipUtils::refusalReason(result, options.maxLength, "textureImageData stream"));
    return false;
  }
  if (inflated == nullptr) {
    log("ParticleSystem: error inflating textureImageData");
    return false;
  }
  // Inside a load the image draws its pixels from the header, naming this
  // list when the load is refused.
  auto* image = new (std::nothrow) Image();
  const bool decodedImage = image != nullptr && image->initWithImageData(inflated, inflatedLength);
  free(inflated);
  if (!decodedImage) {
    // When the load was refused, the refusal already names the list, so the extra log line is
    // skipped.
    if (!LoadAllowance::refused()) log("ParticleSystem: textureImageData is not an image");
    KT_SAFE_RELEASE(image);
    return false;
  }
  *texture = textureFromImageHook(image, key);
  // Drops this function's reference once the hook has been given the image.
  image->release();
  return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
  // Passing the current texture again does nothing, including not re-running updateBlendFunc.
  if (_texture == texture) return;
  // Retaining before releasing keeps the texture alive while the references change.
  KT_SAFE_RETAIN(texture);
  KT_SAFE_RELEASE(_texture);
  _texture = texture;
  updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
  if (_blendFunc == blendFunc) return;
  _blendFunc = blendFunc;
  updateBlendFunc();
}

void ParticleSystem::updateBlendFunc() {
  // Without a texture, the blend function stays as it was set.
  if (_texture == nullptr) return;
  _opacityModifyRGB = false;
  if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
    if (_texture->hasPremultipliedAlpha()) {
      _opacityModifyRGB = true;
    } else {
      // For example, a texture without premultiplied alpha turns ALPHA_PREMULTIPLIED into
      // ALPHA_NON_PREMULTIPLIED, and colours are left unmultiplied.
      _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
  }
}

bool ParticleSystem::isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }

// Unlike setBlendFunc, this does not call updateBlendFunc, so _opacityModifyRGB keeps its value.
void ParticleSystem::setBlendAdditive(bool additive) {
  if (additive) {
    _blendFunc = BlendFunc::ADDITIVE;
  } else if (_texture != nullptr && !_texture->hasPremultipliedAlpha()) {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  } else {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  }
}

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode) {
  if (_batchNode == batchNode) return;
  _batchNode = batchNode;
  if (batchNode != nullptr) {
    // Bounded by both counts, because setTotalParticles can raise the total without reallocating.
    for (int i = 0; i < _totalParticles && i < _allocatedParticles; ++i) _particles[i].atlasIndex = static_cast<uint32_t>(i);
  }
}

void ParticleSystem::setScaleX(float newScaleX) {
  // The flag is set before Node applies the change; every update clears it.
  _transformSystemDirty = true;
  Node::setScaleX(newScaleX);
}

void ParticleSystem::setScaleY(float newScaleY) {
  _transformSystemDirty = true;
  Node::setScaleY(newScaleY);
}

void ParticleSystem::setScale(float s) {
  _transformSystemDirty = true;
  Node::setScale(s);
}

void ParticleSystem::setRotation(float newRotation) {
  _transformSystemDirty = true;
  Node::setRotation(newRotation);
}

}  // namespace kite
