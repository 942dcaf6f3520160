/*
 * Builds fonts from bitmap-font control files: create loads the configuration, refuses one that
 * names no page image, and checks that the image loads before making the font. The font keeps the
 * configuration retained and stores the image offset in points. createFontAtlas turns each
 * character definition into a letter on a single page, texture 0. Kerning comes from the
 * configuration's pairs, if it has any.
 */
#include "2d/FontFNT.h"

#include "2d/FontAtlas.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {
namespace font_fnt_detail {

// Goes through the director's texture cache, so loading the same path again returns the cached
// texture. An empty path or a missing cache gives null.
Texture2D* loadImage(const std::string& path) {
  if (path.empty()) return nullptr;
  TextureCache* cache = Director::getInstance()->getTextureCache();
  return cache != nullptr ? cache->addImage(path) : nullptr;
}

}  // namespace font_fnt_detail

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
  BMFontConfiguration* configuration = FNTConfigLoadFile(fntFilePath);
  if (configuration == nullptr) return nullptr;
  if (configuration->getAtlasName().empty()) {
    log("FontFNT: %s refused: it names no page, so its letters have no picture to be drawn from",
        fntFilePath.c_str());
    return nullptr;
  }
  // This load only checks that the image can be had. createFontAtlas asks the cache for it again.
  if (font_fnt_detail::loadImage(configuration->getAtlasName()) == nullptr) return nullptr;
  auto* font = new FontFNT(configuration, imageOffset);
  font->autorelease();
  return font;
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration),
      _imageOffset(imageOffset / Director::getInstance()->getContentScaleFactor()) {
  _configuration->retain();
}

FontFNT::~FontFNT() { _configuration->release(); }

int FontFNT::getHorizontalKerningForChars(char32_t firstChar, char32_t secondChar) const {
  if (!_configuration->hasKerning()) return 0;
  int amount = 0;
  return _configuration->findKerning(firstChar, secondChar, amount) ? amount : 0;
}

int* FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
  outNumLetters = static_cast<int>(StringUtils::countCodePoints(text));
  if (outNumLetters == 0) return nullptr;
  // The array is zero-filled and allocated with new[], and the caller frees it with delete[].
  // Entry i holds the kerning between letter i and letter i + 1, so the last entry stays 0. For
  // "AV" the result is [kerning(A, V), 0].
  int* kernings = new int[outNumLetters]();
  size_t unit = 0;
  char32_t previous = StringUtils::nextCodePoint(text, unit);
  for (int i = 0; i + 1 < outNumLetters; ++i) {
    const char32_t letter = StringUtils::nextCodePoint(text, unit);
    kernings[i] = getHorizontalKerningForChars(previous, letter);
    previous = letter;
  }
  return kernings;
}

FontAtlas* FontFNT::createFontAtlas() {
  auto* atlas = new FontAtlas(*this);
  const std::set<unsigned int>* characterSet = _configuration->getCharacterSet();
  // An atlas with no letters, or with a zero line height, cannot lay out text. The atlas is
  // released and null is returned.
  if (_configuration->getFontDefCount() == 0 || characterSet == nullptr || characterSet->empty() ||
      _configuration->getCommonHeight() == 0) {
    atlas->release();
    return nullptr;
  }
  atlas->setLineHeight(static_cast<float>(_configuration->getCommonHeight()));

  const float scale = Director::getInstance()->getContentScaleFactor();
  _configuration->forEachFontDef([&](const BMFontDef& fontDef) {
    FontLetterDefinition letter;
    letter.letterCharUTF16 = fontDef.charID;
    // The cell's pixel rectangle is turned into points, then moved by the offset. For example, x =
    // 64 at scale 2 gives U = 32 + _imageOffset.x.
    letter.U = fontDef.x / scale + _imageOffset.x;
    letter.V = fontDef.y / scale + _imageOffset.y;
    letter.width = fontDef.width / scale;
    letter.height = fontDef.height / scale;
    letter.offsetX = fontDef.xOffset;
    letter.offsetY = fontDef.yOffset;
    letter.textureID = 0;
    letter.validDefinition = true;
    letter.xAdvance = fontDef.xAdvance;
    letter.clipBottom = 0;
    atlas->addLetterDefinition(letter);
  });

  Texture2D* texture = font_fnt_detail::loadImage(_configuration->getAtlasName());
  if (texture == nullptr) {
    atlas->release();
    return nullptr;
  }
  atlas->addTexture(texture, 0);
  return atlas;
}

}  // namespace kite
