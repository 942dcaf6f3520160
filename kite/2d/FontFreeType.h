#pragma once
// A TrueType or OpenType font at one pixel size, rasterised with FreeType.
// Fonts of one file share its bytes; each has its own face. Glyphs are
// rendered on request, optionally with a stroked outline in a second
// coverage channel. A bitmap font (no outlines, only strikes) is drawn at
// its strike of the size asked for, or the nearest, and not outlined. A
// file that cannot be drawn from (no font FreeType opens, colour strikes
// only, no character map to read, no glyph for any character, a strike no
// letter loads from) makes no font, said in one line naming it. A glyph
// that loads but draws nothing (a zero-width space) is a letter still.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include <memory>
#include <string>
#include <vector>

#include "2d/Font.h"
#include "math/Geometry.h"

namespace kite {

struct TrueTypeComposites;

class FontFreeType : public Font {
 public:
  // The font carries its creation reference (not autoreleased);
  // createFontAtlas hands it to the atlas. Null when the file cannot be used.
  static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                              const char* customGlyphs, bool distanceFieldEnabled = false, int outline = 0);

  // Fonts can render signed distance maps instead of coverage.
  static constexpr bool kDistanceFieldAvailable = true;
  // Pixels a distance map adds to each glyph's width and height.
  static constexpr int kDistanceMapPadding = 6;
  // Budget of one glyph's image, outlined or not: at most this many em
  // squares (the font's size in pixels) wide and tall. Real glyphs and
  // their outlines stay within two; a glyph of a malformed font can span
  // thousands, gigabytes of image and seconds of distance map. A larger
  // glyph is refused like one FreeType cannot load.
  static constexpr int kMaxGlyphEms = 4;
  // Budget of one glyph's image in pixels, whatever the font's size: at most
  // this many wide and tall. The em budget alone let a layout's Text of size
  // 30,000 render glyphs of 20,000 x 22,000 pixels (450 MB, and gigabytes
  // more as a distance map). A glyph at the budget renders in some 10 ms,
  // its distance map in half a second; an atlas page (FontAtlas::kPageSize)
  // shows at most half of it. A larger glyph is refused like one past the
  // em budget.
  static constexpr int kMaxGlyphPixels = 1024;

  // A w x h grey glyph as an owned (free) distance map of (w + 6) x (h + 6)
  // bytes: 128 on the outline, 16 a pixel higher inwards and lower
  // outwards, clamped to 0 ... 255. The glyph lands 3 columns in, on row 0.
  static unsigned char* makeDistanceMap(const unsigned char* img, long width, long height);

  // Destroys the shared FreeType library, when it was created.
  static void shutdownFreeType();
  static bool isFreeTypeInitialized();

  FontAtlas* createFontAtlas() override;
  int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
  int getFontMaxHeight() const override { return _lineHeight; }

  // Kerning of the pair in whole pixels; 0 when either has no glyph. Codes
  // are code points (or the font's codes of a GB2312 face).
  int getHorizontalKerningForChars(char32_t firstChar, char32_t secondChar) const;
  int getFontAscender() const;

  // The glyph image, or null (then the size and advance are 0; a glyph past
  // the budget is logged). Without
  // outline: 1 byte a pixel, rows `outWidth` apart, owned by the font and
  // valid until the next glyph loads. With outline: 2 bytes a pixel (outline, glyph coverage),
  // owned by the caller until renderCharAt takes it.
  // The rectangle is the image's own box (left, minus top, width, rows).
  unsigned char* getGlyphBitmap(char32_t code, long& outWidth, long& outHeight, Rect& outRect, int& xAdvance);
  // The same; `outLoaded` tells a glyph that loaded but has no image (a
  // zero-width space: a letter that draws nothing) from one the font lacks
  // or cannot load.
  unsigned char* getGlyphBitmap(char32_t code, long& outWidth, long& outHeight, Rect& outRect, int& xAdvance,
                                bool& outLoaded);
  // Draws what loading the glyphs of `codes` costs (LoadAllowance
  // GLYPH_POINTS), twice when outlined, before any of them loads; false,
  // with one line naming the file and the budget, past it. Codes without
  // a glyph load nothing.
  bool drawGlyphLoads(const std::u32string& codes) const;
  // The stroked outline as an owned grey image, and its box (26.6 units);
  // null when it cannot be made or passes the budget.
  unsigned char* getGlyphBitmapWithOutline(char32_t code, FT_BBox& bbox);
  // A glyph's image as coverage of 0-255, one byte a pixel, rows its width
  // apart: the bitmap's own buffer when it is that already, otherwise a copy
  // in `scratch` (a strike's bitmap is of 1, 2 or 4 bits, or colour, and
  // its rows may be padded). Null when it cannot be read.
  static unsigned char* coverageOf(const FT_Bitmap& bitmap, std::vector<unsigned char>& scratch);
  // Writes a glyph image at (x, y) of a 512-pixel-wide page buffer, clipped
  // to the page; a distance-field font writes the glyph's distance map.
  void renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                    long bitmapHeight);

  bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
  float getOutlineSize() const { return _outlineSize; }
  FT_Encoding getEncoding() const { return _encoding; }
  const std::string& getFontName() const { return _fontName; }

 protected:
  FontFreeType(bool distanceFieldEnabled, int outline);
  ~FontFreeType() override;
  bool createFontObject(const std::string& fontName, int fontSize);

 private:
  // False, with a log line, when a w x h pixel image of glyph `code` passes
  // the budget.
  bool glyphFitsBudget(char32_t code, long width, long height) const;
  // Selects the strike of a bitmap face nearest `pixels`; false, with one
  // line, for a face of neither outlines nor strikes.
  bool selectStrike(int pixels);
  // Whether the selected strike gives a glyph: one of the first
  // kStrikeProbes letters the face maps loads. A strike table FreeType
  // reads but cannot draw from (a depth it does not know, subtables past
  // their table) fails every letter.
  bool strikeReads() const;
  static constexpr int kStrikeProbes = 16;
  // Why a face without a usable character map is refused.
  std::string withoutCharacterMap() const;
  // False, with one line naming the file and why it is not drawn.
  bool refuseFile(const std::string& why) const;

  FT_Face _fontRef = nullptr;
  // What each glyph of the file costs to load, shared by its fonts.
  std::shared_ptr<const TrueTypeComposites> _composites;
  FT_Stroker _stroker = nullptr;
  std::string _fontName;
  // The font file's entry among the shared font bytes: one per file.
  std::string _fontDataKey;
  bool _distanceFieldEnabled = false;
  float _outlineSize = 0.0f;
  int _lineHeight = 0;
  FontAtlas* _fontAtlas = nullptr;  // not held: the atlas holds the font
  FT_Encoding _encoding = FT_ENCODING_UNICODE;
  bool _holdsFontData = false;
  // A face of bitmap strikes only: nothing to stroke.
  bool _bitmapOnly = false;
  std::vector<unsigned char> _glyphImage;
};

}  // namespace kite
