// Labels of every font kind drawn by the director into a 160 x 96 view whose
// design size maps one point to one pixel: where their ink lands and in
// which colour.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "2d/AstralGlyphFont.h"
#include "2d/Label.h"
#include "FontTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Image.h"

namespace label_picture_test {

using kite::Color3B;
using kite::Color4B;
using kite::gl;
using kite::Label;
using kite::TextHAlignment;
using kite::TextVAlignment;
using kite::TTFConfig;
using kite::Vec2;

// The pixels where some test holds: how many, their bounds and mean x.
struct Ink {
  // An Ink with count 0 keeps these starting bounds: minX and minY at 1 << 20, past any column or
  // row, and maxX and maxY at -1, so the first pixel found replaces all four.
  int count = 0;
  int minX = 1 << 20;
  int minY = 1 << 20;
  int maxX = -1;
  int maxY = -1;
  double sumX = 0;
  // With no ink the mean is -1, a value to the left of every column.
  double meanX() const { return count > 0 ? sumX / count : -1; }
};

// Lets EXPECT messages print an Ink, for example "240 pixels in x 30..57, y 42..51".
std::ostream& operator<<(std::ostream& out, const Ink& ink) {
  return out << ink.count << " pixels in x " << ink.minX << ".." << ink.maxX << ", y " << ink.minY << ".." << ink.maxY;
}

// A colour test needs one channel above 128 and the other two below 80, so faint blended edges
// count as no colour.
bool reddish(const Color4B& c) { return c.r > 128 && c.g < 80 && c.b < 80; }
bool greenish(const Color4B& c) { return c.g > 128 && c.r < 80 && c.b < 80; }
bool bluish(const Color4B& c) { return c.b > 128 && c.r < 80 && c.g < 80; }
// Any channel above 128 counts, whatever the hue.
bool bright(const Color4B& c) { return c.r > 128 || c.g > 128 || c.b > 128; }

class LabelPictureTest : public kite_test::PictureTest {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 96;

  LabelPictureTest() : PictureTest(kWidth, kHeight) {}

  // Returns early if the base setup failed fatally. A content scale of 1 keeps one point equal to
  // one pixel, and each test gets a fresh scene.
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    scene = kite::Scene::create();
  }

  void TearDown() override {
    // A failing test saves its frame, named after the test, before the base fixture is torn down.
    if (HasFailure())
      saveFrame(std::string("LabelPictureTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    PictureTest::TearDown();
  }

  // Places the label's bottom-left corner at (x, y) in the scene.
  Label* place(Label* label, float x, float y) {
    // With the anchor at zero, the position is the bottom-left corner, so getBoundingBox starts at
    // (x, y).
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(x, y));
    scene->addChild(label);
    return label;
  }

  Label* trueType(const char* text, int size, const Color4B& colour) {
    Label* label = Label::create();
    // An EXPECT rather than an ASSERT: a font that fails to load is recorded and the test runs on.
    EXPECT_TRUE(label->setTTFConfig(TTFConfig(font_test_support::kDejaVuSans, size)));
    label->setString(text);
    label->setTextColor(colour);
    return label;
  }

  void render() { renderScene(scene); }

  // The ink in columns [fromX, toX) and rows [fromY, toY).
  Ink ink(const std::function<bool(const Color4B&)>& test, int fromX = 0, int toX = kWidth, int fromY = 0,
          int toY = kHeight) const {
    // Each pixel in the range that passes the test widens the bounds and adds its x to the sum.
    // The tests compare these rows with scene y, which grows upward.
    Ink found;
    for (int y = fromY; y < toY; ++y) {
      for (int x = fromX; x < toX; ++x) {
        if (!test(pixel(x, y))) continue;
        ++found.count;
        found.sumX += x;
        found.minX = std::min(found.minX, x);
        found.maxX = std::max(found.maxX, x);
        found.minY = std::min(found.minY, y);
        found.maxY = std::max(found.maxY, y);
      }
    }
    return found;
  }

  // Bands of rows holding ink, separated by empty rows.
  int inkBands(const std::function<bool(const Color4B&)>& test) const {
    // A band starts at each row with ink that follows a row without. For example, ink in rows 10
    // to 20 and 24 to 34 gives 2.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < kHeight; ++y) {
      bool any = false;
      // Scanning a row stops at its first inked pixel.
      for (int x = 0; x < kWidth && !any; ++x) any = test(pixel(x, y));
      if (any && !inBand) ++bands;
      inBand = any;
    }
    return bands;
  }

  // The ink lies inside the label's box (one pixel of smoothing allowed).
  static void expectInside(const Ink& found, const Label* label) {
    const kite::Rect box = label->getBoundingBox();
    // The count check stops an empty Ink from passing: its starting bounds would satisfy every
    // comparison below. The box edges are truncated to int before the one-pixel allowance is
    // applied.
    EXPECT_GT(found.count, 20) << found;
    EXPECT_GE(found.minX, static_cast<int>(box.getMinX()) - 1) << found;
    EXPECT_LE(found.maxX, static_cast<int>(box.getMaxX()) + 1) << found;
    EXPECT_GE(found.minY, static_cast<int>(box.getMinY()) - 1) << found;
    EXPECT_LE(found.maxY, static_cast<int>(box.getMaxY()) + 1) << found;
  }

  // A solid white PNG in the scratch folder.
  static std::string writeWhiteImage(const std::string& name, int width, int height) {
    const std::string path = font_test_support::scratchDir() + "/" + name;
    // Four bytes a pixel, all 255, give opaque white RGBA. The size is multiplied in int before
    // the cast.
    std::vector<unsigned char> white(static_cast<size_t>(width * height * 4), 255);
    auto* image = new kite::Image();
    // A failed load or save is recorded, but the path is still returned.
    EXPECT_TRUE(image->initWithRawData(white.data(), static_cast<ssize_t>(white.size()), width, height, 8, false) &&
                image->saveToFile(path, false));
    image->release();
    return path;
  }

  kite::Scene* scene = nullptr;
};

TEST_F(LabelPictureTest, TrueTypeInkLiesInItsBoxInTheTextColour) {
  Label* label = place(trueType("Hg", 24, Color4B(255, 0, 0, 255)), 20, 30);
  render();
  expectInside(ink([](const Color4B& c) { return c.r > 64; }), label);
  EXPECT_GT(ink(reddish).count, 20);
  // Any green or blue channel above 40 counts as ink of another colour.
  EXPECT_EQ(ink([](const Color4B& c) { return c.g > 40 || c.b > 40; }).count, 0) << "nothing but red";
}

TEST_F(LabelPictureTest, AlignmentMovesTheInkAcrossTheBox) {
  struct Row {
    TextHAlignment alignment;
    float y;
  };
  // The three labels sit 30 rows apart, so each lies alone in one of the row ranges read below: 0
  // to 30, 30 to 60 and 60 to 96.
  const Row rows[] = {{TextHAlignment::LEFT, 4}, {TextHAlignment::CENTER, 34}, {TextHAlignment::RIGHT, 64}};
  for (const Row& row : rows) {
    Label* label = place(trueType("II", 20, Color4B(255, 255, 255, 255)), 20, row.y);
    // The 120-wide box runs from x 20 to 140. Centred ink should have a mean near 80, left ink a
    // mean below 40, and right ink a mean above 120 without passing 140.
    label->setDimensions(120, 0);
    label->setAlignment(row.alignment, TextVAlignment::TOP);
  }
  render();
  const Ink left = ink(bright, 0, kWidth, 0, 30);
  const Ink centre = ink(bright, 0, kWidth, 30, 60);
  const Ink right = ink(bright, 0, kWidth, 60, kHeight);
  EXPECT_LT(left.meanX(), 20 + 20) << left;
  EXPECT_NEAR(centre.meanX(), 20 + 60, 3) << centre;
  EXPECT_GT(right.meanX(), 20 + 100) << right;
  EXPECT_LE(right.maxX, 20 + 120) << right;
}

TEST_F(LabelPictureTest, WrappingAtAWidthGivesOneBandOfInkPerLine) {
  Label* label = place(trueType("aa cc ee", 16, Color4B(255, 255, 255, 255)), 10, 10);
  label->setDimensions(40, 0);
  render();
  // At 40 points wide the three words wrap onto three lines, and each line must show as its own
  // band of rows.
  EXPECT_EQ(label->getStringNumLines(), 3);
  EXPECT_EQ(inkBands(bright), 3);
  expectInside(ink(bright), label);
}

TEST_F(LabelPictureTest, BitmapFontLettersFillTheirCellsInTheNodeColour) {
  // A white 32 x 16 page, so each glyph's ink takes the node colour.
  writeWhiteImage("label-page.png", 32, 16);
  const std::string fnt = font_test_support::writeFile(
      "label-font.fnt",
      "info face=\"Blocks\" size=10 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=0,0\n"
      "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
      "page id=0 file=\"label-page.png\"\n"
      "chars count=2\n"
      "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
      "char id=66 x=10 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n");
  // Cell A covers x 0..7 and B covers x 10..17, each 10 rows high, with an advance of 10. "ABA" at
  // x 30 fills 30..37, 40..47 and 50..57. The 12-high line tops out at row 52, so the blocks span
  // rows 42..51.
  Label* label = Label::create();
  ASSERT_TRUE(label->setBMFontFilePath(fnt));
  label->setString("ABA");
  label->setColor(Color3B(0, 255, 0));
  place(label, 30, 40);
  render();
  // Three 8 x 10 blocks, 10 apart, hanging from the top of a 12-high line.
  const Ink found = ink(greenish);
  EXPECT_EQ(found.count, 3 * 8 * 10) << found;
  EXPECT_EQ(found.minX, 30);
  EXPECT_EQ(found.maxX, 30 + 27);
  EXPECT_EQ(found.minY, 40 + 2);
  EXPECT_EQ(found.maxY, 40 + 11);
  // Column 38 falls between the first block, which ends at 37, and the second, which starts at 40.
  EXPECT_FALSE(greenish(pixel(38, 45))) << "the gap between letters";
  // Bright and green counts match, so every bright pixel is green.
  EXPECT_EQ(ink(bright).count, found.count) << "no ink of another colour";
}

// A label of a bitmap font file draws its strike as FreeType gives it:
// each pixel the strike sets full in the text colour, and no other (a
// 1-bit strike read as coverage drew memory nothing wrote, other noise
// each run). Two labels of the text draw alike.
TEST_F(LabelPictureTest, ABitmapFontFileDrawsItsStrikePixelForPixel) {
  // FreeType is opened directly to count the pixels set full in the 20-pixel strike of H and g,
  // the number each label must draw.
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, font_test_support::kTerminus, 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 20), 0);
  int strikePixels = 0;
  for (char16_t code : {u'H', u'g'}) {
    long width = 0;
    long height = 0;
    const std::vector<unsigned char> coverage = font_test_support::freeTypeCoverage(face, code, &width, &height);
    strikePixels += static_cast<int>(std::count(coverage.begin(), coverage.end(), 255));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  ASSERT_GT(strikePixels, 40);

  // Two copies 40 rows apart land in the lower half of the frame (rows 0 to 47) and the upper half
  // (48 to 95).
  for (float y : {10.0f, 50.0f}) {
    Label* label = Label::create();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(font_test_support::kTerminus, 20)));
    label->setString("Hg");
    label->setTextColor(Color4B(255, 255, 255, 255));
    place(label, 20, y);
  }
  render();
  auto lit = [](const Color4B& c) { return c.r > 0 || c.g > 0 || c.b > 0; };
  // Lit means any channel above 0 and full means all three at 255. Twice the strike count of full
  // pixels, with exactly that count lit in each half, means every lit pixel is full.
  auto full = [](const Color4B& c) { return c.r == 255 && c.g == 255 && c.b == 255; };
  const Ink lower = ink(lit, 0, kWidth, 0, kHeight / 2);
  const Ink upper = ink(lit, 0, kWidth, kHeight / 2, kHeight);
  EXPECT_EQ(lower.count, strikePixels) << lower;
  EXPECT_EQ(upper.count, strikePixels) << upper;
  EXPECT_EQ(ink(full).count, 2 * strikePixels);
  EXPECT_EQ(upper.minX, lower.minX);
  EXPECT_EQ(upper.maxX, lower.maxX);
  // The upper copy is the lower one moved up exactly 40 rows.
  EXPECT_EQ(upper.minY - lower.minY, 40);
}

// A character above U+FFFF from a font file draws FreeType's own glyph,
// kerned against the letters on both sides: the frame is, within one level
// of blending, the glyphs FreeType renders set at their pens ('A' at 0,
// U+1F130 at 20 - 2, 'A' at 18 + 28 - 3) on a line whose top is the
// label's, and no letter is reported missing.
TEST_F(LabelPictureTest, ACharacterAboveFFFFDrawsItsGlyphKernedAgainstItsNeighbours) {
  const std::string path = font_test_support::writeFile("astral.ttf", astral_glyph_font::astralGlyphFont());
  constexpr int kX = 20;
  constexpr int kY = 10;
  std::vector<int> expected(kWidth * kHeight, 0);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
  // FreeType size metrics are in 26.6 fixed point, so >> 6 gives whole pixels. The label's top is
  // its bottom y plus one line height, and the baseline sits one ascender below that top.
  const long lineTop = kY + (face->size->metrics.height >> 6);
  const long baseline = lineTop - (face->size->metrics.ascender >> 6);
  // Pens: 'A' at 0, the triangle at 20 - 2 = 18, and 'A' at 18 + 28 - 3 = 43.
  const std::pair<char32_t, long> pens[] = {{U'A', 0}, {astral_glyph_font::kTriangle, 18}, {U'A', 43}};
  for (const auto& [code, pen] : pens) {
    long width = 0;
    long height = 0;
    const std::vector<unsigned char> coverage = font_test_support::freeTypeCoverage(face, code, &width, &height);
    ASSERT_GT(width * height, 0);
    // The offsets come from the glyph slot of the glyph just rendered. Bitmap rows run downward,
    // so row r lands at scene row top - r.
    const long left = kX + pen + face->glyph->bitmap_left;
    const long top = baseline + face->glyph->bitmap_top - 1;
    for (long row = 0; row < height; ++row) {
      for (long column = 0; column < width; ++column) {
        // Where glyph boxes overlap, a later glyph's coverage replaces an earlier one's instead of
        // adding to it.
        expected[(top - row) * kWidth + left + column] = coverage[row * width + column];
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  Label* label = Label::create();
  ASSERT_TRUE(label->setTTFConfig(TTFConfig(path, 40)));
  label->setString("A\U0001F130A");
  label->setTextColor(Color4B(255, 255, 255, 255));
  place(label, kX, kY);
  // Stdout is captured around the render to catch any missing-letter message the label prints
  // while drawing.
  testing::internal::CaptureStdout();
  render();
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_EQ(label->getStringLength(), 3);
  EXPECT_EQ(logged.find("can't find letter definition"), std::string::npos) << logged;
  int off = 0;
  int lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Color4B seen = pixel(x, y);
      const int want = expected[y * kWidth + x];
      if (want > 0) ++lit;
      // With white text, each channel should equal the expected coverage, give or take one level
      // of blending.
      if (std::abs(seen.r - want) > 1 || std::abs(seen.g - want) > 1 || std::abs(seen.b - want) > 1) ++off;
    }
  }
  // Requiring over 1000 covered pixels keeps an empty expected frame from passing with zero
  // mismatches.
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(off, 0) << "of " << lit << " pixels the glyphs cover";
}

TEST_F(LabelPictureTest, CharMapCellsLineUpInTheNodeColour) {
  // A 40 x 10 image holds four 10 x 10 cells, starting at '0'. "3102" at (20, 20) fills x 20..59
  // and y 20..29, 400 blue pixels in all.
  const std::string digits = writeWhiteImage("label-digits.png", 40, 10);
  Label* label = Label::create();
  ASSERT_TRUE(label->setCharMap(digits, 10, 10, '0'));
  label->setString("3102");
  label->setColor(Color3B(0, 0, 255));
  place(label, 20, 20);
  render();
  const Ink found = ink(bluish);
  EXPECT_EQ(found.count, 4 * 10 * 10) << found;
  EXPECT_EQ(found.minX, 20);
  EXPECT_EQ(found.maxX, 59);
  EXPECT_EQ(found.minY, 20);
  EXPECT_EQ(found.maxY, 29);
}

TEST_F(LabelPictureTest, SystemFontDrawsChineseTextInTheTextColour) {
  Label* label = Label::createWithSystemFont("中文字", "WenQuanYi Zen Hei", 24);
  label->setTextColor(Color4B(255, 255, 0, 255));
  place(label, 20, 20);
  render();
  // The ASSERT stops the test if the system font produced no text sprite.
  ASSERT_NE(label->getTextSprite(), nullptr);
  // Three characters at 24 points should together be wider than 60.
  EXPECT_GT(label->getContentSize().width, 3 * 20.0f);
  const Ink yellow = ink([](const Color4B& c) { return c.r > 128 && c.g > 128 && c.b < 80; });
  EXPECT_GT(yellow.count, 100) << yellow;
  expectInside(ink(bright), label);
  EXPECT_EQ(ink([](const Color4B& c) { return c.b > 40; }).count, 0) << "nothing but yellow";
}

TEST_F(LabelPictureTest, ShadowAndOutlineAddInkWhereTheyShould) {
  // The three H's stand in separate column ranges: plain in 0..50, shadowed in 50..100 and
  // outlined from 100 on.
  Label* plain = place(trueType("H", 32, Color4B(255, 0, 0, 255)), 5, 30);
  Label* shadowed = place(trueType("H", 32, Color4B(255, 0, 0, 255)), 55, 30);
  // A shadow offset of (4, -4) moves the shadow 4 right and 4 down in scene y.
  shadowed->enableShadow(Color4B(0, 0, 255, 255), kite::Size(4, -4));
  Label* outlined = Label::create();
  ASSERT_TRUE(outlined->setTTFConfig(TTFConfig(font_test_support::kDejaVuSans, 32)));
  outlined->setString("H");
  outlined->setTextColor(Color4B(255, 0, 0, 255));
  outlined->enableOutline(Color4B(0, 255, 0, 255), 2);
  place(outlined, 105, 30);
  render();

  const Ink plainRed = ink(reddish, 0, 50);
  EXPECT_EQ(ink(bluish, 0, 50).count, 0);
  EXPECT_EQ(ink(greenish, 0, 50).count, 0);
  expectInside(plainRed, plain);

  // The shadow shows below and right of the letter, where the letter is not.
  const Ink shadowRed = ink(reddish, 50, 100);
  const Ink shadowBlue = ink(bluish, 50, 100);
  EXPECT_GT(shadowBlue.count, 20) << shadowBlue;
  // The blue shadow reaches 4 columns past the letter's right edge and 4 rows below its bottom.
  EXPECT_EQ(shadowBlue.maxX, shadowRed.maxX + 4) << shadowBlue << " / " << shadowRed;
  EXPECT_EQ(shadowBlue.minY, shadowRed.minY - 4) << shadowBlue << " / " << shadowRed;
  // The shadowed letter keeps as many red pixels as the plain one, so the shadow is drawn beneath
  // it.
  EXPECT_EQ(shadowRed.count, plainRed.count) << "the letter covers its shadow";

  // The outline rings the red letter.
  const Ink ringRed = ink(reddish, 100, kWidth);
  const Ink ring = ink(greenish, 100, kWidth);
  EXPECT_GT(ringRed.count, 20) << ringRed;
  EXPECT_GT(ring.count, 20) << ring;
  // The green outline reaches past the red letter on all four sides.
  EXPECT_LT(ring.minX, ringRed.minX);
  EXPECT_GT(ring.maxX, ringRed.maxX);
  EXPECT_LT(ring.minY, ringRed.minY);
  EXPECT_GT(ring.maxY, ringRed.maxY);
}

}  // namespace label_picture_test
