#include "2d/FontFreeType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "2d/AstralGlyphFont.h"
#include "2d/BoxGlyphFont.h"
#include "2d/CffCharstrings.h"
#include "2d/CffGlyphFont.h"
#include "2d/CompositeGlyphFont.h"
#include "2d/FontAtlas.h"
#include "2d/FontTestSupport.h"
#include "2d/TrueTypeComposites.h"
#include "2d/UncountedFormFonts.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "platform/OversizeFile.h"

namespace font_free_type_test {

using font_test_support::FontTest;
using font_test_support::kDejaVuSans;
using font_test_support::kZenHei;
using kite::FontAtlas;
using kite::FontFreeType;
using kite::FontLetterDefinition;
using kite::GlyphCollection;

FontFreeType* makeFont(const std::string& file, int size, int outline = 0,
                       GlyphCollection glyphs = GlyphCollection::DYNAMIC, const char* custom = nullptr) {
  return FontFreeType::create(file, size, glyphs, custom, false, outline);
}

// The font's atlas, which then holds the font; null for no font.
FontAtlas* atlasOf(FontFreeType* font) { return font != nullptr ? font->createFontAtlas() : nullptr; }

// Sets the content scale factor while it lives.
class ScaleGuard {
 public:
  explicit ScaleGuard(float scale) : _saved(kite::Director::getInstance()->getContentScaleFactor()) {
    kite::Director::getInstance()->setContentScaleFactor(scale);
  }
  ~ScaleGuard() { kite::Director::getInstance()->setContentScaleFactor(_saved); }

 private:
  float _saved;
};

class FontFreeTypeTest : public FontTest {};

// What drawing 'A' of a font file gave: its image's size, advance and the
// log lines it wrote.
struct DrawnGlyph {
  bool drawn = false;
  long width = 0;
  long height = 0;
  int advance = 0;
  std::string logged;
};

DrawnGlyph drawGlyphA(const std::string& path, int size, bool distanceField, int outline) {
  DrawnGlyph result;
  FontFreeType* font = FontFreeType::create(path, size, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
  EXPECT_NE(font, nullptr) << path;
  if (font == nullptr) return result;
  kite::Rect rect;
  testing::internal::CaptureStdout();
  unsigned char* image = font->getGlyphBitmap('A', result.width, result.height, rect, result.advance);
  result.logged = testing::internal::GetCapturedStdout();
  result.drawn = image != nullptr;
  // Outlined images are the caller's; the others belong to the font.
  if (outline > 0) free(image);
  font->release();
  return result;
}

TEST_F(FontFreeTypeTest, UnusableFilesMakeNoFont) {
  EXPECT_EQ(makeFont(font_test_support::scratchDir() + "/missing.ttf", 12), nullptr);
  const std::string notAFont = font_test_support::writeFile("not-a-font.ttf", "these bytes are no font");
  EXPECT_EQ(makeFont(notAFont, 12), nullptr);
  EXPECT_EQ(makeFont(kDejaVuSans, 0), nullptr);
  kite::testing_support::TempDir dir;
  kite::testing_support::expectOversizeFileRefused(
      dir, "huge.ttf", 64 * kite::testing_support::kMiB,
      [](const std::string& path) { return makeFont(path, 12) == nullptr; });
}

TEST_F(FontFreeTypeTest, SizesFollowTheContentScale) {
  FontFreeType* atScale1 = makeFont(kDejaVuSans, 40);
  ASSERT_NE(atScale1, nullptr);
  {
    ScaleGuard scale(2.0f);
    FontFreeType* atScale2 = makeFont(kDejaVuSans, 20, 1);
    ASSERT_NE(atScale2, nullptr);
    EXPECT_EQ(atScale2->getFontMaxHeight(), atScale1->getFontMaxHeight());
    EXPECT_EQ(atScale2->getFontAscender(), atScale1->getFontAscender());
    EXPECT_EQ(atScale2->getOutlineSize(), 2.0f);
    atScale2->release();
  }
  EXPECT_EQ(atScale1->getEncoding(), FT_ENCODING_UNICODE);
  atScale1->release();
}

TEST_F(FontFreeTypeTest, GlyphImagesSpacesAndMissingGlyphs) {
  FontFreeType* font = makeFont(kDejaVuSans, 24);
  ASSERT_NE(font, nullptr);
  long width = 0;
  long height = 0;
  kite::Rect rect;
  int advance = 0;
  unsigned char* image = font->getGlyphBitmap('H', width, height, rect, advance);
  ASSERT_NE(image, nullptr);
  EXPECT_GT(width, 10);
  EXPECT_GT(height, 10);
  EXPECT_EQ(rect.size.width, width);
  EXPECT_LT(rect.origin.y, 0.0f);  // the top lies above the baseline
  EXPECT_GT(*std::max_element(image, image + width * height), 200);

  // A space has no image but moves the pen; a code without glyph does neither.
  EXPECT_EQ(font->getGlyphBitmap(' ', width, height, rect, advance), nullptr);
  EXPECT_GT(advance, 0);
  EXPECT_EQ(font->getGlyphBitmap(0x4E2D, width, height, rect, advance), nullptr);
  EXPECT_EQ(advance, 0);
  EXPECT_EQ(rect.size.width, 0.0f);

  FontAtlas* atlas = font->createFontAtlas();
  ASSERT_TRUE(atlas->prepareLetterDefinitions(u" \u4E2D"));
  FontLetterDefinition space;
  FontLetterDefinition missing;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'\u4E2D', missing));
  EXPECT_TRUE(space.validDefinition);
  EXPECT_GT(space.xAdvance, 0);
  EXPECT_FALSE(missing.validDefinition);
  EXPECT_EQ(missing.xAdvance, 0);
  // An invalid letter is never asked for again.
  EXPECT_FALSE(atlas->prepareLetterDefinitions(u"\u4E2D"));
  atlas->release();
}

TEST_F(FontFreeTypeTest, CJKGlyphsRenderFromTheCJKFont) {
  FontFreeType* font = makeFont(kZenHei, 24);
  ASSERT_NE(font, nullptr);
  FontAtlas* atlas = font->createFontAtlas();
  ASSERT_TRUE(atlas->prepareLetterDefinitions(u"中文字A"));
  for (char16_t letter : std::u16string(u"中文字")) {
    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(letter, def));
    EXPECT_TRUE(def.validDefinition);
    EXPECT_GT(def.width, 15.0f);
    EXPECT_GT(def.xAdvance, 20);
  }
  long width = 0;
  long height = 0;
  kite::Rect rect;
  int advance = 0;
  unsigned char* image = font->getGlyphBitmap(0x4E2D, width, height, rect, advance);
  ASSERT_NE(image, nullptr);
  EXPECT_GT(*std::max_element(image, image + width * height), 200);
  atlas->release();
}

TEST_F(FontFreeTypeTest, KerningOfPairs) {
  FontFreeType* font = makeFont(kDejaVuSans, 40);
  ASSERT_NE(font, nullptr);
  int count = 0;
  int* kernings = font->getHorizontalKerningForTextUTF16(u"AVo", count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(kernings[0], 0);
  EXPECT_EQ(kernings[1], font->getHorizontalKerningForChars('A', 'V'));
  EXPECT_EQ(kernings[2], font->getHorizontalKerningForChars('V', 'o'));
  EXPECT_LT(kernings[1], 0);
  delete[] kernings;
  EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(font->getHorizontalKerningForChars('A', 0x4E2D), 0);
  font->release();
}

// A character above U+FFFF is rasterised as FreeType renders it, and a
// surrogate pair is one letter of the kerning: the kerning array has an
// entry a letter, each against the letter before. A lone surrogate is a
// letter with no kerning.
TEST_F(FontFreeTypeTest, ACharacterAboveFFFFIsRasterisedAndKernedAsOneLetter) {
  const std::string path = font_test_support::writeFile("astral.ttf", astral_glyph_font::astralGlyphFont());
  FontFreeType* font = makeFont(path, 40);
  ASSERT_NE(font, nullptr);
  long width = 0;
  long height = 0;
  kite::Rect rect;
  int advance = 0;
  const unsigned char* image = font->getGlyphBitmap(astral_glyph_font::kTriangle, width, height, rect, advance);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(advance, 28);
  const std::vector<unsigned char> drawn(image, image + width * height);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
  long expectedWidth = 0;
  long expectedHeight = 0;
  const std::vector<unsigned char> expected =
      font_test_support::freeTypeCoverage(face, astral_glyph_font::kTriangle, &expectedWidth, &expectedHeight);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  EXPECT_EQ(width, expectedWidth);
  EXPECT_EQ(height, expectedHeight);
  EXPECT_EQ(drawn, expected);

  const struct {
    std::u16string text;
    std::vector<int> kernings;
  } cases[] = {
      {u"A\U0001F130A", {0, -2, -3}},
      {u"\U0001F130\U0001F130", {0, 0}},
      {u"A" + std::u16string(1, char16_t(0xD83C)) + u"A", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    int count = 0;
    int* kernings = font->getHorizontalKerningForTextUTF16(c.text, count);
    ASSERT_NE(kernings, nullptr);
    EXPECT_EQ(std::vector<int>(kernings, kernings + count), c.kernings);
    delete[] kernings;
  }
  font->release();
}

// Two sizes of one file share its bytes; the second font keeps them after
// the first goes (the sanitizer would catch a read of freed bytes).
TEST_F(FontFreeTypeTest, FontsOfOneFileShareItsBytes) {
  FontFreeType* small = makeFont(kDejaVuSans, 12);
  FontFreeType* large = makeFont(kDejaVuSans, 24);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  small->release();
  long width = 0;
  long height = 0;
  kite::Rect rect;
  int advance = 0;
  EXPECT_NE(large->getGlyphBitmap('g', width, height, rect, advance), nullptr);
  large->release();
  FontFreeType* again = makeFont(kDejaVuSans, 12);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->getGlyphBitmap('g', width, height, rect, advance), nullptr);
  again->release();
}

TEST_F(FontFreeTypeTest, GlyphCollectionsPrepareTheirLetters) {
  EXPECT_EQ(std::string(kite::Font::glyphsNEHE()).size(), 95u);
  EXPECT_EQ(std::string(kite::Font::glyphsASCII()).size(), 283u);
  EXPECT_EQ(std::string(kite::Font::glyphsASCII()).substr(0, 3), "\"!#");

  FontAtlas* ascii = makeFont(kDejaVuSans, 16, 0, GlyphCollection::ASCII)->createFontAtlas();
  FontLetterDefinition def;
  EXPECT_TRUE(ascii->getLetterDefinitionForChar(u'~', def));
  EXPECT_TRUE(ascii->getLetterDefinitionForChar(u'\u00E9', def));
  EXPECT_FALSE(ascii->getLetterDefinitionForChar(u'\u0100', def));
  ascii->release();

  FontAtlas* custom = makeFont(kDejaVuSans, 16, 0, GlyphCollection::CUSTOM, "xy")->createFontAtlas();
  EXPECT_TRUE(custom->getLetterDefinitionForChar(u'x', def));
  EXPECT_FALSE(custom->getLetterDefinitionForChar(u'a', def));
  EXPECT_STREQ(custom->getFont()->getCurrentGlyphCollection(), "xy");
  custom->release();

  FontAtlas* none = makeFont(kDejaVuSans, 16, 0, GlyphCollection::CUSTOM)->createFontAtlas();
  EXPECT_FALSE(none->getLetterDefinitionForChar(u'x', def));
  none->release();
}

TEST_F(FontFreeTypeTest, OutlineImagesCarryBothCoverages) {
  FontFreeType* font = makeFont(kDejaVuSans, 30, 2);
  ASSERT_NE(font, nullptr);
  long width = 0;
  long height = 0;
  kite::Rect rect;
  int advance = 0;
  unsigned char* image = font->getGlyphBitmap('O', width, height, rect, advance);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(rect.size.width, width);
  int outlineOnly = 0;
  for (long i = 0; i < width * height; ++i) outlineOnly += image[2 * i] > 200 && image[2 * i + 1] == 0;
  EXPECT_GT(outlineOnly, 0);  // the ring around the letter

  // Rendering takes the image (two-byte pixels) and cuts it at the page's
  // edge.
  std::vector<unsigned char> page(512 * 512 * 2, 0);
  font->renderCharAt(page.data(), 490, 490, image, width, height);
  int covered = 0;
  for (int y = 490; y < 512; ++y) {
    for (int x = 490; x < 512; ++x) covered += page[(y * 512 + x) * 2] != 0;
  }
  EXPECT_GT(covered, 0);
  font->release();
}

// A bitmap font draws its strike of the size asked for, or the nearest,
// pixel for pixel as FreeType gives it (a 1-bit strike read as coverage
// drew memory nothing wrote); outlined, the letter alone. What it cannot
// give is said in one line.
TEST_F(FontFreeTypeTest, ABitmapFontDrawsItsStrike) {
  using font_test_support::kTerminus;
  struct Case {
    int size;
    int outline;
    int strike;
    const char* line;
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, kTerminus, 0, &face), 0);
  for (const Case& c : {Case{20, 0, 20, ""}, Case{12, 0, 12, ""}, Case{40, 0, 32, " of 32 pixels for 40"},
                        Case{6, 0, 12, " of 12 pixels for 6"}, Case{20, 2, 20, " of 20 pixels, without an outline"}}) {
    SCOPED_TRACE(std::to_string(c.size) + " outlined " + std::to_string(c.outline));
    testing::internal::CaptureStdout();
    FontFreeType* font = makeFont(kTerminus, c.size, c.outline);
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_NE(font, nullptr);
    const std::string line = *c.line == 0 ? "" : std::string(kTerminus) + ": a bitmap font, drawn at its strike" + c.line + "\n";
    EXPECT_EQ(logged, line);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, c.strike), 0);
    for (char16_t code : u"Ag") {
      if (code == 0) break;
      long expectedWidth = 0;
      long expectedHeight = 0;
      const std::vector<unsigned char> expected = font_test_support::freeTypeCoverage(face, code, &expectedWidth,
                                                                                       &expectedHeight);
      ASSERT_GT(expected.size(), 0u);
      long width = 0;
      long height = 0;
      kite::Rect rect;
      int advance = 0;
      const unsigned char* image = font->getGlyphBitmap(code, width, height, rect, advance);
      ASSERT_NE(image, nullptr);
      ASSERT_EQ(width, expectedWidth);
      ASSERT_EQ(height, expectedHeight);
      EXPECT_EQ(advance, c.strike / 2);
      const int channels = c.outline > 0 ? 2 : 1;
      for (long i = 0; i < width * height; ++i) {
        ASSERT_EQ(image[i * channels + channels - 1], expected[i]) << "pixel " << i;
        if (channels == 2) {
          ASSERT_EQ(image[i * channels], 0) << "outline at " << i;
        }
      }
      if (channels == 2) free(const_cast<unsigned char*>(image));
    }
    font->release();
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // In a load its letters draw their points and nothing is said.
  const font_test_support::LetterLoad load = font_test_support::loadLetters(kTerminus, 20, u"Hello", true);
  EXPECT_TRUE(load.prepared);
  EXPECT_TRUE(load.loadStood);
  EXPECT_EQ(load.logged, "");
}

// A 494-byte font drew one outlined glyph in 2.3 GB and 25 s. A glyph's
// image, outlined or not, may be 4 em squares wide and tall; a larger one
// is refused and logged, as a glyph FreeType cannot load.
TEST_F(FontFreeTypeTest, GlyphsPastFourEmSquaresAreRefused) {
  const int emSquares = 4;
  const int size = 10;  // pixels an em: the box font's 1,000 units are 10 pixels
  const int most = emSquares * size;
  struct Case {
    int boxWidth;  // pixels, as is the height
    int boxHeight;
    int outline;
    bool distanceField;
    bool drawn;
  } cases[] = {
      {most, 5, 0, false, true},       {most + 1, 5, 0, false, false}, {5, most, 0, false, true},
      {5, most + 1, 0, false, false},  {most, most, 0, true, true},    {most + 1, 5, 0, true, false},
      {size, size, 2, false, true},    {size, size, 16, false, false},
  };
  int made = 0;
  for (const Case& c : cases) {
    const std::string path = font_test_support::writeFile(
        "box" + std::to_string(made++) + ".ttf", box_glyph_font::boxGlyphFont(c.boxWidth * 100, c.boxHeight * 100));
    const DrawnGlyph glyph = drawGlyphA(path, size, c.distanceField, c.outline);
    EXPECT_EQ(glyph.drawn, c.drawn) << c.boxWidth << " x " << c.boxHeight << " outline " << c.outline;
    if (c.drawn && c.outline == 0) {
      EXPECT_EQ(glyph.width, c.boxWidth);
      EXPECT_EQ(glyph.height, c.boxHeight);
    }
    if (!c.drawn) {
      EXPECT_EQ(glyph.advance, 0);
      EXPECT_NE(glyph.logged.find(path + ": glyph of U+0041 is "), std::string::npos) << glyph.logged;
      EXPECT_NE(glyph.logged.find(" pixels, over the budget of 40 (4 em squares of 10 pixels)"), std::string::npos)
          << glyph.logged;
    }
  }
}

// A layout's Text of size 30,000 drew glyphs of 20,000 pixels a side. A
// glyph's image may be 1,024 pixels wide and tall, whatever the font's size;
// past that it is refused and logged, as one past the em budget.
TEST_F(FontFreeTypeTest, GlyphsPast1024PixelsASideAreRefused) {
  const int size = 1000;  // pixels an em: one pixel a font unit of the box font
  struct Case {
    int boxWidth;  // pixels
    int boxHeight;
    int outline;
    bool distanceField;
    bool drawn;
  } cases[] = {
      {1024, 5, 0, false, true}, {1025, 5, 0, false, false}, {5, 1024, 0, false, true},
      {5, 1025, 0, false, false}, {1024, 1024, 0, true, true}, {1025, 5, 0, true, false},
      {1024, 5, 2, false, false},  // the outline reaches past the glyph
  };
  int made = 0;
  for (const Case& c : cases) {
    const std::string path = font_test_support::writeFile(
        "large" + std::to_string(made++) + ".ttf", box_glyph_font::boxGlyphFont(c.boxWidth, c.boxHeight));
    const DrawnGlyph glyph = drawGlyphA(path, size, c.distanceField, c.outline);
    EXPECT_EQ(glyph.drawn, c.drawn) << c.boxWidth << " x " << c.boxHeight << " outline " << c.outline;
    if (c.drawn) {
      EXPECT_EQ(glyph.width, c.boxWidth);
      EXPECT_EQ(glyph.height, c.boxHeight);
    } else {
      EXPECT_EQ(glyph.advance, 0);
      EXPECT_NE(glyph.logged.find(path + ": glyph of U+0041 is "), std::string::npos) << glyph.logged;
      EXPECT_NE(glyph.logged.find(" pixels, over the budget of 1024 pixels a side; not drawn"), std::string::npos)
          << glyph.logged;
    }
  }
}

// A 6 KB font whose letters are 300 glyphs of 300 glyphs of 300 empty
// glyphs took 1.3 GB and 1.7 s for one letter, inside FreeType. Each
// glyph's components are counted over every level before any glyph loads:
// a font with one past 256, or nesting past 16 levels, or round a cycle, is
// refused whole with one line; inside a load, the load is.
TEST_F(FontFreeTypeTest, CompositeGlyphsPastTheirBudgetRefuseTheFont) {
  struct Case {
    int components;
    int levels;
    bool cycle;
    const char* refusal;  // null: accepted
  } cases[] = {
      {300, 3, false, "has glyph 1 made of more than the budget of 256 components, over every level"},
      {16, 2, false, "has glyph 1 made of more than the budget of 256 components"},  // 16 + 16 * 16
      {15, 2, false, nullptr},                                                        // 15 + 15 * 15
      {256, 1, false, nullptr},
      {2, 17, false, "has glyph 1 whose components nest deeper than the budget of 16 levels"},
      {1, 16, false, nullptr},
      {1, 3, true, "has glyph 1 whose components nest deeper than the budget of 16 levels, or name it again"},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.components) + " x " + std::to_string(c.levels) + (c.cycle ? " cycle" : ""));
    const std::string path = font_test_support::writeFile(
        "composite" + std::to_string(made++) + ".ttf",
        composite_glyph_font::compositeGlyphFont(c.components, c.levels, "Composite Test", c.cycle));
    testing::internal::CaptureStdout();
    FontFreeType* font = makeFont(path, 20);
    const std::string logged = testing::internal::GetCapturedStdout();
    if (c.refusal == nullptr) {
      ASSERT_NE(font, nullptr);
      // Composites of empty glyphs: drawn, with nothing to show.
      kite::Rect rect;
      long width = -1;
      long height = -1;
      int advance = 0;
      font->getGlyphBitmap('Q', width, height, rect, advance);
      EXPECT_EQ(advance, 12);
      font->release();
      EXPECT_EQ(logged, "");
      continue;
    }
    EXPECT_EQ(font, nullptr);
    EXPECT_NE(logged.find(path + " refused: it " + c.refusal), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  }

  // Inside a load the refusal is the load's.
  const std::string path =
      font_test_support::writeFile("composite-load.ttf", composite_glyph_font::compositeGlyphFont(300, 3));
  testing::internal::CaptureStdout();
  {
    kite::LoadAllowance::Scope scope("layout.json");
    EXPECT_EQ(makeFont(path, 20), nullptr);
    EXPECT_FALSE(scope.ok());
  }
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("layout.json refused: " + path + " has glyph 1 made of more than the budget of 256"),
            std::string::npos)
      << logged;
}

// What loading each glyph costs is known from the walk, before any loads:
// its whole expansion's outline points, what FreeType's loader copies as
// it grows by each component, and a record's worth for it and each
// component. Loca entries out of order are read as FreeType reads
// them (to the end of the table), so a letter cannot hide its components.
TEST_F(FontFreeTypeTest, TheWalkGivesWhatEachGlyphCostsToLoad) {
  using kite::TrueTypeComposites;
  const std::string bytes = composite_glyph_font::sharedCompositeFont(3, 60, 120);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face),
            0);
  const TrueTypeComposites composites = TrueTypeComposites::walk(face);

  ASSERT_TRUE(composites.within()) << composites.why();
  const uint64_t record = TrueTypeComposites::kPointsPerRecord;
  EXPECT_EQ(composites.mostComponents, 60u);
  EXPECT_EQ(composites.loadCost(face, 0), record);  // an empty .notdef
  // FreeType's loader grows by each component, copying what it holds: the
  // k-th of 60 components copies k × 120 points.
  const uint64_t copied = 120u * 60u * 61u / 2u;
  const uint64_t letterCost = 60 * 120 + copied + 61 * record;
  for (uint32_t letter : {1u, 2u, 3u}) EXPECT_EQ(composites.loadCost(face, letter), letterCost) << letter;
  EXPECT_EQ(composites.loadCost(face, 4), 120 + record);  // the outline itself
  EXPECT_EQ(composites.wholeFaceCost(face), 3 * letterCost + 120 + 2 * record);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// A label's new letters draw what FreeType will walk for them from the
// load, together and before any loads (LoadAllowance GLYPH_POINTS),
// summed over the load's labels, twice when outlined: one text of 2,000
// letters of 60 components of a 120-point outline would take 4 s.
TEST_F(FontFreeTypeTest, LettersDrawTheirGlyphsOutlinePointsFromTheLoad) {
  using kite::LoadAllowance;
  const std::string path =
      font_test_support::writeFile("points.ttf", composite_glyph_font::sharedCompositeFont(8, 60, 120));
  const uint64_t letter = 60 * 120 + 120u * 60u * 61u / 2u + 61 * kite::TrueTypeComposites::kPointsPerRecord;
  std::u16string letters;
  for (int i = 0; i < 8; ++i) letters += static_cast<char16_t>(composite_glyph_font::kFirstSharedLetter + i);
  struct LimitsBack {
    ~LimitsBack() { LoadAllowance::resetLimits(); }
  } limitsBack;
  struct Case {
    int outline;
    const char* what;
  };
  for (const Case& c : {Case{0, "plain"}, Case{1, "outlined"}}) {
    SCOPED_TRACE(c.what);
    const uint64_t loads = c.outline > 0 ? 2 : 1;
    LoadAllowance::setBudget(LoadAllowance::Kind::GLYPH_POINTS, 5 * loads * letter);
    testing::internal::CaptureStdout();
    {
      LoadAllowance::Scope scope("layout.json");
      // Checks only until the capture ends: an assertion would leave it open.
      FontAtlas* atlas = atlasOf(makeFont(path, 20, c.outline));
      EXPECT_NE(atlas, nullptr);
      if (atlas != nullptr) {
        EXPECT_TRUE(atlas->prepareLetterDefinitions(letters.substr(0, 2)));
        EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), 2 * loads * letter);
        // Letters already prepared draw nothing more; past the budget no new
        // letter is prepared.
        EXPECT_FALSE(atlas->prepareLetterDefinitions(letters.substr(0, 2)));
        EXPECT_TRUE(atlas->prepareLetterDefinitions(letters.substr(2, 2)));
        EXPECT_FALSE(atlas->prepareLetterDefinitions(letters.substr(4, 4)));
        FontLetterDefinition definition;
        EXPECT_FALSE(atlas->getLetterDefinitionForChar(letters[4], definition));
        EXPECT_FALSE(scope.ok());
        atlas->release();
      }
    }
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("layout.json refused: " + path + " passes the load's budget of " +
                          std::to_string(5 * loads * letter) + " glyph outline points"),
              std::string::npos)
        << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  }
}

// One glyph may cost FreeType at most TrueTypeComposites::kMaxGlyphCost to
// load. A TrueType glyph past it refuses its font before any letter loads
// (two letters of 255 components of a 120-point outline took 1.7 s in the
// fuzzing build); a CFF glyph, whose cost is what its charstring runs, the
// first time a text asks for it, before it loads (a letter calling a chain
// of subroutines 10 deep, each level the next 4 times, took 0.5 s of CPU;
// a letter of 15,600 points 9-18 ms, and 15 s in the sanitized build).
TEST_F(FontFreeTypeTest, AGlyphPastItsBudgetRefusesTheFont) {
  using kite::LoadAllowance;
  const std::string why = " has glyph 1 that costs more than the budget of 262144 outline points to load";
  const std::string trueType =
      font_test_support::writeFile("costly.ttf", composite_glyph_font::sharedCompositeFont(2, 255, 120));
  const std::string chain = font_test_support::writeFile("chain.otf", cff_glyph_font::callChainFont(10, 4));
  const std::string points = font_test_support::writeFile("points.otf", cff_glyph_font::pointsFont(2, 15600));
  for (int outline : {0, 1}) {
    SCOPED_TRACE(outline);
    testing::internal::CaptureStdout();
    EXPECT_EQ(makeFont(trueType, 20, outline), nullptr);
    const std::string trueTypeLine = testing::internal::GetCapturedStdout();
    EXPECT_NE(trueTypeLine.find(trueType + " refused: it" + why), std::string::npos) << trueTypeLine;
    EXPECT_EQ(std::count(trueTypeLine.begin(), trueTypeLine.end(), '\n'), 1) << trueTypeLine;

    for (const auto& [path, text] : {std::make_pair(chain, std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ")),
                                     std::make_pair(points, std::u16string(u"\u4E00\u4E01"))}) {
      const font_test_support::LetterLoad load = font_test_support::loadLetters(path, 20, text, true, outline);
      EXPECT_TRUE(load.atlas);
      EXPECT_FALSE(load.prepared);
      EXPECT_FALSE(load.firstDefined);
      EXPECT_FALSE(load.loadStood);
      // The walk stopped at the budget: nothing of the glyph was drawn.
      EXPECT_EQ(load.drawnPoints, 0u);
      EXPECT_NE(load.logged.find("layout.json refused: " + path + why), std::string::npos) << load.logged;
      EXPECT_EQ(load.lines(), 1) << load.logged;
    }
  }
}

// A CFF glyph costs what FreeType runs for it: each operand and operator of
// its charstring, subroutine calls expanded, and the points its path
// operators add. A letter of a chain of 4 levels of 4 calls runs 3 steps
// of its own, 9 in each of the 85 calls above the leaves and 4 and a point
// in each of the 256 leaves, and the growth to 256 points; a box of a move and two lines (one in a
// subroutine) 21; a letter of 4,000 points costs its points, the operands
// that place them and the outline's growth. Drawn like TrueType glyphs: a
// font of 2,000 letters of 15,600 points (31 million) was made in one text.
// Honest CFF letters draw.
TEST_F(FontFreeTypeTest, CffGlyphsDrawWhatTheirCharstringsRun) {
  using kite::LoadAllowance;
  using kite::TrueTypeComposites;
  const uint64_t record = TrueTypeComposites::kPointsPerRecord;
  struct LimitsBack {
    ~LimitsBack() { LoadAllowance::resetLimits(); }
  } limitsBack;

  const std::string chain = font_test_support::writeFile("chain4.otf", cff_glyph_font::callChainFont(4, 4));
  const std::string box = font_test_support::writeFile("box.otf", cff_glyph_font::boxFont());
  struct Case {
    std::string path;
    uint64_t letterCost;
    long width;
    long height;
  };
  for (const Case& c : {Case{chain, 3 + 9 * (1 + 4 + 16 + 64) + 5 * 256 + 256 * 256 / kite::CffCharstrings::kPointsPerGrowth + record, 0, 0},
                        Case{box, 4 + 2 + 5 + 8 + 1 + 1 + record, 12, 14}}) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStdout();
    {
      LoadAllowance::Scope scope("layout.json");
      FontAtlas* atlas = atlasOf(makeFont(c.path, 20));
      EXPECT_NE(atlas, nullptr);
      if (atlas != nullptr) {
        EXPECT_TRUE(atlas->prepareLetterDefinitions(u"ABC"));
        EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), 3 * c.letterCost);
        FontLetterDefinition definition;
        EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'B', definition));
        EXPECT_EQ(definition.xAdvance, 18);
        EXPECT_TRUE(scope.ok());
        atlas->release();
      }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const DrawnGlyph glyph = drawGlyphA(c.path, 20, false, 0);
    EXPECT_EQ(glyph.width, c.width);
    EXPECT_EQ(glyph.height, c.height);
  }

  const std::string points = font_test_support::writeFile("points4000.otf", cff_glyph_font::pointsFont(8, 4000));
  std::u16string letters;
  for (int i = 0; i < 8; ++i) letters += static_cast<char16_t>(0x4E00 + i);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, points.c_str(), 0, &face), 0);
  const uint64_t letter = TrueTypeComposites::walk(face).loadCost(face, 1);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // Each point, the two operands that place it, and the outline's growth.
  const uint64_t least = 3 * 4000 + 4000 * 4000 / kite::CffCharstrings::kPointsPerGrowth;
  EXPECT_GE(letter, least);
  EXPECT_LE(letter, least + 3000);
  LoadAllowance::setBudget(LoadAllowance::Kind::GLYPH_POINTS, 5 * letter);
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope scope("layout.json");
    FontAtlas* atlas = atlasOf(makeFont(points, 20));
    EXPECT_NE(atlas, nullptr);
    if (atlas != nullptr) {
      EXPECT_TRUE(atlas->prepareLetterDefinitions(letters.substr(0, 2)));
      EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), 2 * letter);
      EXPECT_FALSE(atlas->prepareLetterDefinitions(letters.substr(2)));
      EXPECT_FALSE(scope.ok());
      atlas->release();
    }
  }
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("layout.json refused: " + points + " passes the load's budget of " +
                        std::to_string(5 * letter) + " glyph outline points"),
            std::string::npos)
      << logged;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

// Fonts whose chain of subroutines (10 deep, 4 calls a level: 0.15 to 0.4 s
// of FreeType's CPU a letter) only FreeType's reading reaches: behind a
// second hint mask with operands, past a table the directory gives 64
// bytes, through CID-keyed ranges out of order, in a CFF2 table. Each is
// refused with one line, alone and in a load, before any letter loads.
TEST_F(FontFreeTypeTest, CffFontsReadOtherwiseThanTheWalkReadsAreRefused) {
  using kite::LoadAllowance;
  const std::string why = " has glyph 1 that costs more than the budget of 262144 outline points to load";
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const auto& [name, bytes] :
       {std::make_pair("hintmask.otf", cff_glyph_font::hintMaskFont()),
        std::make_pair("short.otf", cff_glyph_font::shortTableFont()),
        std::make_pair("cid.otf", cff_glyph_font::cidRangesFont()),
        std::make_pair("cff2.otf", cff_glyph_font::cff2ChainFont())}) {
    const std::string path = font_test_support::writeFile(name, bytes);
    SCOPED_TRACE(path);
    for (bool inLoad : {false, true}) {
      const font_test_support::LetterLoad load = font_test_support::loadLetters(path, 20, letters, inLoad);
      EXPECT_TRUE(load.atlas);
      EXPECT_FALSE(load.prepared);
      EXPECT_FALSE(load.firstDefined);
      EXPECT_EQ(load.loadStood, !inLoad);
      EXPECT_EQ(load.drawnPoints, 0u);
      EXPECT_NE(load.logged.find((inLoad ? "layout.json refused: " + path : path + " refused: it") + why),
                std::string::npos)
          << load.logged;
      EXPECT_EQ(load.lines(), 1) << load.logged;
    }
  }
}

// A font of an outline form whose glyphs no walk counts is refused when it
// is opened, with one line naming the form, alone and in a load, before
// any glyph loads: FreeType opens and draws each of these. (No PFR font
// here: none is made in memory, nor installed.)
TEST_F(FontFreeTypeTest, FontsOfAFormNoWalkCountsAreRefusedByName) {
  for (const auto& [name, bytes, form] :
       {std::make_tuple("type42.t42", uncounted_form_fonts::type42Font(), "a Type 42 font"),
        std::make_tuple("cid.t1", uncounted_form_fonts::cidType1Font(), "a CID-keyed Type 1 font"),
        std::make_tuple("mm.pfb", uncounted_form_fonts::multipleMasterType1Font(), "a multiple master Type 1 font")}) {
    const std::string path = font_test_support::writeFile(name, bytes);
    SCOPED_TRACE(path);
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    if (face != nullptr) {
      EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 20), 0);
      EXPECT_EQ(FT_Load_Glyph(face, 1, FT_LOAD_RENDER), 0);
      EXPECT_GT(face->glyph->bitmap.rows, 0u);
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    for (bool inLoad : {false, true}) {
      const font_test_support::LetterLoad load = font_test_support::loadLetters(path, 20, u"A", inLoad);
      EXPECT_FALSE(load.made);
      EXPECT_EQ(load.loadStood, !inLoad);
      const std::string line = std::string(inLoad ? "layout.json refused: " + path + " is " : path + " refused: it is ") +
                               form + ", whose glyphs are not counted";
      EXPECT_NE(load.logged.find(line), std::string::npos) << load.logged;
      EXPECT_EQ(load.lines(), 1) << load.logged;
    }
  }
}

// Honest fonts of each CFF kind load in a layout and draw what FreeType
// draws of them: CFF in an OpenType collection (Noto Sans CJK), OpenType
// CFF (Cantarell), a CFF2 font of blends, a variation index and a
// subroutine, and a CFF2 font of an empty Private DICT (no hint values,
// no local subroutines).
TEST_F(FontFreeTypeTest, HonestCffFontsOfEachKindDrawAsFreeTypeDraws) {
  using kite::LoadAllowance;
  using namespace cff_glyph_font;
  std::string box;
  for (int v : {0}) putNumber(box, v);
  box += static_cast<char>(kVsindex);
  for (int v : {100, 0}) putNumber(box, v);
  box += static_cast<char>(kRmoveto);
  for (int v : {600, 40, 1}) putNumber(box, v);
  box += static_cast<char>(kBlend);
  putNumber(box, 0);
  box += static_cast<char>(kRlineto);
  putNumber(box, -107);
  box += static_cast<char>(kCallsubr);
  std::string side;
  for (int v : {0, 700, -600, 0}) putNumber(side, v);
  side += static_cast<char>(kRlineto);
  const std::string cff2 = font_test_support::writeFile("honest-cff2.otf", cff2Font({box, box}, {side}, 1));
  std::string plainBox = box.substr(0, box.size() - 2);
  plainBox += side;
  const std::string emptyPrivate = font_test_support::writeFile(
      "empty-private-cff2.otf", outlineFont("CFF2", cff2Table(withNotdef({plainBox, plainBox}, ""), {}, 1, true), 3));
  struct Case {
    std::string path;
    std::u16string text;
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const Case& c : {Case{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", u"A\u4F60\u597D\u9F98"},
                        Case{"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", u"Agé&"},
                        Case{cff2, u"AB"}, Case{emptyPrivate, u"AB"}}) {
    SCOPED_TRACE(c.path);
    const font_test_support::LetterLoad load = font_test_support::loadLetters(c.path, 20, c.text, true);
    EXPECT_TRUE(load.prepared);
    EXPECT_GT(load.drawnPoints, 0u);
    EXPECT_TRUE(load.loadStood);
    EXPECT_EQ(load.logged, "");

    FontFreeType* font = makeFont(c.path, 20);
    ASSERT_NE(font, nullptr);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, c.path.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Char_Size(face, 20 * 64, 20 * 64, 72, 72), 0);
    for (char16_t code : c.text) {
      long width = 0;
      long height = 0;
      kite::Rect rect;
      int advance = 0;
      const unsigned char* drawn = font->getGlyphBitmap(code, width, height, rect, advance);
      ASSERT_NE(drawn, nullptr) << static_cast<int>(code);
      ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_AUTOHINT | FT_LOAD_RENDER), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      ASSERT_EQ(width, static_cast<long>(bitmap.width));
      ASSERT_EQ(height, static_cast<long>(bitmap.rows));
      EXPECT_GT(width * height, 0) << static_cast<int>(code);
      for (long row = 0; row < height; ++row) {
        EXPECT_EQ(std::memcmp(drawn + row * width, bitmap.buffer + row * bitmap.pitch, width), 0)
            << static_cast<int>(code) << " row " << row;
      }
    }
    font->release();
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

// The installed fonts' composites stay far within the budget, and each
// face's whole character set, every glyph loaded once, fits a load's
// budget of outline points: the faces the dependency installer puts there
// (DejaVu's core set and WenQuanYi Zen Hei).
TEST_F(FontFreeTypeTest, InstalledFontsPassTheCompositeWalk) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const char* path : {kDejaVuSans, kZenHei, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}) {
    FontFreeType* font = makeFont(path, 20);
    EXPECT_NE(font, nullptr) << path;
    if (font != nullptr) font->release();
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path, 0, &face), 0) << path;
    const kite::TrueTypeComposites composites = kite::TrueTypeComposites::walk(face);
    EXPECT_TRUE(composites.within()) << path;
    EXPECT_LE(composites.wholeFaceCost(face),
              kite::LoadAllowance::defaultBudget(kite::LoadAllowance::Kind::GLYPH_POINTS))
        << path;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

}  // namespace font_free_type_test
