// Picture tests of the text rasteriser: measured on the ink of the bitmap,
// not on exact pixels, since glyph shapes depend on the installed fonts.
#include <gtest/gtest.h>
#include <png.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "2d/BoxGlyphFont.h"
#include "2d/CffGlyphFont.h"
#include "2d/CompositeGlyphFont.h"
#include "2d/TrueTypeComposites.h"
#include "2d/Type1GlyphFont.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "platform/TextRasterizer.h"
#include "2d/ChineseProse.h"

namespace text_rasterizer_test {

using kite::FontDefinition;
using kite::TextBitmap;
using kite::TextHAlignment;
using kite::TextVAlignment;

// Bounding box of every pixel with any alpha; right and bottom exclusive.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

InkBox inkBox(const TextBitmap& bitmap, int firstRow = 0, int endRow = -1) {
  if (endRow < 0 || endRow > bitmap.height) endRow = bitmap.height;
  InkBox box{bitmap.width, bitmap.height, 0, 0};
  for (int y = firstRow; y < endRow; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] == 0) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (box.right == 0) box = InkBox();
  return box;
}

// Runs of rows holding ink: one per line of text drawn with letters that
// fill their line vertically.
int inkBands(const TextBitmap& bitmap) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < bitmap.height; ++y) {
    bool ink = false;
    for (int x = 0; x < bitmap.width && !ink; ++x) {
      ink = bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] != 0;
    }
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

// Saved next to the test output so a failing picture can be looked at.
void savePng(const TextBitmap& bitmap, const std::string& name) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return;
  std::string path = name + ".png";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height; ++y) {
      png_write_row(png, bitmap.rgba.data() + static_cast<size_t>(y) * bitmap.width * 4);
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  std::printf("bitmap written to %s\n", path.c_str());
}

class TextRasterizerTest : public ::testing::Test {
 protected:
  TextBitmap render(const char* text, const FontDefinition& def) {
    TextBitmap bitmap;
    EXPECT_TRUE(kite::rasterizeText(text, def, &bitmap)) << text;
    EXPECT_EQ(bitmap.rgba.size(), static_cast<size_t>(bitmap.width) * bitmap.height * 4);
    _lastBitmaps.push_back(bitmap);
    return bitmap;
  }

  static FontDefinition font(int size, float boxWidth = 0, float boxHeight = 0) {
    FontDefinition def;
    def._fontName = "DejaVu Sans";
    def._fontSize = size;
    def._dimensions = kite::Size(boxWidth, boxHeight);
    return def;
  }

  void TearDown() override {
    // What the rasteriser remembers would change how later tests draw.
    kite::resetTextRasterizer();
    kite::LoadAllowance::resetLimits();
    if (!HasFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    for (size_t i = 0; i < _lastBitmaps.size(); ++i) {
      savePng(_lastBitmaps[i], std::string(info->name()) + "_" + std::to_string(i));
    }
  }

  std::vector<TextBitmap> _lastBitmaps;
};

TEST_F(TextRasterizerTest, InkLandsWhereTheAlignmentSays) {
  const int boxW = 300, boxH = 150;
  const struct { const char* text; } texts[] = {{"Hello"}, {"你好世界"}};
  const TextHAlignment hs[] = {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT};
  const TextVAlignment vs[] = {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM};
  for (const auto& t : texts) {
    for (TextHAlignment h : hs) {
      for (TextVAlignment v : vs) {
        SCOPED_TRACE(std::string(t.text) + " h=" + std::to_string(static_cast<int>(h)) +
                     " v=" + std::to_string(static_cast<int>(v)));
        FontDefinition def = font(32, boxW, boxH);
        def._alignment = h;
        def._vertAlignment = v;
        TextBitmap bitmap = render(t.text, def);
        ASSERT_EQ(bitmap.width, boxW);
        ASSERT_EQ(bitmap.height, boxH);
        InkBox ink = inkBox(bitmap);
        ASSERT_FALSE(ink.empty());
        const int left = ink.left, right = boxW - ink.right;
        const int top = ink.top, bottom = boxH - ink.bottom;
        // Side bearings and the line's ascent and descent leave a few pixels.
        switch (h) {
          case TextHAlignment::LEFT: EXPECT_LE(left, 6); break;
          case TextHAlignment::CENTER: EXPECT_NEAR(left, right, 6); break;
          case TextHAlignment::RIGHT: EXPECT_LE(right, 6); break;
        }
        switch (v) {
          case TextVAlignment::TOP: EXPECT_LE(top, 12); break;
          case TextVAlignment::CENTER: EXPECT_NEAR(top, bottom, 12); break;
          case TextVAlignment::BOTTOM: EXPECT_LE(bottom, 12); break;
        }
      }
    }
  }
}

TEST_F(TextRasterizerTest, WithoutABoxTheBitmapFitsTheText) {
  TextBitmap one = render("Hello", font(24));
  InkBox ink = inkBox(one);
  EXPECT_NEAR(one.width, ink.width(), 6);
  EXPECT_GE(one.height, ink.height());
  EXPECT_LE(one.height, 24 * 2);

  // A box width alone keeps the fitted height, and the other way round.
  TextBitmap wide = render("Hello", font(24, 200, 0));
  EXPECT_EQ(wide.width, 200);
  EXPECT_EQ(wide.height, one.height);
  TextBitmap tall = render("Hello", font(24, 0, 90));
  EXPECT_EQ(tall.width, one.width);
  EXPECT_EQ(tall.height, 90);
}

TEST_F(TextRasterizerTest, ChineseCharactersComeFromAFallbackFont) {
  // The Latin font has no Han glyphs: without fallback both would be the
  // same missing-glyph box.
  TextBitmap first = render("国", font(32));
  TextBitmap second = render("田", font(32));
  ASSERT_FALSE(inkBox(first).empty());
  EXPECT_NE(first.rgba, second.rgba);
  // Han glyphs are about one em wide.
  TextBitmap four = render("国国国国", font(32));
  EXPECT_NEAR(inkBox(four).width(), 4 * 32, 16);
}

TEST_F(TextRasterizerTest, LinesBreakAtWordsAndBetweenChineseCharacters) {
  TextBitmap word = render("HHHH", font(24));
  const int wordWidth = inkBox(word).width();

  // Room for one word and a bit: each word on its own line, none split.
  TextBitmap words = render("HHHH HHHH HHHH", font(24, static_cast<float>(word.width + 10), 0));
  EXPECT_EQ(inkBands(words), 3);
  EXPECT_NEAR(inkBox(words).width(), wordWidth, 2);

  // Chinese has no spaces: it breaks between any two characters.
  TextBitmap han = render("国田回日国田", font(24, 24 * 3.5f, 0));
  EXPECT_EQ(inkBands(han), 2);

  // Closing punctuation never starts a line: it takes the character before
  // it along, leaving two characters on the first line instead of three.
  const int lineHeight = render("国", font(24)).height;
  TextBitmap punctuated = render("国国国，国", font(24, 24 * 3.5f, 0));
  EXPECT_EQ(punctuated.height, 2 * lineHeight);
  EXPECT_NEAR(inkBox(punctuated, 0, lineHeight).width(), 2 * 24, 6);

  // A word longer than the box is cut where it overflows.
  TextBitmap longWord = render("HHHHHHHHHHHH", font(24, static_cast<float>(word.width + 10), 0));
  EXPECT_EQ(inkBands(longWord), 3);

  // Mixed text: the Latin word stays whole next to Chinese.
  TextBitmap mixed = render("国国HHHH", font(24, static_cast<float>(word.width + 10), 0));
  EXPECT_EQ(inkBands(mixed), 2);
  EXPECT_NEAR(inkBox(mixed).width(), wordWidth, 2);
}

TEST_F(TextRasterizerTest, NewlinesStartLines) {
  TextBitmap one = render("HH", font(20));
  TextBitmap three = render("HH\nHH\r\nHH", font(20));
  EXPECT_EQ(inkBands(three), 3);
  EXPECT_EQ(three.height, one.height * 3);
  // Trailing and empty lines still take their height.
  EXPECT_EQ(render("HH\n\n", font(20)).height, one.height * 3);
}

TEST_F(TextRasterizerTest, TextOutsideTheBoxIsClipped) {
  FontDefinition def = font(24, 60, 30);
  def._alignment = TextHAlignment::LEFT;
  TextBitmap bitmap = render("HHHH HHHH HHHH HHHH 国国国国国国", def);
  EXPECT_EQ(bitmap.width, 60);
  EXPECT_EQ(bitmap.height, 30);
  EXPECT_EQ(inkBands(bitmap), 1);
}

TEST_F(TextRasterizerTest, StrokeWidensTheInkInItsColour) {
  FontDefinition plain = font(32);
  FontDefinition stroked = plain;
  stroked._stroke._strokeEnabled = true;
  stroked._stroke._strokeSize = 3;
  stroked._stroke._strokeColor = kite::Color3B(255, 0, 0);
  for (const char* text : {"Hi", "国"}) {
    SCOPED_TRACE(text);
    InkBox a = inkBox(render(text, plain));
    TextBitmap outlined = render(text, stroked);
    InkBox b = inkBox(outlined);
    EXPECT_GE(b.width(), a.width() + 4);
    EXPECT_GE(b.height(), a.height() + 4);
    int strokePixels = 0;
    for (size_t i = 0; i < outlined.rgba.size(); i += 4) {
      if (outlined.rgba[i + 3] == 255 && outlined.rgba[i] == 255 && outlined.rgba[i + 1] == 0) ++strokePixels;
    }
    EXPECT_GT(strokePixels, 20);
  }
  // Without the flag the size is ignored.
  FontDefinition off = stroked;
  off._stroke._strokeEnabled = false;
  EXPECT_EQ(render("Hi", off).rgba, render("Hi", plain).rgba);
}

TEST_F(TextRasterizerTest, PixelsArePremultipliedFillColour) {
  FontDefinition def = font(32);
  def._fontFillColor = kite::Color3B(255, 100, 0);
  def._fontAlpha = 128;
  TextBitmap bitmap = render("国H", def);
  EXPECT_TRUE(bitmap.premultiplied);
  int maxAlpha = 0;
  for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
    const unsigned char* p = &bitmap.rgba[i];
    maxAlpha = std::max<int>(maxAlpha, p[3]);
    ASSERT_LE(p[0], p[3]);
    ASSERT_LE(p[1], p[0]);
    ASSERT_EQ(p[2], 0);
  }
  EXPECT_NEAR(maxAlpha, 128, 1);
}

TEST_F(TextRasterizerTest, TextWithoutInkStillGivesABitmap) {
  TextBitmap empty = render("", font(24));
  TextBitmap newline = render("\n", font(24));
  EXPECT_GE(empty.width, 1);
  EXPECT_GE(empty.height, 1);
  EXPECT_EQ(newline.height, empty.height * 2);
  EXPECT_TRUE(inkBox(empty).empty());
  EXPECT_TRUE(inkBox(newline).empty());
  TextBitmap boxed = render("", font(24, 50, 40));
  EXPECT_EQ(boxed.width, 50);
  EXPECT_EQ(boxed.height, 40);
}

TEST_F(TextRasterizerTest, UnknownFontNamesFallBack) {
  for (const char* name : {"No Such Font 123", "", "Helvetica", "Bad:name-with=syntax"}) {
    SCOPED_TRACE(name);
    FontDefinition def = font(24);
    def._fontName = name;
    EXPECT_FALSE(inkBox(render("Hi 国", def)).empty());
  }
}

TEST_F(TextRasterizerTest, UnusualCharactersStillRender) {
  const int lineHeight = render("H", font(24)).height;
  // Tab, control character, a character beyond 16 bits (a surrogate pair
  // inside), a combining accent, line and paragraph separators.
  const char* const texts[] = {"a\tb", "a\x01" "b", "a\xF0\x9F\x98\x80" "b", "e\xCC\x81",
                               "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TextBitmap bitmap = render(text, font(24));
    EXPECT_FALSE(inkBox(bitmap).empty());
  }
  EXPECT_EQ(render("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", font(24)).height, 3 * lineHeight);
}

TEST_F(TextRasterizerTest, BadInputFailsWithAnEmptyBitmap) {
  struct Case {
    const char* name;
    const char* text;
    FontDefinition def;
  };
  FontDefinition zeroSize = font(0);
  FontDefinition hugeSize = font(100000);
  FontDefinition hugeBox = font(24, 1e9f, 1e9f);
  FontDefinition hugeStroke = font(24);
  hugeStroke._stroke._strokeEnabled = true;
  hugeStroke._stroke._strokeSize = 1e9f;
  const Case cases[] = {
      {"null text", nullptr, font(24)},       {"bad UTF-8", "\xff\xfe", font(24)},
      {"size 0", "Hi", zeroSize},             {"huge size", "Hi", hugeSize},
      {"huge box", "Hi", hugeBox},            {"huge stroke", "Hi", hugeStroke},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBitmap bitmap;
    bitmap.width = 7;
    EXPECT_FALSE(kite::rasterizeText(c.text, c.def, &bitmap));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.rgba.empty());
    int width = 0;
    int height = 0;
    EXPECT_FALSE(kite::measureText(c.text, c.def, &width, &height));
  }
  // A fitted text far wider than any texture fails too.
  std::string endless(5000, 'H');
  TextBitmap bitmap;
  EXPECT_FALSE(kite::rasterizeText(endless.c_str(), font(64), &bitmap));
}

// A font of 1,024 pixels draws; one of 1,025 is refused, with a log line
// naming the font and the budget.
TEST_F(TextRasterizerTest, FontsPast1024PixelsAreRefusedWithALogLine) {
  for (const int size : {1024, 1025}) {
    SCOPED_TRACE(size);
    FontDefinition def = font(size);
    TextBitmap bitmap;
    testing::internal::CaptureStdout();
    const bool drawn = kite::rasterizeText("H", def, &bitmap);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drawn, size == 1024);
    EXPECT_EQ(inkBox(bitmap).empty(), size != 1024);
    const std::string refusal = "font " + def._fontName + " of 1025 pixels is over the budget of 1024; not drawn";
    EXPECT_EQ(logged.find(refusal) != std::string::npos, size != 1024) << logged;
  }
}

// The bitmap's size is known from the layout alone: measuring gives it, and
// the caller is asked with it before any pixel is drawn; a refusal draws
// nothing.
TEST_F(TextRasterizerTest, TheSizeIsKnownBeforeAnyPixelIsDrawn) {
  FontDefinition stroked = font(30);
  stroked._stroke._strokeEnabled = true;
  stroked._stroke._strokeSize = 4;
  const struct {
    const char* name;
    const char* text;
    FontDefinition def;
  } cases[] = {
      {"fitted", "Hello", font(24)},
      {"lines", "one\ntwo three", font(24)},
      {"wrapped", "several words to wrap", font(20, 60, 0)},
      {"box", "A", font(24, 300, 90)},
      {"stroked", "Hi", stroked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(kite::measureText(c.text, c.def, &width, &height));
    int asked = 0;
    TextBitmap bitmap;
    EXPECT_TRUE(kite::rasterizeText(c.text, c.def, &bitmap, [&](int w, int h) {
      ++asked;
      EXPECT_EQ(w, width);
      EXPECT_EQ(h, height);
      return true;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bitmap.width, width);
    EXPECT_EQ(bitmap.height, height);

    EXPECT_FALSE(kite::rasterizeText(c.text, c.def, &bitmap, [](int, int) { return false; }));
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_TRUE(bitmap.rgba.empty());
  }
}

// A system font name may match an installed file whose composite glyphs
// pass their budget (TrueTypeComposites): outside a load its texts take
// the default face, said once; inside a load the load is refused with one
// line naming the file.
TEST_F(TextRasterizerTest, ANamedFontOfTooManyCompositesIsRefused) {
  kite::testing_support::TempDir dir;
  const std::string path = dir / "composite.ttf";
  const std::string bytes = composite_glyph_font::compositeGlyphFont(300, 3, "Kite Composite Raster Test");
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())));
  FontDefinition def = font(24);
  def._fontName = "Kite Composite Raster Test";

  testing::internal::CaptureStdout();
  {
    kite::LoadAllowance::Scope scope("layout.json");
    int width = 0;
    int height = 0;
    EXPECT_FALSE(kite::measureText("AB", def, &width, &height));
    EXPECT_FALSE(scope.ok());
  }
  const std::string inLoad = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  // The composite font's letters draw nothing; the default face's do.
  EXPECT_FALSE(inkBox(render("AB", def)).empty());
  render("AB", def);
  const std::string outside = testing::internal::GetCapturedStdout();
  FcConfigAppFontClear(nullptr);

  const std::string why = " has glyph 1 made of more than the budget of 256 components";
  EXPECT_NE(inLoad.find("layout.json refused: " + path + why), std::string::npos) << inLoad;
  EXPECT_EQ(std::count(inLoad.begin(), inLoad.end(), '\n'), 1) << inLoad;
  EXPECT_NE(outside.find("font file " + path + " of Kite Composite Raster Test refused: it" + why),
            std::string::npos)
      << outside;
  EXPECT_EQ(std::count(outside.begin(), outside.end(), '\n'), 1) << outside;
}

// A system font matched by name whose letters run a costly chain of
// subroutines, as a CFF or a Type 1 file, refuses the load with one line
// naming the file, before FreeType runs it: each kind is walked.
TEST_F(TextRasterizerTest, ANamedFontOfCostlyCharstringsIsRefused) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* family;
  };
  const Case cases[] = {
      {"chain.otf", cff_glyph_font::callChainFont(10, 4, "Kite CFF Chain Raster Test"), "Kite CFF Chain Raster Test"},
      {"chain.pfb", type1_glyph_font::callChainFont(10, 4, "Kite Type1 Chain Raster Test"),
       "Kite Type1 Chain Raster Test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kite::testing_support::TempDir dir;
    const std::string path = dir.write(c.file, c.bytes);
    ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())));
    FontDefinition def = font(24);
    def._fontName = c.family;
    testing::internal::CaptureStdout();
    {
      kite::LoadAllowance::Scope scope("layout.json");
      int width = 0;
      int height = 0;
      EXPECT_FALSE(kite::measureText("ABC", def, &width, &height));
      EXPECT_FALSE(scope.ok());
    }
    const std::string inLoad = testing::internal::GetCapturedStdout();
    FcConfigAppFontClear(nullptr);
    EXPECT_NE(inLoad.find("layout.json refused: " + path +
                          " has glyph 1 that costs more than the budget of 262144 outline points to load"),
              std::string::npos)
        << inLoad;
    EXPECT_EQ(std::count(inLoad.begin(), inLoad.end(), '\n'), 1) << inLoad;
  }
}

// UTF-8 of a code point.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// A text's characters its font lacks go to fontconfig together, in one
// query (two when some are Han), not one query a character: a text of
// 100,000 such characters took 16 s.
TEST_F(TextRasterizerTest, ATextAsksFontconfigOnceForTheCharactersItsFontLacks) {
  std::string text = "Hi ";
  // A private-use plane no installed font covers, and Chinese.
  for (char32_t c = 0xF0100; c < 0xF0100 + 40; ++c) text += utf8(c);
  text += "\u4F60\u597D";
  const size_t before = kite::textRasterizerFallbackQueries();
  EXPECT_FALSE(inkBox(render(text.c_str(), font(20))).empty());
  EXPECT_GE(kite::textRasterizerFallbackQueries() - before, 1u);
  EXPECT_LE(kite::textRasterizerFallbackQueries() - before, 2u);
  // Characters no font covers are not asked for again.
  const size_t after = kite::textRasterizerFallbackQueries();
  render(text.c_str(), font(24));
  EXPECT_EQ(kite::textRasterizerFallbackQueries(), after);
}

// A character no font covers is remembered as such while the fonts
// fontconfig knows stay the same; once a font that covers it is added,
// it is drawn in that font, not as the missing-glyph box.
TEST_F(TextRasterizerTest, ACharacterAFontAddedLaterCoversIsDrawnWithIt) {
  const std::string letter = utf8(0xE8F0);  // private use: no installed font has it
  const FontDefinition def = font(40);
  const InkBox box = inkBox(render(letter.c_str(), def));
  const std::vector<std::string> remembered = kite::rememberedByTextRasterizer();
  EXPECT_NE(std::find(remembered.begin(), remembered.end(), "uncovered character U+E8F0"), remembered.end());

  kite::testing_support::TempDir dir;
  const std::string path =
      dir.write("later.ttf", composite_glyph_font::sharedCompositeFont(1, 1, 12, "Kite Later Test", 0xE8F0));
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())));
  FontDefinition named = def;
  named._fontName = "Kite Later Test";
  const InkBox expected = inkBox(render(letter.c_str(), named));
  const InkBox later = inkBox(render(letter.c_str(), def));
  FcConfigAppFontClear(nullptr);

  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(expected.width() != box.width() || expected.height() != box.height());
  EXPECT_EQ(later.width(), expected.width());
  EXPECT_EQ(later.height(), expected.height());
}

// A family fontconfig lists only as bitmap strikes (Terminus, which the
// installer installs) is drawn in the outline face fontconfig gives for
// it, said once in one line naming both; a family drawn as asked says
// nothing.
TEST_F(TextRasterizerTest, ABitmapFamilyByNameIsDrawnInAnotherFaceSaidInOneLine) {
  kite::resetTextRasterizer();
  FontDefinition terminus = font(20);
  terminus._fontName = "Terminus";
  testing::internal::CaptureStdout();
  const InkBox drawn = inkBox(render("Hello", terminus));
  render("Hello", terminus);
  render("Hello", font(20));
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_EQ(logged.rfind("FontFaceCache: font Terminus is a family of bitmap strikes, which system text does not "
                         "draw; drawn in ", 0),
            0u)
      << logged;
}

// Inside a load, the glyphs a text loads draw their outline points, a
// composite's whole expansion, from it together before any loads: a font of
// 2,000 letters of 60 components of a 120-point outline would take 4 s in
// one text. And each distinct font name draws one fontconfig match: 10,000 texts
// naming families of their own took 5 s.
TEST_F(TextRasterizerTest, GlyphPointsAndFontMatchesAreDrawnFromTheLoad) {
  using kite::LoadAllowance;
  kite::testing_support::TempDir dir;
  const std::string path =
      dir.write("points.ttf", composite_glyph_font::sharedCompositeFont(8, 60, 120, "Kite Points Test"));
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())));
  FontDefinition def = font(20);
  def._fontName = "Kite Points Test";
  const uint64_t letter = 60 * 120 + 120u * 60u * 61u / 2u + 61 * kite::TrueTypeComposites::kPointsPerRecord;
  std::string letters[6];
  for (int i = 0; i < 6; ++i) letters[i] = utf8(composite_glyph_font::kFirstSharedLetter + i);
  LoadAllowance::setBudget(LoadAllowance::Kind::GLYPH_POINTS, 3 * letter);

  testing::internal::CaptureStdout();
  int width = 0;
  int height = 0;
  {
    // Summed over the load's texts: the second pair passes the budget, and
    // a letter loaded before draws nothing more.
    LoadAllowance::Scope scope("layout.json");
    EXPECT_TRUE(kite::measureText((letters[0] + letters[1]).c_str(), def, &width, &height));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), 2 * letter);
    EXPECT_TRUE(kite::measureText((letters[1] + letters[0]).c_str(), def, &width, &height));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), 2 * letter);
    EXPECT_FALSE(kite::measureText((letters[2] + letters[3]).c_str(), def, &width, &height));
    EXPECT_FALSE(scope.ok());
  }
  const std::string pointsLine = testing::internal::GetCapturedStdout();
  // Outside a load, one text is held to the budget alone; the letters the
  // refused text asked for were never loaded.
  testing::internal::CaptureStdout();
  TextBitmap bitmap;
  EXPECT_FALSE(kite::rasterizeText((letters[2] + letters[3] + letters[4] + letters[5]).c_str(), def, &bitmap));
  const std::string outsideLine = testing::internal::GetCapturedStdout();
  // A stroked letter is loaded again and stroked, at 8 points a point and
  // one a 9 pixels of its em box widened by the stroke (GlyphCache::
  // strokeCost). Measuring in a load draws it already, so that a load of
  // many outlined texts is refused before any is drawn; drawing it then
  // draws nothing more, nor does measuring it again.
  LoadAllowance::setBudget(LoadAllowance::Kind::GLYPH_POINTS, 1u << 23);
  FontDefinition stroked = def;
  stroked._stroke._strokeEnabled = true;
  stroked._stroke._strokeSize = 2;
  const uint64_t strokedLetter = (1 + 1 + 8) * letter + (20 + 2 * 2) * (20 + 2 * 2) / 9;
  {
    LoadAllowance::Scope scope("stroked.json");
    EXPECT_TRUE(kite::measureText(letters[4].c_str(), stroked, &width, &height));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), strokedLetter);
    EXPECT_TRUE(kite::measureText(letters[4].c_str(), stroked, &width, &height));
    EXPECT_TRUE(kite::rasterizeText(letters[4].c_str(), stroked, &bitmap));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), strokedLetter);
    // Drawn unmeasured, and again once loaded.
    EXPECT_TRUE(kite::rasterizeText(letters[5].c_str(), stroked, &bitmap));
    EXPECT_TRUE(kite::rasterizeText((letters[4] + letters[5]).c_str(), stroked, &bitmap));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::GLYPH_POINTS), 2 * strokedLetter);
    EXPECT_TRUE(scope.ok());
  }
  FcConfigAppFontClear(nullptr);

  EXPECT_NE(pointsLine.find("layout.json refused: " + path + " passes the load's budget of " +
                            std::to_string(3 * letter) + " glyph outline points"),
            std::string::npos)
      << pointsLine;
  EXPECT_EQ(std::count(pointsLine.begin(), pointsLine.end(), '\n'), 1) << pointsLine;
  EXPECT_NE(outsideLine.find(path + " refused: it passes the budget of " + std::to_string(3 * letter) +
                             " glyph outline points"),
            std::string::npos)
      << outsideLine;

  // One match a distinct name, however often the load names it, and one a
  // query for fallback faces.
  LoadAllowance::setBudget(LoadAllowance::Kind::FONT_MATCHES, 4);
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope scope("names.json");
    for (const char* name : {"Kite Family 1", "Kite Family 2", "Kite Family 1", "Kite Family 3", "Kite Family 2"}) {
      def._fontName = name;
      EXPECT_TRUE(kite::measureText("A", def, &width, &height)) << name;
    }
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::FONT_MATCHES), 3u);
    EXPECT_TRUE(kite::measureText(("A" + utf8(0xF0200) + utf8(0xF0201)).c_str(), def, &width, &height));
    EXPECT_EQ(LoadAllowance::drawn(LoadAllowance::Kind::FONT_MATCHES), 4u);
    def._fontName = "Kite Family 4";
    EXPECT_FALSE(kite::measureText("A", def, &width, &height));
    EXPECT_FALSE(scope.ok());
  }
  const std::string matchesLine = testing::internal::GetCapturedStdout();
  EXPECT_NE(matchesLine.find("names.json refused: names.json passes the load's budget of 4 font matches"),
            std::string::npos)
      << matchesLine;
}

// Outlined Chinese dialogues in the system font, measured in a load as a
// layout's texts are: one of 3,000 distinct characters at 20, 28 and 36
// pixels took 4 s to make, and is refused with one line as it is measured,
// before any text is drawn; those of 1,000 at the three sizes and of 3,000
// at 24 pixels, made in about a second, are not.
TEST_F(TextRasterizerTest, OutlinedTextIsRefusedByWhatItsStrokesCost) {
  using kite::LoadAllowance;
  struct Case {
    const char* what;
    int distinct;
    std::vector<int> sizes;
    bool refused;
  };
  // The refused one first, while no other has loaded its plain glyphs.
  const Case cases[] = {{"3,000 at 20, 28 and 36 px", 3000, {20, 28, 36}, true},
                        {"1,000 at 20, 28 and 36 px", 1000, {20, 28, 36}, false},
                        {"3,000 at 24 px", 3000, {24}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    bool measured = true;
    {
      LoadAllowance::Scope scope("dialogue.json");
      for (int size : c.sizes) {
        FontDefinition def = font(size, 30.0f * size);
        def._fontName = "WenQuanYi Zen Hei";
        def._stroke._strokeEnabled = true;
        def._stroke._strokeSize = 2;
        int width = 0;
        int height = 0;
        measured = measured && kite::measureText(kite_test::distinctChinese(c.distinct).c_str(), def, &width, &height);
      }
      EXPECT_EQ(scope.ok(), !c.refused);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(measured, !c.refused);
    if (c.refused) {
      EXPECT_NE(log.find("dialogue.json refused: /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc passes the load's "
                         "budget of 8388608 glyph outline points"),
                std::string::npos)
          << log;
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

}  // namespace text_rasterizer_test
