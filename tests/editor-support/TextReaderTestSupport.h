#pragma once
// Files for the text reader tests, written into a test's folder: a
// character map of distinct cells, a bitmap font with its page image, and a
// font file that is not one; and text widgets whose loaded state a test
// can read.
#include <string>

#include "2d/SheetFixtures.h"
#include "platform/TempDir.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace text_reader_test {

// The cells' colours, in character order from '0'.
const kite::Color4B kCellColours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
constexpr int kCell = 8;

// "digits.png": a row of three opaque 8 × 8 cells, red, green, blue.
inline std::string writeCharMap(const kite::testing_support::TempDir& dir) {
  sheet_fixtures::Canvas canvas(3 * kCell, kCell);
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < 3 * kCell; ++x) {
      uint8_t* p = &canvas.pixels[static_cast<size_t>((y * 3 * kCell + x) * 4)];
      const kite::Color4B& c = kCellColours[x / kCell];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return dir.write("digits.png", canvas.png());
}

// "font.fnt" with its page "page.png": the glyph "1", an opaque white
// 8 × 8 square advancing 10.
inline std::string writeFont(const kite::testing_support::TempDir& dir) {
  sheet_fixtures::Canvas page(16, 16);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &page.pixels[static_cast<size_t>((y * 16 + x) * 4)];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  }
  dir.write("page.png", page.png());
  return dir.write("font.fnt",
                   "info face=\"square\" size=8 padding=0,0,0,0\n"
                   "common lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1 packed=0\n"
                   "page id=0 file=\"page.png\"\n"
                   "chars count=1\n"
                   "char id=49 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n");
}

// "broken.fnt": text that names no page and no glyph.
inline std::string writeBrokenFont(const kite::testing_support::TempDir& dir) {
  return dir.write("broken.fnt", "this is not a font\n");
}

// A character-map text whose stored values a test can read.
class InspectableAtlas : public kite::ui::TextAtlas {
 public:
  static InspectableAtlas* create() {
    auto* text = new InspectableAtlas();
    text->init();
    text->autorelease();
    return text;
  }
  std::string state() const {
    return "'" + _stringValue + "' file '" + _charMapFileName + "' cells " + std::to_string(_itemWidth) + " x " +
           std::to_string(_itemHeight) + " start '" + _startCharMap + "'";
  }
};

// A bitmap-font text whose font file a test can read.
class InspectableBMFont : public kite::ui::TextBMFont {
 public:
  static InspectableBMFont* create() {
    auto* text = new InspectableBMFont();
    text->init();
    text->autorelease();
    return text;
  }
  std::string state() const { return "'" + _stringValue + "' font '" + _fntFileName + "'"; }
};

}  // namespace text_reader_test
