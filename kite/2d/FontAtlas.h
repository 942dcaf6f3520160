#pragma once
// The 512 x 512 texture pages a font's letters are drawn from, plus where
// each letter lies on them. Bitmap fonts fill an atlas once; a TrueType atlas
// grows while labels ask for new characters, rendering glyphs into a CPU copy
// of its current page and uploading only the rows it touched. Inside a load
// every page a TrueType atlas makes draws its pixels from the load.
#include <iconv.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Ref.h"
#include "renderer/Texture2D.h"

namespace kite {

class Font;
class FontFreeType;

// One letter of an atlas. Rectangles are in points, offsets and advance in
// pixels.
struct FontLetterDefinition {
  // The letter's code point: one UTF-16 unit below U+10000, the character a
  // surrogate pair encodes above it.
  char32_t letterCharUTF16 = 0;
  float U = 0.0f;
  float V = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  int textureID = 0;
  bool validDefinition = false;
  int xAdvance = 0;
  int clipBottom = 0;
};

class FontAtlas : public Ref {
 public:
  // Custom events an atlas owner sends, with the atlas as user data, when
  // the atlas's textures were purged or must be rebuilt.
  static const char* const CMD_PURGE_FONTATLAS;
  static const char* const CMD_RESET_FONTATLAS;

  static constexpr int kPageSize = 512;

  explicit FontAtlas(Font& font);
  ~FontAtlas() override;

  // Retains the texture as that page, releasing one it displaces.
  void addTexture(Texture2D* texture, int pageNumber);
  Texture2D* getTexture(int pageNumber) const;
  int getPageCount() const { return static_cast<int>(_atlasTextures.size()); }

  void addLetterDefinition(const FontLetterDefinition& definition);
  // False, with an invalid `outDefinition`, when the letter is unknown.
  // Letters are code points, so characters above U+FFFF have keys of their
  // own. A default-ignorable character (a byte-order mark, a zero-width
  // space) is a valid letter of no size and no advance in every atlas,
  // whatever its font maps it to.
  bool getLetterDefinitionForChar(char32_t letter, FontLetterDefinition& outDefinition) const;

  // Renders the glyphs of the text's new characters (TrueType atlases only,
  // never a default-ignorable character); true when it rendered any. A
  // surrogate pair is the one character it encodes; a lone surrogate is a
  // letter without glyph.
  bool prepareLetterDefinitions(const std::u16string& text);

  void setLineHeight(float height) { _lineHeight = height; }
  float getLineHeight() const { return _lineHeight; }

  void releaseTextures();

  const Font* getFont() const { return _font; }
  int getCurrentPage() const { return _currentPage; }
  float getLetterMargin() const { return _letterMargin; }
  void setAntiAliasTexParameters() { _antialiasEnabled = true; }
  void setAliasTexParameters() { _antialiasEnabled = false; }

  // (new character, code of its glyph in the font) in text order.
  using CodeMap = std::vector<std::pair<char32_t, char32_t>>;
  // Appends the GB2312 code of each character; 0 for one that has none.
  void mapCharactersToGB2312(const std::u16string& newChars, CodeMap& codeMap);

 private:
  void findNewCharacters(const std::u16string& text, CodeMap& codeMap);
  // Draws a new page's pixels from the open load (LoadAllowance
  // GLYPH_PIXELS); false when the load is refused.
  bool drawPage() const;
  Texture2D* makePage();
  void uploadRows(int startY, int rows);

  std::unordered_map<int, Texture2D*> _atlasTextures;
  std::unordered_map<char32_t, FontLetterDefinition> _letterDefinitions;
  float _lineHeight = 0.0f;
  Font* _font = nullptr;
  FontFreeType* _fontFreeType = nullptr;
  int _currentPage = 0;
  unsigned char* _currentPageData = nullptr;
  int _currentPageDataSize = 0;
  Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::A8;
  float _currentPageOrigX = 0.0f;
  float _currentPageOrigY = 0.0f;
  float _letterMargin = 0.0f;
  int _fontAscender = 0;
  bool _antialiasEnabled = true;
  iconv_t _iconv = reinterpret_cast<iconv_t>(-1);
  bool _iconvOpenTried = false;
};

}  // namespace kite
