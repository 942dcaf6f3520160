#include "2d/FontAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/AstralGlyphFont.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFreeType.h"
#include "2d/FontTestSupport.h"

namespace font_atlas_test {

using font_test_support::FontTest;
using font_test_support::kDejaVuSans;
using kite::FontAtlas;
using kite::FontAtlasCache;
using kite::FontFreeType;
using kite::FontLetterDefinition;
using kite::GlyphCollection;
using kite::TTFConfig;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

struct Upload {
  int64_t y;
  int64_t height;
};

// Row ranges sent with TexSubImage2D; every upload covers the full width.
std::vector<Upload> uploads(const GLCallRecorder& recorder) {
  std::vector<Upload> result;
  for (const auto& call : recorder.calls()) {
    if (call.call != GLCall::TexSubImage2D) continue;
    EXPECT_EQ(call.args[2], 0);    // x
    EXPECT_EQ(call.args[4], 512);  // width
    result.push_back({call.args[3], call.args[5]});
  }
  return result;
}

FontAtlas* dynamicAtlas(const char* file, int size, int outline = 0) {
  FontFreeType* font = FontFreeType::create(file, size, GlyphCollection::DYNAMIC, nullptr, false, outline);
  return font != nullptr ? font->createFontAtlas() : nullptr;
}

class FontAtlasTest : public FontTest {};

// Placing letters one at a time: each call uploads from the line it started
// on to the bottom of the line it ended on; a full page uploads its rest and
// the next letter starts page 1 at the top.
TEST_F(FontAtlasTest, PagesRollOverAndUploadOnlyTouchedRows) {
  FontAtlas* atlas = dynamicAtlas(kDejaVuSans, 100);
  ASSERT_NE(atlas, nullptr);
  const int lineHeight = static_cast<int>(atlas->getLineHeight());
  ASSERT_GT(lineHeight, 100);
  EXPECT_EQ(atlas->getTexture(0)->getPixelFormat(), kite::Texture2D::PixelFormat::A8);

  std::u16string letters;
  for (char16_t c = u'A'; c <= u'Z'; ++c) letters += c;
  for (char16_t c = u'a'; c <= u'z'; ++c) letters += c;

  int lineY = 0;
  int page = 0;
  bool sawNewLine = false;
  for (char16_t letter : letters) {
    GLCallRecorder recorder;
    ASSERT_TRUE(atlas->prepareLetterDefinitions(std::u16string(1, letter)));
    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(letter, def));
    ASSERT_TRUE(def.validDefinition);
    EXPECT_LE(def.U + def.width, 512.0f);
    const std::vector<Upload> sent = uploads(recorder);
    if (def.textureID == page) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].y, lineY);
      EXPECT_EQ(sent[0].height, static_cast<int>(def.V) - lineY + lineHeight);
      sawNewLine |= static_cast<int>(def.V) != lineY;
    } else {
      ASSERT_EQ(def.textureID, page + 1);
      ASSERT_EQ(sent.size(), 2u);
      EXPECT_EQ(sent[0].y, lineY);
      EXPECT_EQ(sent[0].height, 512 - lineY);
      EXPECT_EQ(sent[1].y, 0);
      EXPECT_EQ(sent[1].height, lineHeight);
      EXPECT_EQ(def.V, 0.0f);
      page = def.textureID;
    }
    lineY = static_cast<int>(def.V);
  }
  EXPECT_TRUE(sawNewLine);
  EXPECT_GE(page, 1);
  EXPECT_EQ(atlas->getPageCount(), page + 1);
  EXPECT_EQ(atlas->getCurrentPage(), page);

  // Only known letters, repeated: nothing is rendered or uploaded.
  GLCallRecorder recorder;
  EXPECT_FALSE(atlas->prepareLetterDefinitions(u"AAbbA"));
  EXPECT_EQ(recorder.total(), 0u);
  atlas->release();
}

TEST_F(FontAtlasTest, RepeatedNewLettersAreRenderedOnce) {
  FontAtlas* atlas = dynamicAtlas(kDejaVuSans, 20);
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abab"));
  FontLetterDefinition a;
  FontLetterDefinition b;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'a', a));
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'b', b));
  // b sits right after a single a, one pixel apart.
  EXPECT_EQ(b.U, a.U + a.width + 1);
  atlas->release();
}

TEST_F(FontAtlasTest, SameFontSharesOneAtlasUntilTheLastRelease) {
  const TTFConfig config(kDejaVuSans, 24);
  FontAtlas* first = FontAtlasCache::getFontAtlasTTF(config);
  ASSERT_NE(first, nullptr);
  FontAtlas* second = FontAtlasCache::getFontAtlasTTF(config);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->getReferenceCount(), 2u);

  TTFConfig outlined = config;
  outlined.outlineSize = 1;
  FontAtlas* other = FontAtlasCache::getFontAtlasTTF(outlined);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(other));

  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
  EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(config), first);  // still cached
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));  // the last holder: entry and atlas gone

  FontAtlas* uncached = dynamicAtlas(kDejaVuSans, 24);
  EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(uncached));
  EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
  uncached->release();

  const TTFConfig missing(font_test_support::scratchDir() + "/missing.ttf", 24);
  EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(missing), nullptr);
  EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(missing), nullptr);
}

TEST_F(FontAtlasTest, CacheNames) {
  EXPECT_EQ(FontAtlasCache::generateFontName("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, false),
            "fonts/a.ttf_DYNAMIC_24");
  EXPECT_EQ(FontAtlasCache::generateFontName("fonts/a.ttf", 25, GlyphCollection::DYNAMIC, true),
            "fonts/a.ttf_DYNAMIC_df25");
  EXPECT_EQ(FontAtlasCache::generateFontName("b.fnt", 0, GlyphCollection::CUSTOM, false), "b.fnt_CUSTOM_0");
  EXPECT_EQ(FontAtlasCache::generateFontName("c", 1, GlyphCollection::NEHE, false), "c_NEHE_1");
  EXPECT_EQ(FontAtlasCache::generateFontName("c", 1, GlyphCollection::ASCII, false), "c_ASCII_1");
}

TEST_F(FontAtlasTest, OutlinePagesHoldTwoChannelsAndWiderLetters) {
  FontAtlas* plain = dynamicAtlas(kDejaVuSans, 30);
  FontAtlas* outlined = dynamicAtlas(kDejaVuSans, 30, 2);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(outlined, nullptr);
  EXPECT_EQ(outlined->getLineHeight(), plain->getLineHeight() + 4);
  EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), kite::Texture2D::PixelFormat::AI88);

  for (char16_t letter : std::u16string(u"HOx")) {
    const std::u16string text(1, letter);
    ASSERT_TRUE(plain->prepareLetterDefinitions(text));
    ASSERT_TRUE(outlined->prepareLetterDefinitions(text));
    FontLetterDefinition a;
    FontLetterDefinition b;
    plain->getLetterDefinitionForChar(letter, a);
    outlined->getLetterDefinitionForChar(letter, b);
    // Two pixels of outline on each side (the stroke's box is grid-fitted).
    EXPECT_NEAR(b.width, a.width + 4, 1.0f) << static_cast<char>(letter);
    EXPECT_NEAR(b.height, a.height + 4, 1.0f) << static_cast<char>(letter);
    EXPECT_NEAR(b.offsetX, a.offsetX - 2, 1.0f) << static_cast<char>(letter);
    EXPECT_EQ(b.xAdvance, a.xAdvance);
  }
  // A space has no outline to stroke but still moves the pen.
  outlined->prepareLetterDefinitions(u" ");
  FontLetterDefinition space;
  ASSERT_TRUE(outlined->getLetterDefinitionForChar(u' ', space));
  EXPECT_TRUE(space.validDefinition);
  EXPECT_GT(space.xAdvance, 0);
  plain->release();
  outlined->release();
}

// GB2312 spends two bytes on some codes below 256 (×, °), and a character
// it lacks must not shift the codes after it. glibc's table gives A1A4 to
// the katakana middle dot, so the Latin one (U+00B7) has no code.
TEST_F(FontAtlasTest, GB2312CodesAreConvertedCharacterByCharacter) {
  FontAtlas* atlas = dynamicAtlas(kDejaVuSans, 12);
  ASSERT_NE(atlas, nullptr);
  FontAtlas::CodeMap codes;
  atlas->mapCharactersToGB2312(u"A\u00D7\u00B7\uAC00\u30FB\u4E2D\u00B0z", codes);
  const FontAtlas::CodeMap expected = {{u'A', 0x41},        {u'\u00D7', 0xA1C1}, {u'\u00B7', 0},
                                       {u'\uAC00', 0},      {u'\u30FB', 0xA1A4}, {u'\u4E2D', 0xD6D0},
                                       {u'\u00B0', 0xA1E3}, {u'z', 0x7A}};
  EXPECT_EQ(codes, expected);
  atlas->release();
}

// A character above U+FFFF is one letter under its own code point: the BMP
// character of its low 16 bits and its two surrogates are other letters,
// and once defined it is not rendered again. A surrogate alone is a letter
// without glyph, as a character the font lacks is.
TEST_F(FontAtlasTest, ACharacterAboveFFFFIsOneLetterUnderItsOwnCode) {
  using astral_glyph_font::kCutCode;
  using astral_glyph_font::kTriangle;
  const std::string path = font_test_support::writeFile("astral.ttf", astral_glyph_font::astralGlyphFont());
  FontAtlas* atlas = dynamicAtlas(path.c_str(), 40);
  ASSERT_NE(atlas, nullptr);
  EXPECT_TRUE(atlas->prepareLetterDefinitions(u"A\U0001F130\uF130"));
  FontLetterDefinition triangle;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(kTriangle, triangle));
  EXPECT_TRUE(triangle.validDefinition);
  EXPECT_EQ(triangle.letterCharUTF16, kTriangle);
  EXPECT_EQ(triangle.xAdvance, 28);
  EXPECT_EQ(triangle.width, 24.0f);
  EXPECT_EQ(triangle.height, 28.0f);
  FontLetterDefinition cut;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(kCutCode, cut));
  EXPECT_EQ(cut.xAdvance, 12);
  EXPECT_EQ(cut.width, 8.0f);
  FontLetterDefinition unit;
  EXPECT_FALSE(atlas->getLetterDefinitionForChar(0xD83C, unit));
  EXPECT_FALSE(atlas->getLetterDefinitionForChar(0xDD30, unit));
  EXPECT_FALSE(atlas->prepareLetterDefinitions(u"\U0001F130A")) << "nothing new";

  const char16_t lone = 0xD83C;
  EXPECT_TRUE(atlas->prepareLetterDefinitions(std::u16string(1, lone)));
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(lone, unit));
  EXPECT_FALSE(unit.validDefinition);
  EXPECT_EQ(unit.xAdvance, 0);
  atlas->release();
}

}  // namespace font_atlas_test
