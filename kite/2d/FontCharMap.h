#pragma once
// A font cut from a texture of equal cells, one character a cell in code
// order from a first character, left to right and top to bottom.
#include <string>

#include "2d/Font.h"

namespace kite {

class Texture2D;

class FontCharMap : public Font {
 public:
  // Each is autoreleased; null when the texture does not load. The property
  // list names its image relative to its own folder. Cells that run past
  // the last code point refuse the font with a line naming the file (the
  // list, the picture, or the texture's file); inside a load, the load.
  static FontCharMap* create(const std::string& plistFile);
  static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
  static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

  // One page (the texture) and a definition for every whole cell.
  FontAtlas* createFontAtlas() override;
  // A char map has no kerning: all zeros.
  int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;

  Texture2D* getTexture() const { return _texture; }

 protected:
  FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
      : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight) {}

 private:
  static FontCharMap* createNamed(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap,
                                  const std::string& file);

  Texture2D* _texture;  // not held: the texture cache keeps it
  int _mapStartChar;
  int _itemWidth;
  int _itemHeight;
};

}  // namespace kite
