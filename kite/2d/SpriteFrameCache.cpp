/*
 * Keeps one process-wide table of named sprite frames read from sheet dictionaries, along with an
 * alias table and the set of sheets already loaded. Each file overload resolves a texture and a
 * dictionary and hands both to addSpriteFramesWithDictionary, which parses each frame by the
 * sheet's format and inserts only names not yet cached; markLoaded then records the sheet. While a
 * LoadAllowance is active, the added frames and the loaded mark are also handed to
 * releaseWhenLoadRefused, so a refused load takes them back. These callbacks retain the cache so
 * that it outlives them.
 */
#include "2d/SpriteFrameCache.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "renderer/NinePatchImageParser.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "math/Geometry.h"
#include "platform/FileUtils.h"
#include "renderer/FileCacheKey.h"
#include "renderer/Image.h"
#include "renderer/RefusedLoadRelease.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace sprite_frame_cache_detail {

constexpr int kInitialTableSize = 20;

TextureCache* textureCache() { return Director::getInstance()->getTextureCache(); }

// A missing key yields Value::Null, so the as* conversions that follow read a null value instead
// of failing on the lookup.
const Value& entry(const ValueMap& map, const std::string& key) {
  auto found = map.find(key);
  return found != map.end() ? found->second : Value::Null;
}

// The sheet's texture path: its "textureFileName" beside the sheet, else the
// sheet's own name with ".png".
std::string texturePathFor(const ValueMap& dictionary, const std::string& plist) {
  std::string texturePath;
  auto metadata = dictionary.find("metadata");
  if (metadata != dictionary.end()) {
    texturePath = entry(metadata->second.asValueMap(), "textureFileName").asString();
  }
  // fullPathFromRelativeFile resolves the name against the sheet's own location.
  if (!texturePath.empty()) return FileUtils::getInstance()->fullPathFromRelativeFile(texturePath, plist);
  // For example, "sheets/hero.plist" gives "sheets/hero.png"; a name with no dot, such as "hero",
  // is kept whole and gives "hero.png".
  return plist.substr(0, plist.rfind('.')) + ".png";
}

}  // namespace sprite_frame_cache_detail

SpriteFrameCache* SpriteFrameCache::s_instance = nullptr;

SpriteFrameCache* SpriteFrameCache::getInstance() {
  // Created on first use; it stays until destroyInstance releases it.
  if (s_instance == nullptr) s_instance = new SpriteFrameCache();
  return s_instance;
}

void SpriteFrameCache::destroyInstance() {
  if (s_instance == nullptr) return;
  s_instance->release();
  s_instance = nullptr;
}

SpriteFrameCache* SpriteFrameCache::peekInstance() { return s_instance; }

SpriteFrameCache::SpriteFrameCache() : _spriteFrames(sprite_frame_cache_detail::kInitialTableSize) {
  // The table starts sized for kInitialTableSize entries, and a maximum load factor of 1.0 lets it
  // fill that many before it rehashes.
  _spriteFrames.max_load_factor(1.0f);
  _spriteFramesAliases.reserve(sprite_frame_cache_detail::kInitialTableSize);
}

SpriteFrameCache::~SpriteFrameCache() {
  _spriteFrames.clear();
  _spriteFramesAliases.clear();
}

void SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture) {
  using sprite_frame_cache_detail::entry;
  auto frames = dictionary.find("frames");
  if (frames == dictionary.end() || frames->second.getType() != Value::Type::MAP) {
    log("SpriteFrameCache: a sheet without \"frames\" is skipped");
    return;
  }
  if (texture == nullptr) {
    log("SpriteFrameCache: no texture for the sheet; its frames are skipped");
    return;
  }
  int format = 0;
  auto metadata = dictionary.find("metadata");
  if (metadata != dictionary.end()) format = entry(metadata->second.asValueMap(), "format").asInt();
  // A sheet without metadata reads as format 0; only formats 0 to 3 are parsed.
  if (format < 0 || format > 3) {
    log("SpriteFrameCache: unsupported sheet format %d; its frames are skipped", format);
    return;
  }

  // Nine-patch frames read their marks from the decoded sheet.
  std::vector<std::string> added;
  // Decoded at the first of them only: a sheet without any is decoded
  // once, for its texture.
  Image* image = nullptr;
  bool imageLoaded = false;
  NinePatchImageParser parser;

  for (auto& item : frames->second.asValueMap()) {
    const std::string& name = item.first;
    // Because a name that is already cached is skipped before parsing, its aliases are not read
    // again either.
    if (_spriteFrames.find(name) != _spriteFrames.end()) continue;  // the first sheet wins
    if (item.second.getType() != Value::Type::MAP) {
      log("SpriteFrameCache: frame \"%s\" is not a dictionary; skipped", name.c_str());
      continue;
    }
    const ValueMap& frameDict = item.second.asValueMap();

    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
    if (format == 0) {
      rect = Rect(entry(frameDict, "x").asFloat(), entry(frameDict, "y").asFloat(),
                  entry(frameDict, "width").asFloat(), entry(frameDict, "height").asFloat());
      offset = Vec2(entry(frameDict, "offsetX").asFloat(), entry(frameDict, "offsetY").asFloat());
      // Negative original sizes are taken as their absolute values.
      sourceSize = Size(static_cast<float>(std::abs(entry(frameDict, "originalWidth").asInt())),
                        static_cast<float>(std::abs(entry(frameDict, "originalHeight").asInt())));
    } else if (format == 1 || format == 2) {
      rect = RectFromString(entry(frameDict, "frame").asString());
      if (format == 2) rotated = entry(frameDict, "rotated").asBool();
      offset = PointFromString(entry(frameDict, "offset").asString());
      sourceSize = SizeFromString(entry(frameDict, "sourceSize").asString());
    } else {
      const Size spriteSize = SizeFromString(entry(frameDict, "spriteSize").asString());
      const Rect textureRect = RectFromString(entry(frameDict, "textureRect").asString());
      // Format 3 takes the origin from textureRect but the size from spriteSize.
      rect = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
      rotated = entry(frameDict, "textureRotated").asBool();
      offset = PointFromString(entry(frameDict, "spriteOffset").asString());
      sourceSize = SizeFromString(entry(frameDict, "spriteSourceSize").asString());
      for (const Value& alias : entry(frameDict, "aliases").asValueVector()) {
        // Unlike frame names, an alias is overwritten by a later sheet that lists it again.
        _spriteFramesAliases[alias.asString()] = Value(name);
      }
    }

    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, sourceSize);
    if (NinePatchImageParser::isNinePatchImage(name)) {
      if (image == nullptr) {
        image = new Image();
        // This decode runs at most once per sheet: after a failure, imageLoaded stays false, and
        // each later nine-patch frame only logs.
        imageLoaded =
            image->initWithImageFile(sprite_frame_cache_detail::textureCache()->getTextureFilePath(texture));
      }
      if (imageLoaded) {
        parser.setSpriteFrameInfo(image, frame->getRectInPixels(), frame->isRotated());
        // The parser reads the insets from the frame's pixel rectangle in the decoded image,
        // turning it when the frame is rotated.
        texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
      } else {
        log("SpriteFrameCache: the sheet image did not decode; no insets for \"%s\"", name.c_str());
      }
    }
    _spriteFrames.insert(name, frame);
    added.push_back(name);
  }
  if (image != nullptr) image->release();
  // Only the names this call inserted are handed on, so frames that were cached earlier are never
  // taken back by this load.
  releaseAddedWhenLoadRefused(added);
}

void SpriteFrameCache::releaseAddedWhenLoadRefused(const std::vector<std::string>& names) {
  // Outside an active load nothing can be refused, so the frames simply stay.
  if (names.empty() || !LoadAllowance::active()) return;
  // The release holds the cache and the frames it may take back; a frame
  // goes when they are its only holders.
  struct Added {
    SpriteFrameCache* cache = nullptr;
    std::vector<std::pair<std::string, SpriteFrame*>> frames;
    ~Added() {
      for (auto& frame : frames) KT_SAFE_RELEASE(frame.second);
      cache->release();
    }
  };
  auto added = std::make_shared<Added>();
  // This retain and the retain on each frame are both undone by ~Added, which runs once the last
  // copy of the callback is gone.
  retain();
  added->cache = this;
  for (const std::string& name : names) {
    SpriteFrame* frame = _spriteFrames.at(name);
    frame->retain();
    added->frames.emplace_back(name, frame);
  }
  releaseWhenLoadRefused([added]() {
    std::vector<std::string> unheld;
    for (auto& frame : added->frames) {
      // A count above two means that something besides the cache and this release still holds the
      // frame, so the frame stays.
      if (frame.second == nullptr || frame.second->getReferenceCount() > 2) continue;
      // The release skips a name whose cached frame has since been replaced by a different object.
      if (added->cache->_spriteFrames.at(frame.first) != frame.second) continue;
      unheld.push_back(frame.first);
      // Nulling the pointer stops ~Added from releasing this frame a second time.
      KT_SAFE_RELEASE_NULL(frame.second);
    }
    added->cache->_spriteFrames.erase(unheld);
  });
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  const std::string key = fileCacheKey(plist);
  // This overload keys the sheet by fileCacheKey, so a sheet that is already marked is not read
  // again.
  if (isPlistLoaded(key)) return;
  if (texture == nullptr) {
    log("SpriteFrameCache: no texture for \"%s\"", plist.c_str());
    return;
  }
  FileUtils* files = FileUtils::getInstance();
  std::optional<LoadAllowance::Scope> scope;
  // A load scope is opened only when none is active; under an outer load, the sheet becomes part
  // of that load.
  if (!LoadAllowance::active()) scope.emplace(files->fullPathForFilename(plist));
  ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
  addSpriteFramesWithDictionary(dictionary, texture);
  // Marking comes after the frames are added; the returns above leave the sheet unmarked, so the
  // next call tries it again.
  markLoaded(key);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
  std::optional<LoadAllowance::Scope> scope;
  // The scope opens before the texture is loaded, so the texture and the sheet belong to one load,
  // and the nested call finds a load active and opens none of its own.
  if (!LoadAllowance::active()) scope.emplace(FileUtils::getInstance()->fullPathForFilename(plist));
  Texture2D* texture = sprite_frame_cache_detail::textureCache()->addImage(textureFileName);
  if (texture == nullptr) {
    // A refused load has said why in its one line.
    if (!LoadAllowance::refused()) {
      log("SpriteFrameCache: cannot load texture \"%s\" for \"%s\"", textureFileName.c_str(), plist.c_str());
    }
    return;
  }
  addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(plist);
  // A sheet that cannot be found is skipped without a log.
  if (fullPath.empty()) return;
  // Keying by the canonical full path makes different spellings of one file count as the same
  // sheet.
  const std::string key = FileUtils::canonicalPath(fullPath);
  if (isPlistLoaded(key)) return;

  // A sheet read on its own is one load: its picture (decoded again for the
  // insets when it has nine-patch frames) and its frames are built before
  // the load closes, so a refused sheet keeps none of them.
  std::optional<LoadAllowance::Scope> scope;
  if (!LoadAllowance::active()) scope.emplace(fullPath);
  ValueMap dictionary = files->getValueMapFromFile(fullPath);
  const std::string texturePath = sprite_frame_cache_detail::texturePathFor(dictionary, plist);
  // The texture is loaded inside the scope, so a refused load covers it as well as the frames.
  Texture2D* texture = sprite_frame_cache_detail::textureCache()->addImage(texturePath);
  if (texture == nullptr) {
    if (!LoadAllowance::refused()) {
      log("SpriteFrameCache: cannot load texture \"%s\" for \"%s\"", texturePath.c_str(), plist.c_str());
    }
    return;
  }
  addSpriteFramesWithDictionary(dictionary, texture);
  markLoaded(key);
}

void SpriteFrameCache::markLoaded(const std::string& key) {
  // A key that is already recorded has its refusal callback registered already, so it is not
  // registered again.
  if (!_loadedFileNames.insert(key).second) return;
  // A refused load forgets the sheet, so that it is read again next time.
  retain();
  // The extra retain is released by the shared pointer's deleter, which keeps the cache alive as
  // long as the callback exists.
  std::shared_ptr<SpriteFrameCache> cache(this, [](SpriteFrameCache* held) { held->release(); });
  releaseWhenLoadRefused([cache, key]() { cache->_loadedFileNames.erase(key); });
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
  SpriteFrame* frame = _spriteFrames.at(name);
  // Direct names are checked before aliases, so a frame named like an alias wins.
  if (frame != nullptr) return frame;
  auto alias = _spriteFramesAliases.find(name);
  if (alias == _spriteFramesAliases.end()) return nullptr;
  const std::string target = alias->second.asString();
  // An alias whose target was removed, or whose target is empty, gives null.
  return target.empty() ? nullptr : _spriteFrames.at(target);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  FileUtils* files = FileUtils::getInstance();
  ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
  // An unreadable or empty sheet removes nothing.
  if (dictionary.empty()) return;

  std::vector<std::string> names;
  for (const auto& item : sprite_frame_cache_detail::entry(dictionary, "frames").asValueMap()) {
    // Names are matched against the sheet's list only, so a cached frame with the same name is
    // removed whichever sheet added it.
    if (_spriteFrames.find(item.first) != _spriteFrames.end()) names.push_back(item.first);
  }
  _spriteFrames.erase(names);
  _loadedFileNames.erase(fileCacheKey(plist));
}

}  // namespace kite
