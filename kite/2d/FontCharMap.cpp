/*
 * Builds fonts from a texture cut into a grid of equal cells, each cell one character, numbered
 * consecutively from a start code row by row. All three create overloads reach createNamed, which
 * refuses a grid whose last code would pass U+10FFFF and names the source in the refusal.
 * Otherwise it returns an autoreleased font that the atlas from createFontAtlas retains.
 * createFontAtlas turns every cell into a letter on page 0 of an atlas that shares the font's
 * texture, and kerning is zero for every letter.
 */
#include "2d/FontCharMap.h"

#include <new>

#include "2d/FontAtlas.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {
namespace font_char_map_detail {

Texture2D* loadTexture(const std::string& path) {
  TextureCache* cache = Director::getInstance()->getTextureCache();
  return cache != nullptr ? cache->addImage(path) : nullptr;
}

// Cells of the grid the texture holds; a zero cell size makes none.
int64_t cellCount(Texture2D* texture, int itemWidth, int itemHeight) {
  // Only whole cells count, and the product is 64-bit: a 100 x 64 pixel texture with 32 x 32 cells
  // gives 2 rows of 3, so 6 cells.
  if (texture == nullptr || itemWidth <= 0 || itemHeight <= 0) return 0;
  const Size size = texture->getContentSizeInPixels();
  return static_cast<int64_t>(size.height / itemHeight) * static_cast<int64_t>(size.width / itemWidth);
}

constexpr int64_t kLastCodePoint = 0x10FFFF;

}  // namespace font_char_map_detail

FontCharMap* FontCharMap::create(const std::string& plistFile) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
  const size_t slash = fullPath.find_last_of('/');
  const std::string folder = (slash == std::string::npos ? fullPath : fullPath.substr(0, slash)) + "/";

  ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
  const std::string textureName = folder + dict["textureFilename"].asString();
  const int itemWidth = dict["itemWidth"].asInt();
  const int itemHeight = dict["itemHeight"].asInt();
  const int startChar = dict["firstChar"].asInt();

  Texture2D* texture = font_char_map_detail::loadTexture(textureName);
  if (texture == nullptr) return nullptr;
  return createNamed(texture, itemWidth, itemHeight, startChar, plistFile);
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
  Texture2D* texture = font_char_map_detail::loadTexture(charMapFile);
  if (texture == nullptr) return nullptr;
  return createNamed(texture, itemWidth, itemHeight, startCharMap, charMapFile);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
  TextureCache* cache = Director::getInstance()->getTextureCache();
  std::string file = cache != nullptr && texture != nullptr ? cache->getTextureFilePath(texture) : std::string();
  // Used only to name the source when a load refuses the grid.
  if (file.empty()) file = "a char-map texture";
  return createNamed(texture, itemWidth, itemHeight, startCharMap, file);
}

FontCharMap* FontCharMap::createNamed(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap,
                                      const std::string& file) {
  using namespace font_char_map_detail;
  const int64_t cells = cellCount(texture, itemWidth, itemHeight);
  // The check uses 64-bit arithmetic: a start of 32 with 6 cells ends at code 37. A grid of no
  // cells skips the check and still makes a font with no letters.
  if (cells > 0 && startCharMap + cells - 1 > kLastCodePoint) {
    LoadAllowance::refuseFor(file, "runs past U+10FFFF: its first character is " + std::to_string(startCharMap) +
                                       " and it has " + std::to_string(cells) + " cells");
    return nullptr;
  }
  auto* font = new (std::nothrow) FontCharMap(texture, itemWidth, itemHeight, startCharMap);
  if (font == nullptr) return nullptr;
  font->autorelease();
  return font;
}

FontAtlas* FontCharMap::createFontAtlas() {
  auto* atlas = new (std::nothrow) FontAtlas(*this);
  if (atlas == nullptr) return nullptr;

  const Size size = _texture != nullptr ? _texture->getContentSizeInPixels() : Size::ZERO;
  // A zero cell size makes no cells rather than dividing by zero.
  const int rows = _itemHeight > 0 ? static_cast<int>(size.height / _itemHeight) : 0;
  const int columns = _itemWidth > 0 ? static_cast<int>(size.width / _itemWidth) : 0;

  // The line height is the cell height in pixels.
  atlas->setLineHeight(static_cast<float>(_itemHeight));

  const float scale = Director::getInstance()->getContentScaleFactor();
  FontLetterDefinition letter;
  letter.textureID = 0;
  letter.offsetX = 0.0f;
  letter.offsetY = 0.0f;
  letter.validDefinition = true;
  // Size is in points and the advance in pixels, matching the letter definition's units.
  letter.width = _itemWidth / scale;
  letter.height = _itemHeight / scale;
  letter.xAdvance = _itemWidth;

  // A cell at row r and column c gets code start + r * columns + c; with start 32 and 3 columns,
  // row 1 column 0 is 35.
  int charCode = _mapStartChar;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      letter.letterCharUTF16 = static_cast<char32_t>(charCode + col);
      letter.U = static_cast<float>(_itemWidth * col) / scale;
      letter.V = static_cast<float>(_itemHeight * row) / scale;
      atlas->addLetterDefinition(letter);
    }
    charCode += columns;
  }

  // addTexture retains the texture. A null texture leaves the atlas with no page and, since rows
  // were zero, no letters.
  if (_texture != nullptr) atlas->addTexture(_texture, 0);
  return atlas;
}

int* FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
  // One zeroed value per code point, so a surrogate pair counts once; an empty text gives 0
  // letters and null.
  outNumLetters = static_cast<int>(StringUtils::countCodePoints(text));
  return outNumLetters < 1 ? nullptr : new int[outNumLetters]();
}

}  // namespace kite
