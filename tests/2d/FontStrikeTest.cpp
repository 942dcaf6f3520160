// Bitmap fonts by file: strikes of every depth FreeType reads become the
// atlas's coverage, and a file whose strikes cannot be drawn is refused in
// one line naming it. The fonts are written here.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_BITMAP_H
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "2d/FontFreeType.h"
#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "2d/StrikeGlyphFont.h"
#include "base/LoadAllowance.h"
#include "platform/TextRasterizer.h"

namespace font_strike_test {

using kite::FontFreeType;
using kite::GlyphCollection;
using strike_glyph_font::Flaw;
using strike_glyph_font::Form;
using strike_glyph_font::Glyph;
using strike_glyph_font::Strikes;

class FontStrikeTest : public font_test_support::FontTest {};

// Glyphs of 5 and 9 pixels a row, 3 rows, of levels that run through every
// level of the depth: at every depth but 8 their rows end inside a byte.
Strikes strikesOfDepth(int depth) {
  Strikes strikes;
  strikes.bitDepth = depth;
  const int levels = depth == 32 ? 256 : 1 << depth;
  for (int width : {5, 9}) {
    Glyph glyph;
    glyph.code = width == 5 ? u'A' : u'B';
    glyph.width = width;
    glyph.height = 3;
    for (int i = 0; i < width * glyph.height; ++i) glyph.levels.push_back((i * 7 + 3) % levels);
    strikes.glyphs.push_back(glyph);
  }
  return strikes;
}

// A strike of 1, 2, 4 or 8 bits a pixel, rows padded to the byte, draws
// each pixel as coverage of its level: a 2-bit level 1 is 85, not 255,
// and each row starts where the one before it ends with its padding.
TEST_F(FontStrikeTest, StrikesOfEachDepthDrawTheirLevels) {
  for (int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    const Strikes strikes = strikesOfDepth(depth);
    const std::string path = font_test_support::writeFile("depth-" + std::to_string(depth) + ".otb",
                                                          strike_glyph_font::strikeFont(strikes));
    testing::internal::CaptureStdout();
    FontFreeType* font = FontFreeType::create(path, strikes.ppem, GlyphCollection::DYNAMIC, nullptr);
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_NE(font, nullptr) << logged;
    EXPECT_EQ(logged, "");
    const int top = (1 << depth) - 1;
    for (const Glyph& glyph : strikes.glyphs) {
      long width = 0;
      long height = 0;
      kite::Rect rect;
      int advance = 0;
      const unsigned char* image = font->getGlyphBitmap(glyph.code, width, height, rect, advance);
      ASSERT_NE(image, nullptr);
      ASSERT_EQ(width, glyph.width);
      ASSERT_EQ(height, glyph.height);
      EXPECT_EQ(advance, glyph.width + 1);
      std::vector<int> expected;
      for (int level : glyph.levels) expected.push_back(level * 255 / top);
      EXPECT_EQ(std::vector<int>(image, image + width * height), expected) << "glyph of width " << glyph.width;
    }
    font->release();
  }
}

// Whatever its pixel form, padding and row direction, a glyph image comes
// out as coverage of its width a row, top row first. Images 3 pixels wide
// and 2 tall; 0xEE is padding, never read.
TEST_F(FontStrikeTest, ImagesOfEachFormBecomeCoverageOfTheirWidth) {
  struct Case {
    const char* name;
    FT_Pixel_Mode mode;
    int grays;
    int pitch;
    std::vector<unsigned char> bytes;
    std::vector<int> coverage;
  };
  const std::vector<int> levels{0, 85, 170, 255, 170, 85};
  for (const Case& c : {
           Case{"grey, rows of 3", FT_PIXEL_MODE_GRAY, 256, 3, {0, 85, 170, 255, 170, 85}, levels},
           Case{"grey, rows padded to 5", FT_PIXEL_MODE_GRAY, 256, 5, {0, 85, 170, 0xEE, 0xEE, 255, 170, 85, 0xEE, 0xEE},
                levels},
           Case{"grey, bottom row first", FT_PIXEL_MODE_GRAY, 256, -3, {255, 170, 85, 0, 85, 170}, levels},
           Case{"2 bits, rows padded to 2 bytes", FT_PIXEL_MODE_GRAY2, 4, 2, {0x18, 0xEE, 0xE4, 0xEE}, levels},
           Case{"4 bits, rows padded to 3 bytes", FT_PIXEL_MODE_GRAY4, 16, 3, {0x05, 0xA0, 0xEE, 0xFA, 0x50, 0xEE},
                levels},
           Case{"1 bit, rows padded to 2 bytes", FT_PIXEL_MODE_MONO, 2, 2, {0xA0, 0xEE, 0x40, 0xEE},
                {255, 0, 255, 0, 255, 0}},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = c.bytes;
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.width = 3;
    bitmap.rows = 2;
    bitmap.pitch = c.pitch;
    bitmap.pixel_mode = static_cast<unsigned char>(c.mode);
    bitmap.num_grays = static_cast<unsigned short>(c.grays);
    bitmap.buffer = bytes.data();
    std::vector<unsigned char> scratch;
    const unsigned char* coverage = FontFreeType::coverageOf(bitmap, scratch);
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(std::vector<int>(coverage, coverage + 6), c.coverage);
  }
}

// The font at `path` is refused with `line` alone: by its letters' load,
// and by a label of it, which says nothing more.
void expectRefusedInOneLine(const std::string& path, const std::string& line) {
  const font_test_support::LetterLoad load = font_test_support::loadLetters(path, 12, u"AB", false);
  EXPECT_FALSE(load.made);
  EXPECT_EQ(load.logged, line);

  testing::internal::CaptureStdout();
  kite::Label* label = kite::Label::create();
  const bool configured = label->setTTFConfig(kite::TTFConfig(path, 12));
  label->setString("ABABABABABABABABAB");
  label->getContentSize();
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(configured);
  EXPECT_EQ(logged, line);
}

// A font file whose strikes cannot be drawn makes no font, and one line
// names it and why; a label of 18 letters in it says nothing more (it said
// one line a letter).
TEST_F(FontStrikeTest, StrikesThatCannotBeDrawnRefuseTheFileInOneLine) {
  struct Case {
    const char* name;
    Flaw flaw;
    int claimedDepth;
    Form form;
    const char* why;
  };
  const char* const unopened = "is no font FreeType can open";
  const char* const unread = "is a bitmap font whose strike cannot be read";
  for (const Case& c : {
           Case{"ppem-0", Flaw::PPEM_ZERO, 0, Form::GREY, unopened},
           Case{"depth-0", Flaw::CLAIMED_DEPTH, 0, Form::GREY, unread},
           Case{"depth-3", Flaw::CLAIMED_DEPTH, 3, Form::GREY, unread},
           Case{"depth-32", Flaw::CLAIMED_DEPTH, 32, Form::GREY, unread},
           Case{"strikes-2e31", Flaw::HUGE_STRIKE_COUNT, 0, Form::GREY, unopened},
           Case{"array-past-table", Flaw::ARRAY_PAST_TABLE, 0, Form::GREY, unread},
           Case{"cut-in-bitmap-data", Flaw::CUT_IN_BITMAP_DATA, 0, Form::GREY, unopened},
           Case{"no-strikes", Flaw::NO_STRIKES, 0, Form::GREY, unopened},
           Case{"colour", Flaw::NONE, 0, Form::COLOUR,
                "is a font of colour strikes only, which a font atlas of coverage cannot hold"},
       }) {
    SCOPED_TRACE(c.name);
    Strikes strikes = strikesOfDepth(c.form == Form::COLOUR ? 32 : 1);
    strikes.flaw = c.flaw;
    strikes.claimedDepth = c.claimedDepth;
    strikes.form = c.form;
    const std::string path =
        font_test_support::writeFile(std::string(c.name) + ".otb", strike_glyph_font::strikeFont(strikes));
    const std::string line = "FontFreeType: " + path + " refused: it " + c.why + "\n";
    expectRefusedInOneLine(path, line);
  }
}

// The sfnt table `tag` of `font`: its offset and length, or zeros.
std::pair<uint32_t, uint32_t> tableOf(const std::string& font, const std::string& tag) {
  auto read32 = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(font[at + i]);
    return value;
  };
  const size_t count = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
  for (size_t i = 0; i < count; ++i) {
    const size_t record = 12 + 16 * i;
    if (font.compare(record, 4, tag) == 0) return {read32(record + 8), read32(record + 12)};
  }
  return {0, 0};
}

// The installer's Terminus broken three ways in its strike tables: FreeType
// opens each as a face of no glyph, whose every letter failed alone (a
// label of 18 letters said 18 lines). Each is refused in one line naming
// the file, and a label of it says nothing more.
TEST_F(FontStrikeTest, ABitmapFontOfUnreadableStrikesIsRefusedInOneLine) {
  std::string terminus;
  {
    FILE* file = std::fopen(font_test_support::kTerminus, "rb");
    ASSERT_NE(file, nullptr);
    char buffer[65536];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) terminus.append(buffer, read);
    std::fclose(file);
  }
  const auto [eblc, eblcLength] = tableOf(terminus, "EBLC");
  const auto [ebdt, ebdtLength] = tableOf(terminus, "EBDT");
  ASSERT_GT(eblcLength, 8u);
  ASSERT_GT(ebdtLength, 0u);
  auto put32 = [](std::string& font, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) font[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  std::string ppemZero = terminus;
  const uint32_t strikes = static_cast<uint32_t>(static_cast<unsigned char>(terminus[eblc + 7]));
  for (uint32_t i = 0; i < strikes; ++i) {
    // Each strike's record is 48 bytes; its ppem x and y are bytes 44 and 45.
    ppemZero[eblc + 8 + 48 * i + 44] = 0;
    ppemZero[eblc + 8 + 48 * i + 45] = 0;
  }
  std::string hugeCount = terminus;
  put32(hugeCount, eblc + 4, 0x7FFFFFFF);
  const std::string cut = terminus.substr(0, ebdt + ebdtLength / 2);

  for (const auto& [name, bytes] : {std::make_pair("ppem-0.otb", ppemZero), std::make_pair("strikes-2e31.otb", hugeCount),
                                    std::make_pair("cut-in-bitmap-data.otb", cut)}) {
    SCOPED_TRACE(name);
    const std::string path = font_test_support::writeFile(std::string("terminus-") + name, bytes);
    const std::string line =
        "FontFreeType: " + path + " refused: it has no glyph FreeType can read for any character it maps\n";
    expectRefusedInOneLine(path, line);
  }
}

// A colour font of strikes only, by file, is refused in one line; the
// system font's walk for a character only it covers passes over it
// unopened and says nothing, inside a load too (with a colour emoji font
// installed, a text of private-use characters logged a line in a load
// that stood, and a label of the font by file two).
TEST_F(FontStrikeTest, AColourFontIsRefusedOnceAndPassedOverInTheFallbackWalk) {
  Strikes strikes = strikesOfDepth(32);
  strikes.form = Form::COLOUR;
  strikes.glyphs[0].code = 0xE8F4;
  strikes.glyphs[1].code = 0xE8F5;
  const std::string path = font_test_support::writeFile("colour-fallback.ttf", strike_glyph_font::strikeFont(strikes));
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())));
  const std::string text = "A\uE8F4\uE8F5";

  testing::internal::CaptureStdout();
  bool loadStood = false;
  float systemWidth = 0;
  {
    kite::LoadAllowance::Scope scope("layout.json");
    kite::Label* system = kite::Label::createWithSystemFont(text, "DejaVu Sans", 20, kite::Size::ZERO,
                                                            kite::TextHAlignment::LEFT, kite::TextVAlignment::TOP);
    systemWidth = system->getContentSize().width;
    loadStood = scope.ok();
  }
  kite::Label* byFile = kite::Label::create();
  const bool configured = byFile->setTTFConfig(kite::TTFConfig(path, 12));
  byFile->setString(text);
  byFile->getContentSize();
  const std::string logged = testing::internal::GetCapturedStdout();
  FcConfigAppFontClear(nullptr);
  kite::resetTextRasterizer();

  EXPECT_TRUE(loadStood);
  EXPECT_GT(systemWidth, 0);
  EXPECT_FALSE(configured);
  EXPECT_EQ(logged, "FontFreeType: " + path +
                        " refused: it is a font of colour strikes only, which a font atlas of coverage cannot hold\n");
}

// A bitmap font whose letters are coded in a charset other than Unicode
// (an X11 font of KOI8-R, as many of Debian's .pcf faces are) is refused in
// one line naming the charset; one coded in Unicode draws its strike.
TEST_F(FontStrikeTest, AStrikeOfAnotherCharsetIsRefusedInOneLine) {
  const std::string koi8 = font_test_support::writeFile("koi8-r.bdf", strike_glyph_font::bdfFont("KOI8", "R"));
  const font_test_support::LetterLoad refused = font_test_support::loadLetters(koi8, 8, u"A", false);
  EXPECT_FALSE(refused.made);
  EXPECT_EQ(refused.logged, "FontFreeType: " + koi8 +
                                " refused: it has no Unicode character map: its letters are coded in the charset "
                                "KOI8-R, which is not read\n");

  const std::string unicode =
      font_test_support::writeFile("iso10646.bdf", strike_glyph_font::bdfFont("ISO10646", "1"));
  const font_test_support::LetterLoad drawn = font_test_support::loadLetters(unicode, 8, u"A", false);
  EXPECT_TRUE(drawn.prepared);
  EXPECT_TRUE(drawn.firstDefined);
  EXPECT_EQ(drawn.logged, "");
}

}  // namespace font_strike_test
