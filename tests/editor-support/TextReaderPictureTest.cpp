// Texts loaded from .ksb tables: the stored colour tints the glyphs (alpha
// included) while the node stays white, and outline and shadow land around
// and beside the glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "2d/FontTestSupport.h"
#include "KsbTestSupport.h"
#include "base/Scene.h"
#include "renderer/PictureTestSupport.h"
#include "ui/Text.h"

namespace text_reader_picture_test {

class TextReaderPictureTest : public kite_test::ScenePictureTest {
 protected:
  // Fixes the frame size that frameWidth and frameHeight, and so every pixel scan below, cover.
  TextReaderPictureTest() : ScenePictureTest(96, 64) {}

  // Loads a text node "H" at (10, 10) and draws it alone.
  kite::ui::Text* drawText(const ksbwriter::TextTable& edits, const flatbuffers::Color& colour) {
    ksbwriter::TreeNode node;
    node.className = "Text";
    node.options.position = flatbuffers::Position(10, 10);
    node.options.color = colour;
    // A copy, so the caller's outline and shadow settings survive while text, font and size are
    // forced to one large glyph in every test.
    ksbwriter::TextTable table = edits;
    table.text = "H";
    table.fontName = font_test_support::kDejaVuSans;
    table.fontSize = 40;
    node.classTable = ksbwriter::textTable(table);
    // A node that loads as anything but a Text casts to null; EXPECT is used rather than ASSERT
    // because gtest's ASSERT macros only work in functions returning void.
    auto* text = dynamic_cast<kite::ui::Text*>(ksb_test::load(ksb_test::document(node)));
    EXPECT_NE(text, nullptr);
    // Clears the scene first, so the second drawText in a test draws on a frame with nothing left
    // over from the first.
    scene->removeAllChildren();
    if (text != nullptr) scene->addChild(text);
    renderFrame();
    return text;
  }

  // The pixels matching `match`: how many and their bounds.
  struct Region {
    int count = 0;
    // The start values 1 << 20 (1048576) and -1 lie outside any frame column, so the first match
    // sets both bounds; with no match the bounds keep these values and count stays 0.
    int minX = 1 << 20, maxX = -1;
  };
  Region region(const std::function<bool(kite::Color4B)>& match) const {
    Region found;
    for (int y = 0; y < frameHeight; ++y) {
      for (int x = 0; x < frameWidth; ++x) {
        if (!match(pixel(x, y))) continue;
        ++found.count;
        found.minX = std::min(found.minX, x);
        found.maxX = std::max(found.maxX, x);
      }
    }
    return found;
  }
};

TEST_F(TextReaderPictureTest, StoredColourDrawsTheGlyphsWithItsAlpha) {
  // Half-transparent red over the black frame.
  kite::ui::Text* text = drawText(ksbwriter::TextTable(), flatbuffers::Color(128, 255, 0, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getColor(), kite::Color3B(255, 255, 255));
  int brightest = 0;
  bool otherColour = false;
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      const kite::Color4B p = pixel(x, y);
      // Full red at alpha 128 over black blends to about 255 * 128 / 255 = 128, which is why the
      // tolerance below is 4.
      brightest = std::max(brightest, static_cast<int>(p.r));
      otherColour = otherColour || p.g > 4 || p.b > 4;
    }
  }
  EXPECT_NEAR(brightest, 128, 4);
  EXPECT_FALSE(otherColour);
  EXPECT_GT(region([](kite::Color4B p) { return p.r > 120; }).count, 50);
  if (HasFailure()) saveFrame("text_reader_colour");
}

TEST_F(TextReaderPictureTest, OutlineSurroundsAndShadowFollowsTheGlyphs) {
  const auto white = [](kite::Color4B p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  ksbwriter::TextTable outlined;
  outlined.outlineEnabled = true;
  // In alpha, red, green, blue order this is opaque blue, the colour the outline predicate below
  // looks for.
  outlined.outlineColor = flatbuffers::Color(255, 0, 0, 255);
  outlined.outlineSize = 2;
  drawText(outlined, flatbuffers::Color(255, 255, 255, 255));
  const Region fill = region(white);
  const Region outline = region([](kite::Color4B p) { return p.b > 200 && p.r < 60 && p.g < 60; });
  EXPECT_GT(fill.count, 50);
  EXPECT_GT(outline.count, 50);
  // The outline reaches past the fill on both sides.
  EXPECT_LT(outline.minX, fill.minX);
  EXPECT_GT(outline.maxX, fill.maxX);
  if (HasFailure()) saveFrame("text_reader_outline");

  ksbwriter::TextTable shadowed;
  shadowed.shadowEnabled = true;
  shadowed.shadowColor = flatbuffers::Color(255, 0, 255, 0);
  shadowed.shadowOffsetX = 6;
  // The shadow is moved 6 to the right, so its rightmost matching column should sit 6 columns past
  // the glyph's.
  shadowed.shadowOffsetY = -6;
  drawText(shadowed, flatbuffers::Color(255, 255, 255, 255));
  const Region glyph = region(white);
  const Region shadow = region([](kite::Color4B p) { return p.g > 200 && p.r < 60 && p.b < 60; });
  EXPECT_GT(glyph.count, 50);
  EXPECT_GT(shadow.count, 50);
  EXPECT_NEAR(shadow.maxX - glyph.maxX, 6, 1);
  if (HasFailure()) saveFrame("text_reader_shadow");
}

}  // namespace text_reader_picture_test
