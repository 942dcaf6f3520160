#pragma once
// The process-wide table of font atlases by generated name. The cache holds
// no reference of its own: every getter hands its caller one reference,
// which the caller gives back through releaseFontAtlas; the entry leaves the
// cache with the last one. An atlas built inside a load is also held by the
// load until it closes, so labels of the load that let it go and take it
// again build and draw it once.
#include <string>
#include <utility>
#include <vector>

#include "2d/Font.h"
#include "math/Vec2.h"

namespace kite {

class FontAtlas;
class Texture2D;

// What a TrueType label asks of its font.
struct TTFConfig {
  std::string fontFilePath;
  int fontSize = 12;
  GlyphCollection glyphs = GlyphCollection::DYNAMIC;
  const char* customGlyphs = nullptr;  // not owned
  bool distanceFieldEnabled = false;
  int outlineSize = 0;

  TTFConfig(const std::string& filePath = "", int size = 12, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
            const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
      : fontFilePath(filePath),
        fontSize(size),
        glyphs(glyphCollection),
        customGlyphs(customGlyphCollection),
        distanceFieldEnabled(useDistanceField),
        outlineSize(outline) {}
};

class FontAtlasCache {
 public:
  FontAtlasCache() = delete;

  // Each returns an atlas the caller holds one reference of, or null.
  static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
  static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
  static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
  static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
  static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                        int startCharMap);

  // Gives one reference back; false when the atlas is not cached.
  static bool releaseFontAtlas(FontAtlas* atlas);
  // The atlases still held, with their names, in no order.
  static std::vector<std::pair<std::string, const FontAtlas*>> getCachedFontAtlases();

  static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                      bool useDistanceField);
};

}  // namespace kite
