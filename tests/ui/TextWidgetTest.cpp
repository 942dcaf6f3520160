// The bitmap-font and char-map text widgets: what setString compares and
// keeps, the content size following the label only once a font is set, the
// label fitted to a custom size, the start character of a char map, clones,
// registration by class name, and a char-map text drawn from an image made
// here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "base/ObjectFactory.h"
#include "renderer/Image.h"
#include "renderer/PictureTestSupport.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace text_widget_test {

using kite::Size;
using kite::Vec2;
using kite::ui::TextAtlas;
using kite::ui::TextBMFont;

// Glyphs "1" and "2", 10 points apart, on a 20-point line.
std::string writeDigitFont() {
  // The page image is written first so that the file the descriptor names exists; the function
  // returns the path that writeFile gives for the descriptor.
  font_test_support::writePageImage("digits.png");
  return font_test_support::writeFile(
      "digits.fnt",
      "info face=\"digits\" size=20\n"
      "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
      "page id=0 file=\"digits.png\"\n"
      "chars count=2\n"
      "char id=49 x=0 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
      "char id=50 x=10 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n");
}

// A row of 8 x 8 cells: red, green, blue.
std::string writeCharMap() {
  // Builds a 24 by 8 RGBA image, four bytes per pixel, and returns where it was saved.
  const int cell = 8;
  const kite::Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  std::vector<unsigned char> pixels(3 * cell * cell * 4);
  for (int y = 0; y < cell; ++y) {
    for (int x = 0; x < 3 * cell; ++x) {
      // A row holds 3 * cell = 24 pixels, so the byte offset is (y * 24 + x) * 4; for x = 9 and y
      // = 1 that is byte 132.
      unsigned char* p = &pixels[static_cast<size_t>((y * 3 * cell + x) * 4)];
      // Integer division picks the cell: x from 0 to 7 is red, 8 to 15 green and 16 to 23 blue.
      const kite::Color4B& c = colours[x / cell];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  const std::string path = font_test_support::scratchDir() + "/cells.png";
  auto* image = new kite::Image();
  // The && stops before saving if the raw data is refused, and either failure leaves ok false.
  const bool ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 3 * cell, cell, 8, false) &&
                  image->saveToFile(path, false);
  image->release();
  // A failure is reported to the running test, but the path is still returned.
  EXPECT_TRUE(ok);
  return path;
}

// Lets the test run the fitting that normally waits for the next draw.
template <typename Text>
class Fitted : public Text {
 public:
  // Built the same way as the widgets' own create functions, so the using declaration below can
  // expose adaptRenderers to the tests.
  static Fitted* create() {
    auto* text = new Fitted();
    text->init();
    text->autorelease();
    return text;
  }
  using Text::adaptRenderers;
};

// This is an unchecked cast; the tests use it only on the two text widgets.
kite::Label* labelOf(kite::ui::Widget* widget) { return static_cast<kite::Label*>(widget->getVirtualRenderer()); }

class TextWidgetTest : public font_test_support::FontTest {};

TEST_F(TextWidgetTest, BMFontStringIsKeptAndSizesOnlyOnceAFontIsSet) {
  TextBMFont* text = TextBMFont::create();
  // Without a font, the string reaches both the widget and its label, but the content size stays
  // zero.
  text->setString("12");
  EXPECT_EQ(text->getString(), "12");
  EXPECT_EQ(labelOf(text)->getString(), "12");
  EXPECT_EQ(text->getContentSize(), Size::ZERO) << "no font yet: the size stays";

  // Once the font loads, the size follows the label, and the one-glyph string is narrower than the
  // two-glyph one.
  text->setFntFile(writeDigitFont());
  const Size fontSized = text->getContentSize();
  EXPECT_GT(fontSized.width, 0.0f);
  EXPECT_EQ(fontSized, labelOf(text)->getContentSize());
  text->setString("1");
  EXPECT_LT(text->getContentSize().width, fontSized.width) << "with a font the size follows the text";

  // The comparison is with what the label shows, not with the stored text.
  labelOf(text)->setString("2");
  // The label already shows "2", so this call counts as no change and the stored string stays "1".
  text->setString("2");
  EXPECT_EQ(text->getString(), "1");

  TextBMFont* broken = TextBMFont::create();
  // A missing font file, and then an empty name, both leave the stored string untouched.
  broken->setFntFile(font_test_support::scratchDir() + "/missing.fnt");
  broken->setString("12:30");
  EXPECT_EQ(broken->getString(), "12:30") << "the text is kept though the font failed";
  broken->setFntFile("");
  EXPECT_EQ(broken->getString(), "12:30");
}

TEST_F(TextWidgetTest, LabelIsFittedToTheWidgetSize) {
  // Fitted lets the test run the fitting directly instead of drawing a frame.
  auto* text = Fitted<TextBMFont>::create();
  text->setFntFile(writeDigitFont());
  text->setString("12");
  text->adaptRenderers();
  const Size natural = labelOf(text)->getContentSize();
  // With adaptation on, the label keeps scale 1 and sits at half its natural size, which is the
  // centre of a widget that takes the label's size.
  EXPECT_EQ(labelOf(text)->getScaleX(), 1.0f);
  EXPECT_EQ(labelOf(text)->getPosition(), Vec2(natural.width / 2, natural.height / 2));

  text->ignoreContentAdaptWithSize(false);
  // A box twice as wide and three times as tall stretches the label by 2 and 3 and moves it to the
  // box centre, half of (2w, 3h).
  text->setContentSize(Size(natural.width * 2, natural.height * 3));
  text->adaptRenderers();
  EXPECT_FLOAT_EQ(labelOf(text)->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(labelOf(text)->getScaleY(), 3.0f);
  EXPECT_EQ(labelOf(text)->getPosition(), Vec2(natural.width, natural.height * 1.5f));

  // An empty label has nothing to stretch: scale 1, its place kept.
  text->setString("");
  // A fitted label would move to (50, 50); the empty one stays where the last fit put it.
  text->setContentSize(Size(100, 100));
  text->adaptRenderers();
  EXPECT_EQ(labelOf(text)->getScaleX(), 1.0f);
  EXPECT_EQ(labelOf(text)->getScaleY(), 1.0f);
  EXPECT_EQ(labelOf(text)->getPosition(), Vec2(natural.width, natural.height * 1.5f));
}

TEST_F(TextWidgetTest, ClonesCarryTheTextAndBothAreMadeByName) {
  TextBMFont* text = TextBMFont::create();
  text->setFntFile(writeDigitFont());
  text->setString("21");
  // The BMFont clone keeps the string and, with it, the same content size.
  auto* bmCopy = dynamic_cast<TextBMFont*>(text->clone());
  ASSERT_NE(bmCopy, nullptr);
  EXPECT_EQ(bmCopy->getString(), "21");
  EXPECT_EQ(bmCopy->getContentSize(), text->getContentSize());

  TextAtlas* atlas = TextAtlas::create();
  // Two characters in 8 by 8 cells give 16 by 8, and the clone's label shows the same text.
  atlas->setProperty("12", writeCharMap(), 8, 8, "0");
  auto* atlasCopy = dynamic_cast<TextAtlas*>(atlas->clone());
  ASSERT_NE(atlasCopy, nullptr);
  EXPECT_EQ(labelOf(atlasCopy)->getString(), "12");
  EXPECT_EQ(atlasCopy->getContentSize(), Size(16, 8));

  // Both classes are registered with the factory under their class names, and each widget's
  // description is that same name.
  for (const char* name : {"TextBMFont", "TextAtlas"}) {
    kite::Ref* made = kite::ObjectFactory::getInstance()->createObject(name);
    auto* widget = dynamic_cast<kite::ui::Widget*>(made);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_EQ(widget->getDescription(), name);
  }
}

// Cells are 8 x 8: cell 0 red, 1 green, 2 blue.
class TextAtlasPictureTest : public kite_test::ScenePictureTest {
 protected:
  // A 40 by 20 frame: the atlas placed at (20, 10) is 16 points wide, leaving black on both sides.
  TextAtlasPictureTest() : ScenePictureTest(40, 20) {}
};

// The first byte of the start string is the code of cell 0, so each character selects the cell at
// its code minus that byte: "1" minus "0" gives cell 1, and byte 2 minus 0 gives cell 2.
TEST_F(TextAtlasPictureTest, CellsStartAtTheFirstByteOfTheStartCharMap) {
  const std::string cells = writeCharMap();
  struct Case {
    const char* name;
    std::string text;
    std::string start;
  };
  const Case cases[] = {
      {"start \"0\" is code 48", "12", "0"},
      {"empty start is code 0", std::string("\x01\x02", 2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty scene so the probes see only this atlas.
    scene->removeAllChildren();
    TextAtlas* atlas = TextAtlas::create();
    atlas->setProperty(c.text, cells, 8, 8, c.start);
    EXPECT_EQ(atlas->getContentSize(), Size(16, 8));
    atlas->setPosition(Vec2(20, 10));  // spans x 12..28, y 6..14
    scene->addChild(atlas);
    renderFrame();
    // x 15 lies in the first glyph (12 to 20), x 25 in the second (20 to 28), and x 10 outside
    // both, on the black background.
    expectProbes({{"first glyph, cell 1", 15, 10, kite::Color4B(0, 255, 0, 255)},
                  {"second glyph, cell 2", 25, 10, kite::Color4B(0, 0, 255, 255)},
                  {"left of the text", 10, 10, kite::Color4B(0, 0, 0, 255)}},
                 "text_atlas_cells");
  }
}

}  // namespace text_widget_test
