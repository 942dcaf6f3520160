#pragma once
// A font cut from a texture of equal cells, one character a cell in code
// order from a first character.
#include <string>

#include "2d/Font.h"

namespace kite {

class Texture2D;

class FontCharMap : public Font {
 public:
  // Each is autoreleased; null when the texture does not load.
  static FontCharMap* create(const std::string& plistFile);
  static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
  static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

  FontAtlas* createFontAtlas() override;
  int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
};

}  // namespace kite
