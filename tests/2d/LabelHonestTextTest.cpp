// Text from font files loses nothing silently and names only what it
// loses: letters a font draws as nothing are letters, characters that draw
// nothing by definition take no room whatever the face maps, small glyphs
// keep the box FreeType draws them in, bytes that are not UTF-8 are named
// in one line while the letters around them are drawn, and the letters a
// face lacks are named by code, once for the text.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iterator>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "2d/FontTestSupport.h"
#include "2d/Label.h"
#include "2d/MappedGlyphFont.h"
#include "2d/Sprite.h"
#include "base/StringUtils.h"
#include "renderer/TextureAtlas.h"

namespace label_honest_text_test {

using font_test_support::FontTest;
using kite::FontAtlas;
using kite::FontFreeType;
using kite::FontLetterDefinition;
using kite::GlyphCollection;
using kite::Label;
using kite::TTFConfig;
using mapped_glyph_font::Glyph;

class LabelHonestTextTest : public FontTest {};

constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kTagLetterA = 0xE0061;
constexpr char32_t kEmptyPrivateUse = 0xE000;
constexpr char32_t kSmall = 0xE001;

// 'A' a box with an advance of 600; four characters mapped to empty
// glyphs of no advance; kSmall a box from (30, 30) to (430, 590) units,
// whose unhinted edges fall inside pixels: at 13 px FreeType draws it 6 x 8
// from metrics that cut to 5 x 7.
std::string testFont() {
  std::vector<Glyph> glyphs{{U'A', mapped_glyph_font::box(0, 0, 500, 700), 600},
                            {kSmall, mapped_glyph_font::box(30, 30, 430, 590), 500}};
  for (char32_t empty : {kZeroWidthSpace, kByteOrderMark, kTagLetterA, kEmptyPrivateUse}) {
    glyphs.push_back(Glyph{empty, {}, 0});
  }
  return mapped_glyph_font::mappedGlyphFont(glyphs);
}

// Every letter, a leading byte-order mark too.
std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t letter : text) kite::StringUtils::appendUTF8(letter, out);
  return out;
}

struct LaidOut {
  Label* label;
  bool configured;
};

// A label of `text` in the font at `path`, 20 px, that must say nothing.
LaidOut layOutSilently(const std::string& path, const std::u32string& text) {
  testing::internal::CaptureStdout();
  Label* label = Label::create();
  const bool configured = label->setTTFConfig(TTFConfig(path, 20));
  label->setString(utf8(text));
  label->getContentSize();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  return {label, configured};
}

// A text read from a file that starts with a byte-order mark, break hints
// of zero-width spaces, the tag letters of a flag and a face's empty
// private-use glyphs are content: each draws nothing and advances by its
// advance (0), with no line. 100 zero-width spaces said 100 lines.
TEST_F(LabelHonestTextTest, EmptyGlyphsDrawNothingAndSayNothing) {
  const std::string path = font_test_support::writeFile("empty-glyphs.ttf", testFont());
  std::u32string text(1, kByteOrderMark);
  for (int i = 0; i < 100; ++i) text += std::u32string{U'A', kZeroWidthSpace};
  text += std::u32string{kTagLetterA, kEmptyPrivateUse, U'A'};

  const LaidOut laid = layOutSilently(path, text);
  ASSERT_TRUE(laid.configured);
  Label* label = laid.label;
  const kite::Size size = label->getContentSize();
  // Only the 101 letters A draw: an advance of 12 pixels each, the last
  // one 10 wide.
  EXPECT_FLOAT_EQ(size.width, 100 * 12 + 10);
  int drawn = 0;
  for (int i = 0; i < label->getStringLength(); ++i) {
    kite::Sprite* letter = label->getLetter(i);
    if (letter != nullptr && letter->getContentSize().width > 0) ++drawn;
  }
  EXPECT_EQ(drawn, 101);
}

// A small glyph is placed in the box FreeType draws it in, at the sizes a
// label's text is often set: the cell holds the image's every column and
// row (and a distance field's padding), and the offsets put it where
// FreeType puts it. Unhinted, the metrics cut to whole pixels lost a row
// and a column of a 6 x 8 glyph and set it a row too high; a glyph under a
// pixel tall lost its only row.
TEST_F(LabelHonestTextTest, SmallGlyphsKeepTheBoxFreeTypeDrawsThemIn) {
  const std::string path = font_test_support::writeFile("small-glyph.ttf", testFont());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  for (bool distanceField : {false, true}) {
    for (int size : {12, 13, 14}) {
      SCOPED_TRACE(std::string(distanceField ? "distance field" : "coverage") + " at " + std::to_string(size));
      ASSERT_EQ(FT_Set_Char_Size(face, size * 64, size * 64, 72, 72), 0);
      const FT_Int32 hinting = distanceField ? FT_LOAD_NO_HINTING : 0;
      ASSERT_EQ(FT_Load_Char(face, kSmall, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT | hinting), 0);
      const FT_GlyphSlot slot = face->glyph;
      const float margin = distanceField ? FontFreeType::kDistanceMapPadding : 0.0f;
      const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);

      FontFreeType* font = FontFreeType::create(path, size, GlyphCollection::DYNAMIC, nullptr, distanceField);
      ASSERT_NE(font, nullptr);
      FontAtlas* atlas = font->createFontAtlas();
      ASSERT_NE(atlas, nullptr);
      atlas->prepareLetterDefinitions(kite::StringUtils::codePointsToUTF16(std::u32string(1, kSmall)));
      FontLetterDefinition letter;
      const bool defined = atlas->getLetterDefinitionForChar(kSmall, letter);
      atlas->release();

      ASSERT_TRUE(defined);
      EXPECT_TRUE(letter.validDefinition);
      EXPECT_EQ(letter.width, slot->bitmap.width + margin);
      EXPECT_EQ(letter.height, slot->bitmap.rows + margin);
      EXPECT_EQ(letter.offsetX, slot->bitmap_left + margin / 2);
      EXPECT_EQ(letter.offsetY, ascender - slot->bitmap_top - margin / 2);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// A text holding an encoded surrogate (alone, its halves reversed, a
// CESU-8 pair) draws its other letters; its bad bytes are named in one
// line when the text is set, and not again when it is laid out again. A
// with ED A0 80 and B drew no letter and said nothing.
TEST_F(LabelHonestTextTest, BytesThatAreNotUTF8AreNamedOnceAndTheRestIsDrawn) {
  struct Case {
    const char* name;
    std::string text;
    std::string kept;
    const char* named;
  };
  const Case cases[] = {
      {"surrogate alone", "A\xED\xA0\x80" "B", "AB", "ED A0 80 at byte 1"},
      {"halves reversed", "A\xED\xB0\x80\xED\xA0\x80" "B", "AB", "ED B0 80 ED A0 80 at byte 1"},
      {"CESU-8 pair", "AB\xED\xA0\xBD\xED\xB8\x80", "AB", "ED A0 BD ED B8 80 at byte 2"},
      {"two runs", "\xED\xA0\x80" "AB\xC0\xAF" "A", "ABA", "ED A0 80 at byte 0 and C0 AF at byte 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    Label* label = Label::create();
    const bool configured = label->setTTFConfig(TTFConfig(font_test_support::kDejaVuSans, 20));
    label->setString(c.text);
    label->getContentSize();
    const int length = label->getStringLength();
    // Narrow boxes break the text into lines, so that each later layout
    // converts the text again.
    label->setDimensions(1, 0);
    label->getContentSize();
    label->setDimensions(2, 0);
    label->getContentSize();
    const int quads = static_cast<int>(label->getTextureAtlas()->getTotalQuads());
    auto systemWidth = [](const std::string& text) {
      return Label::createWithSystemFont(text, "DejaVu Sans", 20, kite::Size::ZERO, kite::TextHAlignment::LEFT,
                                         kite::TextVAlignment::TOP)
          ->getContentSize()
          .width;
    };
    const float width = systemWidth(c.text);
    const std::string logged = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(configured);
    EXPECT_EQ(label->getString(), c.text);
    EXPECT_EQ(length, static_cast<int>(c.kept.size()));
    EXPECT_EQ(quads, static_cast<int>(c.kept.size()));
    EXPECT_EQ(width, systemWidth(c.kept));
    EXPECT_GT(width, 0);
    const std::string line = "Label: text of " + std::to_string(c.text.size()) +
                             " bytes holds bytes that are not UTF-8, not drawn: " + c.named + "\n";
    EXPECT_EQ(logged, line + line);
  }
}

// A face mapping only 'A' (a box with an advance of 600), and one that
// also maps each character that draws nothing by definition to a box as
// wide.
constexpr char32_t kIgnorables[] = {kByteOrderMark, kZeroWidthSpace, 0x200C, 0x200D, 0x2060, 0xFE0F, 0x00AD, 0xE0067};

std::string latinFont(bool mapsIgnorables) {
  std::vector<Glyph> glyphs{{U'A', mapped_glyph_font::box(0, 0, 500, 700), 600}};
  if (mapsIgnorables) {
    for (char32_t ignorable : kIgnorables) {
      glyphs.push_back(Glyph{ignorable, mapped_glyph_font::box(0, 0, 500, 700), 600});
    }
  }
  return mapped_glyph_font::mappedGlyphFont(glyphs);
}

// A byte-order mark opening a file's text, zero-width spaces and joiners,
// a word joiner, a variation selector, a soft hyphen and a tag draw
// nothing, take no room and give no line, whether the face lacks them or
// draws them as boxes. A face without them said one line for each.
TEST_F(LabelHonestTextTest, CharactersThatDrawNothingByDefinitionTakeNoRoomAndGiveNoLine) {
  std::u32string text(1, kByteOrderMark);
  for (char32_t ignorable : kIgnorables) text += std::u32string{U'A', ignorable};
  for (bool mapsIgnorables : {false, true}) {
    SCOPED_TRACE(mapsIgnorables ? "face maps them to boxes" : "face lacks them");
    const std::string path = font_test_support::writeFile(
        mapsIgnorables ? "ignorables-mapped.ttf" : "ignorables-unmapped.ttf", latinFont(mapsIgnorables));
    const LaidOut laid = layOutSilently(path, text);
    ASSERT_TRUE(laid.configured);
    Label* label = laid.label;
    const kite::Size size = label->getContentSize();
    const size_t letters = std::size(kIgnorables);
    // The letters A stand 12 pixels apart, as if alone; the last is 10 wide.
    EXPECT_FLOAT_EQ(size.width, static_cast<float>((letters - 1) * 12 + 10));
    const std::vector<Label::LetterRecord>& records = label->getLetterRecords();
    ASSERT_EQ(records.size(), 1 + 2 * letters);
    for (size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i);
      if (text[i] == U'A') {
        EXPECT_FLOAT_EQ(records[i].position.x, static_cast<float>((i / 2) * 12));
        EXPECT_FLOAT_EQ(records[i].size.width, 10);
      } else {
        EXPECT_TRUE(records[i].definition.validDefinition);
        EXPECT_EQ(records[i].size, kite::Size::ZERO);
        EXPECT_EQ(records[i].definition.xAdvance, 0);
      }
    }
  }
}

// The letters a face lacks are named in one line for the text, each by its
// code and as itself in UTF-8 (a control by its code alone), the first
// eight and a count of the rest; laying the text out again names nothing
// more, and a new text is named again. 500 Thai letters gave 500 lines,
// each the low byte of the code.
TEST_F(LabelHonestTextTest, MissingLettersAreNamedByCodeOnceForTheText) {
  const std::string path = font_test_support::writeFile("latin-only.ttf", latinFont(false));
  std::u32string thai;
  for (int i = 0; i < 250; ++i) thai += std::u32string{0x0E32, kZeroWidthSpace, 0x0E33, U'A'};
  std::u32string ideographs;
  for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) ideographs += c;
  struct Case {
    const char* name;
    std::u32string text;
    std::string named;
  };
  const Case cases[] = {
      {"Thai with break hints", thai, "U+0E32 '\u0E32' and U+0E33 '\u0E33'"},
      {"one astral letter and a control", U"A\U0001F44D\u0001A", "U+1F44D '\U0001F44D' and U+0001"},
      {"300 ideographs", ideographs,
       "U+4E00 '\u4E00', U+4E01 '\u4E01', U+4E02 '\u4E02', U+4E03 '\u4E03', U+4E04 '\u4E04', U+4E05 '\u4E05', "
       "U+4E06 '\u4E06', U+4E07 '\u4E07' and 292 letters more"},
  };
  auto line = [&](const std::string& named) {
    return "Label: can't find letter definition in font file for letter: " + named + "; not drawn (font: " + path +
           ")\n";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    Label* label = Label::create();
    const bool configured = label->setTTFConfig(TTFConfig(path, 20));
    label->setString(utf8(c.text));
    label->getContentSize();
    // Laid out again, in lines of every width.
    label->setDimensions(1, 0);
    label->getContentSize();
    label->setDimensions(30, 0);
    label->getContentSize();
    const std::string logged = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(configured);
    EXPECT_EQ(logged, line(c.named));

    testing::internal::CaptureStdout();
    label->setString(utf8(U"A" + c.text));
    label->getContentSize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line(c.named)) << "a new text is named again";
  }
}

}  // namespace label_honest_text_test
