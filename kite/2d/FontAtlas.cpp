#include "2d/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "2d/Font.h"
#include "2d/FontFreeType.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/StringUtils.h"

namespace kite {

const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__kt_PURGE_FONTATLAS";
const char* const FontAtlas::CMD_RESET_FONTATLAS = "__kt_RESET_FONTATLAS";

namespace font_atlas_detail {
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// What is left of a surrogate pair alone: a letter no font draws.
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace font_atlas_detail

FontAtlas::FontAtlas(Font& font) : _font(&font) {
  _font->retain();
  _fontFreeType = dynamic_cast<FontFreeType*>(_font);
  if (_fontFreeType == nullptr) return;  // bitmap fonts fill the atlas themselves

  _lineHeight = static_cast<float>(_font->getFontMaxHeight());
  _fontAscender = _fontFreeType->getFontAscender();
  _letterMargin = _fontFreeType->isDistanceFieldEnabled() ? 6.0f : 0.0f;
  const float outlineSize = _fontFreeType->getOutlineSize();
  if (outlineSize > 0) {
    _lineHeight += 2 * outlineSize;
    _pixelFormat = Texture2D::PixelFormat::AI88;
    _currentPageDataSize = kPageSize * kPageSize * 2;
  } else {
    _pixelFormat = Texture2D::PixelFormat::A8;
    _currentPageDataSize = kPageSize * kPageSize;
  }
  // Without its first page the atlas has none: the font fails to load.
  if (!drawPage()) return;
  _currentPageData = static_cast<unsigned char*>(calloc(_currentPageDataSize, 1));
  Texture2D* page = makePage();
  addTexture(page, 0);
  page->release();
}

bool FontAtlas::drawPage() const {
  if (!LoadAllowance::active()) return true;
  // An outlined page keeps two bytes a pixel: it counts twice.
  const uint64_t pixels = uint64_t{kPageSize} * kPageSize * (_pixelFormat == Texture2D::PixelFormat::AI88 ? 2 : 1);
  return LoadAllowance::draw(LoadAllowance::Kind::GLYPH_PIXELS, pixels, _fontFreeType->getFontName());
}

FontAtlas::~FontAtlas() {
  _font->release();
  releaseTextures();
  free(_currentPageData);
  if (_iconv != font_atlas_detail::kNoIconv) iconv_close(_iconv);
}

Texture2D* FontAtlas::makePage() {
  auto* texture = new Texture2D();
  if (_antialiasEnabled) {
    texture->setAntiAliasTexParameters();
  } else {
    texture->setAliasTexParameters();
  }
  texture->initWithData(_currentPageData, _currentPageDataSize, _pixelFormat, kPageSize, kPageSize,
                        Size(kPageSize, kPageSize));
  return texture;
}

void FontAtlas::addTexture(Texture2D* texture, int pageNumber) {
  texture->retain();
  Texture2D*& slot = _atlasTextures[pageNumber];
  if (slot != nullptr) slot->release();
  slot = texture;
}

Texture2D* FontAtlas::getTexture(int pageNumber) const {
  auto found = _atlasTextures.find(pageNumber);
  return found == _atlasTextures.end() ? nullptr : found->second;
}

void FontAtlas::releaseTextures() {
  for (auto& page : _atlasTextures) page.second->release();
  _atlasTextures.clear();
}

void FontAtlas::addLetterDefinition(const FontLetterDefinition& definition) {
  _letterDefinitions[definition.letterCharUTF16] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char32_t letter, FontLetterDefinition& outDefinition) const {
  if (StringUtils::isDefaultIgnorable(letter)) {
    outDefinition = FontLetterDefinition();
    outDefinition.letterCharUTF16 = letter;
    outDefinition.validDefinition = true;
    return true;
  }
  auto found = _letterDefinitions.find(letter);
  if (found == _letterDefinitions.end()) {
    outDefinition.validDefinition = false;
    return false;
  }
  outDefinition = found->second;
  return true;
}

void FontAtlas::findNewCharacters(const std::u16string& text, CodeMap& codeMap) {
  std::u32string newChars;
  std::unordered_set<char32_t> seen;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = StringUtils::nextCodePoint(text, i);
    // Characters that draw nothing by definition are never asked of the face.
    if (StringUtils::isDefaultIgnorable(c) || _letterDefinitions.count(c) != 0 || !seen.insert(c).second) continue;
    newChars += c;
  }
  if (newChars.empty()) return;

  const FT_Encoding encoding = _fontFreeType->getEncoding();
  if (encoding == FT_ENCODING_UNICODE) {
    for (char32_t c : newChars) codeMap.emplace_back(c, c);
  } else if (encoding == FT_ENCODING_GB2312) {
    // GB2312 has nothing above U+FFFF: those letters get code 0, no glyph.
    std::u16string bmpChars;
    for (char32_t c : newChars) {
      if (c < 0x10000) {
        bmpChars += static_cast<char16_t>(c);
      } else {
        codeMap.emplace_back(c, 0);
      }
    }
    mapCharactersToGB2312(bmpChars, codeMap);
  }
}

// Characters are converted one at a time: GB2312 spends two bytes on some
// codes below 256 (such as the middle dot), and one unconvertible character
// must not shift the codes of the ones after it. A character that cannot be
// converted maps to code 0, which has no glyph.
void FontAtlas::mapCharactersToGB2312(const std::u16string& newChars, CodeMap& codeMap) {
  if (!_iconvOpenTried) {
    _iconvOpenTried = true;
    _iconv = iconv_open("GB2312", "UTF-16LE");
  }
  for (char16_t c : newChars) {
    char32_t code = 0;
    if (_iconv != font_atlas_detail::kNoIconv) {
      unsigned char in[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)};
      unsigned char out[4] = {};
      char* inPtr = reinterpret_cast<char*>(in);
      char* outPtr = reinterpret_cast<char*>(out);
      size_t inLeft = sizeof(in);
      size_t outLeft = sizeof(out);
      if (iconv(_iconv, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
        const size_t written = sizeof(out) - outLeft;
        if (written == 1) code = out[0];
        if (written == 2) code = static_cast<char32_t>(out[0] * 256 + out[1]);
      } else {
        iconv(_iconv, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      }
    } else if (c < 0x80) {
      code = c;
    }
    codeMap.emplace_back(c, code);
  }
}

void FontAtlas::uploadRows(int startY, int rows) {
  Texture2D* page = getTexture(_currentPage);
  if (rows <= 0 || page == nullptr) return;  // pages released: nothing to update
  const int rowShift = _pixelFormat == Texture2D::PixelFormat::AI88 ? 10 : 9;
  page->updateWithData(_currentPageData + (startY << rowShift), 0, startY, kPageSize, rows);
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text) {
  if (_fontFreeType == nullptr) return false;
  CodeMap codeMap;
  findNewCharacters(text, codeMap);
  if (codeMap.empty()) return false;
  // What FreeType will walk for the new letters, drawn before any loads.
  std::u32string codes;
  codes.reserve(codeMap.size());
  for (const auto& entry : codeMap) {
    if (!font_atlas_detail::isSurrogate(entry.first)) codes += entry.second;
  }
  if (!_fontFreeType->drawGlyphLoads(codes)) return false;

  const float margin = _letterMargin;
  const float half = margin / 2;
  const float scale = Director::getInstance()->getContentScaleFactor();
  int startY = static_cast<int>(_currentPageOrigY);

  for (const auto& entry : codeMap) {
    long bitmapWidth = 0;
    long bitmapHeight = 0;
    Rect rect;
    int xAdvance = 0;
    bool loaded = false;
    // A lone surrogate is no character: the font is not asked for it.
    unsigned char* bitmap =
        font_atlas_detail::isSurrogate(entry.first)
            ? nullptr
            : _fontFreeType->getGlyphBitmap(entry.second, bitmapWidth, bitmapHeight, rect, xAdvance, loaded);

    FontLetterDefinition definition;
    definition.letterCharUTF16 = entry.first;
    definition.xAdvance = xAdvance;
    if (bitmap == nullptr) {
      // A glyph with no image is a letter that draws nothing, whatever its
      // advance (0 for a zero-width space); only one the font lacks or
      // cannot load is missing.
      definition.validDefinition = loaded || xAdvance != 0;
      _currentPageOrigX += 1;
      addLetterDefinition(definition);
      continue;
    }

    const float cellWidth = rect.size.width + margin;
    const float cellHeight = rect.size.height + margin;
    definition.offsetX = half + rect.origin.x;
    definition.offsetY = _fontAscender + rect.origin.y - half;
    definition.clipBottom = static_cast<int>(static_cast<int>(_lineHeight - _fontAscender) -
                                             (half + cellHeight + rect.origin.y));

    if (_currentPageOrigX + cellWidth > kPageSize) {
      _currentPageOrigY += _lineHeight;
      _currentPageOrigX = 0;
      if (_currentPageOrigY + _lineHeight >= kPageSize) {
        if (!drawPage()) {
          // The load is refused: this glyph and the rest stay unprepared,
          // and the next one asked for starts the new page.
          if (_fontFreeType->getOutlineSize() > 0) free(bitmap);
          _currentPageOrigY -= _lineHeight;
          _currentPageOrigX = kPageSize;
          break;
        }
        uploadRows(startY, kPageSize - startY);
        _currentPageOrigY = 0;
        memset(_currentPageData, 0, _currentPageDataSize);
        _currentPage++;
        Texture2D* page = makePage();
        addTexture(page, _currentPage);
        page->release();
        startY = 0;
      }
    }

    _fontFreeType->renderCharAt(_currentPageData, static_cast<int>(_currentPageOrigX),
                                static_cast<int>(_currentPageOrigY), bitmap, bitmapWidth, bitmapHeight);

    definition.U = _currentPageOrigX / scale;
    definition.V = _currentPageOrigY / scale;
    definition.width = cellWidth / scale;
    definition.height = cellHeight / scale;
    definition.textureID = _currentPage;
    definition.validDefinition = true;
    _currentPageOrigX += cellWidth + 1;
    addLetterDefinition(definition);
  }

  // Rows past the page's end were never written: the last line may reach it.
  const int endY = std::min(kPageSize, static_cast<int>(_currentPageOrigY - startY + _lineHeight) + startY);
  uploadRows(startY, endY - startY);
  return true;
}

}  // namespace kite
