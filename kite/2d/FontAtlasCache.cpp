/*
 * Finds or builds font atlases by a name made from the font file's cache key and its parameters.
 * Each getter builds the name, then getOrBuild either retains the cached atlas or runs a builder
 * lambda that creates the font and its atlas, whose creation reference goes to the caller.
 * releaseFontAtlas drops one reference and removes the entry along with the last one, so the map
 * itself never keeps an atlas alive. Inside a load, holdForLoad adds one more reference, which is
 * given back through releaseFontAtlas when the load lets go of it.
 */
#include "2d/FontAtlasCache.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_map>

#include "2d/FontAtlas.h"
#include "2d/FontCharMap.h"
#include "2d/FontFNT.h"
#include "2d/FontFreeType.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "renderer/FileCacheKey.h"
#include "renderer/Texture2D.h"

namespace kite {
namespace font_atlas_cache_detail {

// A function-local static, built on first use, so the table exists before any getter or release
// touches it.
std::unordered_map<std::string, FontAtlas*>& atlasMap() {
  static std::unordered_map<std::string, FontAtlas*> atlases = [] {
    std::unordered_map<std::string, FontAtlas*> map;
    map.max_load_factor(1.0f);
    return map;
  }();
  return atlases;
}

// An atlas built inside a load is held by the load until it closes: labels
// that take it and let it go in turn (a text measured in its plain font,
// then outlined) share one build, drawn from the load once.
void holdForLoad(const std::string& name, FontAtlas* atlas) {
  if (!LoadAllowance::active()) return;
  atlas->retain();
  // The deleter gives the extra reference back through releaseFontAtlas instead of deleting, so
  // the atlas and its entry go only when no label still holds it.
  LoadAllowance::remember("font-atlas:" + name, std::shared_ptr<void>(atlas, [](void* held) {
                            FontAtlasCache::releaseFontAtlas(static_cast<FontAtlas*>(held));
                          }));
}

// A hit gains a reference; a miss builds the atlas and shares its creation
// reference with the cache entry.
FontAtlas* getOrBuild(const std::string& name, const std::function<FontAtlas*()>& build) {
  auto& atlases = atlasMap();
  auto found = atlases.find(name);
  if (found != atlases.end()) {
    found->second->retain();
    return found->second;
  }
  // A failed build adds no entry, so the next request for the name tries again.
  FontAtlas* atlas = build();
  if (atlas == nullptr) return nullptr;
  atlases.emplace(name, atlas);
  holdForLoad(name, atlas);
  return atlas;
}

}  // namespace font_atlas_cache_detail

// Worked example: "a.ttf", 24, DYNAMIC, no distance field gives "a.ttf_DYNAMIC_24"; with a
// distance field it gives "a.ttf_DYNAMIC_df24".
std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                             bool useDistanceField) {
  std::string name = fontFileName;
  switch (glyphs) {
    case GlyphCollection::DYNAMIC:
      name += "_DYNAMIC_";
      break;
    case GlyphCollection::NEHE:
      name += "_NEHE_";
      break;
    case GlyphCollection::ASCII:
      name += "_ASCII_";
      break;
    case GlyphCollection::CUSTOM:
      name += "_CUSTOM_";
      break;
  }
  if (useDistanceField) name += "df";
  return name + std::to_string(size);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
  // An outline rules out the distance field, whatever the config asks.
  const bool useDistanceField =
      FontFreeType::kDistanceFieldAvailable && config.distanceFieldEnabled && config.outlineSize <= 0;
  int size = config.fontSize;
  // Every distance-field request for one file gets the same size, 50 points at scale 1 and 25 at
  // scale 2, so all of them share one atlas whatever their fontSize.
  if (useDistanceField) size = static_cast<int>(50 / Director::getInstance()->getContentScaleFactor());
  // The outline size ends the name, so outlined and plain versions of one font are separate
  // atlases.
  const std::string name = generateFontName(fileCacheKey(config.fontFilePath), size, GlyphCollection::DYNAMIC,
                                            useDistanceField) +
                           "_outline_" + std::to_string(config.outlineSize);
  // The lambda captures by reference, which holds because getOrBuild calls it before returning.
  return font_atlas_cache_detail::getOrBuild(name, [&]() -> FontAtlas* {
    FontFreeType* font = FontFreeType::create(config.fontFilePath, size, config.glyphs, config.customGlyphs,
                                              useDistanceField, config.outlineSize);
    return font != nullptr ? font->createFontAtlas() : nullptr;
  });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
  const std::string name = generateFontName(fileCacheKey(fontFileName), 0, GlyphCollection::CUSTOM, false);
  return font_atlas_cache_detail::getOrBuild(name, [&]() -> FontAtlas* {
    FontFNT* font = FontFNT::create(fontFileName, imageOffset);
    return font != nullptr ? font->createFontAtlas() : nullptr;
  });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile) {
  const std::string name = generateFontName(fileCacheKey(plistFile), 0, GlyphCollection::CUSTOM, false);
  return font_atlas_cache_detail::getOrBuild(name, [&]() -> FontAtlas* {
    FontCharMap* font = FontCharMap::create(plistFile);
    return font != nullptr ? font->createFontAtlas() : nullptr;
  });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startCharMap) {
  // A null texture takes the name 0, and the decimal fields keep the key far below 256 characters.
  char key[256];
  std::snprintf(key, sizeof(key), "name:%u_%d_%d_%d", texture != nullptr ? texture->getName() : 0u, itemWidth,
                itemHeight, startCharMap);
  const std::string name = generateFontName(key, 0, GlyphCollection::CUSTOM, false);
  return font_atlas_cache_detail::getOrBuild(name, [&]() -> FontAtlas* {
    FontCharMap* font = FontCharMap::create(texture, itemWidth, itemHeight, startCharMap);
    return font != nullptr ? font->createFontAtlas() : nullptr;
  });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
  // Not cut at a fixed length: two long paths would share a name.
  const std::string key = "name:" + fileCacheKey(charMapFile) + "_" + std::to_string(itemWidth) + "_" +
                          std::to_string(itemHeight) + "_" + std::to_string(startCharMap);
  const std::string name = generateFontName(key, 0, GlyphCollection::CUSTOM, false);
  return font_atlas_cache_detail::getOrBuild(name, [&]() -> FontAtlas* {
    FontCharMap* font = FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap);
    return font != nullptr ? font->createFontAtlas() : nullptr;
  });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
  if (atlas == nullptr) return false;
  auto& atlases = font_atlas_cache_detail::atlasMap();
  for (auto it = atlases.begin(); it != atlases.end(); ++it) {
    if (it->second != atlas) continue;
    // A count of 1 means this is the last reference: the entry is erased before the release can
    // destroy the atlas, so the map never holds a deleted pointer. With more references the entry
    // stays for the other holders.
    if (atlas->getReferenceCount() == 1) atlases.erase(it);
    atlas->release();
    return true;
  }
  return false;
}

// The pointers are copies and stay valid only while their atlases are still held.
std::vector<std::pair<std::string, const FontAtlas*>> FontAtlasCache::getCachedFontAtlases() {
  const auto& atlases = font_atlas_cache_detail::atlasMap();
  return std::vector<std::pair<std::string, const FontAtlas*>>(atlases.begin(), atlases.end());
}

}  // namespace kite
