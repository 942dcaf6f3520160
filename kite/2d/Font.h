#pragma once
// The base of every font a label draws from: it builds the font's atlas and
// answers kerning queries. Subclasses: TrueType, bitmap font, character map.
#include <string>

#include "base/Ref.h"

namespace kite {

class FontAtlas;

// The characters a TrueType atlas renders up front.
enum class GlyphCollection {
  DYNAMIC = 0,  // none; glyphs are rendered when a text first needs them
  NEHE = 1,
  ASCII = 2,
  CUSTOM = 3,  // the caller's UTF-8 glyph string
};

class Font : public Ref {
 public:
  ~Font() override;

  virtual FontAtlas* createFontAtlas() = 0;
  // Sets `outNumLetters` to the text's letters (a surrogate pair is one)
  // and returns an owned array (delete[]) of that many kerning values, or
  // null for an empty text.
  virtual int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const = 0;
  // The custom glyph string when one is stored, else the built-in set of the
  // collection, else null.
  virtual const char* getCurrentGlyphCollection() const;
  virtual int getFontMaxHeight() const { return 0; }

  void setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs = nullptr);
  GlyphCollection getGlyphCollection() const { return _usedGlyphs; }

  // The built-in glyph sets, in UTF-8.
  static const char* glyphsNEHE();
  static const char* glyphsASCII();

 protected:
  Font() = default;

  GlyphCollection _usedGlyphs = GlyphCollection::ASCII;
  char* _customGlyphs = nullptr;  // owned
};

}  // namespace kite
