/*
 * Checks the BMFont configuration parser in its text form and its binary form, and the bitmap
 * fonts and atlases built from it. kTextFont and binaryFont() describe the same font, so one test
 * runs both through parse(), which passes the bytes and a file name to
 * BMFontConfiguration::createWithData. BinaryFont assembles the binary form from little-endian
 * fields. Other tests feed malformed or oversized inputs and expect a null configuration with one
 * logged line naming the file, or naming the load when inside a LoadAllowance scope.
 * Configurations are cached by file name, so tests that load files finish with
 * FNTConfigRemoveCache.
 */
#include "2d/FontFNT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "renderer/Texture2D.h"

namespace font_fnt_test {

using font_test_support::FontTest;
using kite::BMFontConfiguration;
using kite::FontAtlas;
using kite::FontAtlasCache;
using kite::FontLetterDefinition;

// Two definitions of "A" (the later wins), "V", and the pair (A, V) kerned
// by -2. The last line has no line feed, so "Z" is never read.
const char* const kTextFont =
    "info face=\"Test\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=3\n"
    "char id=65   x=1 y=2 width=10 height=12 xoffset=-1 yoffset=3 xadvance=11 page=0 chnl=15\n"
    "char id=86   x=20 y=2 width=9 height=12 xoffset=0 yoffset=3 xadvance=10 page=0 chnl=15\n"
    "char id=65   x=40 y=4 width=8 height=13 xoffset=2 yoffset=-3 xadvance=9 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n"
    "char id=90 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1";

// The binary form: header, then blocks of type, 32-bit size and content.
class BinaryFont {
 public:
  // The length 4 is given explicitly so the header is exactly the three letters and the version
  // byte.
  BinaryFont() : _bytes("BMF\x03", 4) {}
  BinaryFont& block(uint8_t type, const std::string& content) {
    _bytes += static_cast<char>(type);
    // The 32-bit size counts only the content, not the type byte or the size field itself.
    u32(_bytes, static_cast<uint32_t>(content.size()));
    _bytes += content;
    return *this;
  }
  // Appends bytes with no block framing, to build headers that are cut short or claim sizes they
  // do not have.
  BinaryFont& raw(const std::string& bytes) {
    _bytes += bytes;
    return *this;
  }
  const std::string& bytes() const { return _bytes; }

  // Little-endian, low byte first: 40 becomes 0x28 then 0x00.
  static void u16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  }
  static void u32(std::string& out, uint32_t v) {
    u16(out, static_cast<uint16_t>(v & 0xFFFF));
    u16(out, static_cast<uint16_t>(v >> 16));
  }
  // One character record is 20 bytes: a 32-bit id, four unsigned 16-bit fields, three signed
  // 16-bit fields stored as their two's-complement bits, and one byte each for page and channel.
  static std::string character(uint32_t id, uint16_t x, uint16_t y, uint16_t w, uint16_t h, int16_t xOffset,
                               int16_t yOffset, int16_t xAdvance) {
    std::string r;
    u32(r, id);
    for (uint16_t v : {x, y, w, h}) u16(r, v);
    for (int16_t v : {xOffset, yOffset, xAdvance}) u16(r, static_cast<uint16_t>(v));
    r += std::string(2, '\0');  // page, channel
    return r;
  }
  // One kerning record is 10 bytes: two 32-bit codes and a signed 16-bit amount.
  static std::string kerning(uint32_t first, uint32_t second, int16_t amount) {
    std::string r;
    u32(r, first);
    u32(r, second);
    u16(r, static_cast<uint16_t>(amount));
    return r;
  }

 private:
  std::string _bytes;
};

std::string binaryFont() {
  // The info block is 14 bytes long. BothFormsParseTheSameFont expects the four bytes set at
  // offsets 7 to 10 back as padding top, right, bottom and left.
  std::string info(14, '\0');
  info[7] = 1;
  info[8] = 2;
  info[9] = 3;
  info[10] = 4;
  std::string common;
  // The common block starts with the 16-bit line height 40 and is padded with zeros to 15 bytes.
  BinaryFont::u16(common, 40);
  common += std::string(13, '\0');
  // The page names end in NUL, so the length 19 keeps both terminators, and the test expects the
  // first name as the atlas. The block of type 9 must be skipped without harm. The two records for
  // A match the text form, where the later one wins. The V-A pair with amount 5 exists only in the
  // binary form.
  return BinaryFont()
      .block(1, info)
      .block(2, common)
      .block(3, std::string("page.png\0other.png\0", 19))
      .block(9, "unknown blocks are skipped")
      .block(4, BinaryFont::character(65, 1, 2, 10, 12, -1, 3, 11) + BinaryFont::character(86, 20, 2, 9, 12, 0, 3, 10) +
                    BinaryFont::character(65, 40, 4, 8, 13, 2, -3, 9))
      .block(5, BinaryFont::kerning(65, 86, -2) + BinaryFont::kerning(86, 65, 5))
      .bytes();
}

// The default name places the font in /fonts, so its page name resolves to /fonts/page.png.
BMFontConfiguration* parse(const std::string& bytes, const std::string& file = "/fonts/test.fnt") {
  return BMFontConfiguration::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
}

class FontFNTTest : public FontTest {};

TEST_F(FontFNTTest, BothFormsParseTheSameFont) {
  // The trace tags failures with the first three bytes, "inf" or "BMF", to tell the two forms
  // apart.
  for (const std::string& bytes : {std::string(kTextFont), binaryFont()}) {
    SCOPED_TRACE(bytes.substr(0, 3));
    BMFontConfiguration* config = parse(bytes);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 40);
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
    // The page name is joined to the folder of the file name given to parse.
    EXPECT_EQ(config->getAtlasName(), "/fonts/page.png");
    // Z is missing because its line has no line feed, and A counts once despite its two
    // definitions.
    EXPECT_EQ(*config->getCharacterSet(), (std::set<unsigned int>{65, 86}));

    const kite::BMFontDef* a = config->findFontDef(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 40);  // the later definition
    EXPECT_EQ(a->y, 4);
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->height, 13);
    EXPECT_EQ(a->xOffset, 2);
    EXPECT_EQ(a->yOffset, -3);
    EXPECT_EQ(a->xAdvance, 9);
    EXPECT_EQ(config->findFontDef(90), nullptr);

    // Definitions iterate in file order; a letter given again replaces its
    // earlier definition where it stood, so a file repeating one letter
    // keeps one entry of it.
    std::vector<float> xs;
    config->forEachFontDef([&](const kite::BMFontDef& def) { xs.push_back(def.x); });
    EXPECT_EQ(xs, (std::vector<float>{40, 20}));
    EXPECT_EQ(config->getFontDefCount(), 2u);

    int amount = 0;
    ASSERT_TRUE(config->findKerning(65, 86, amount));
    EXPECT_EQ(amount, -2);
  }
}

TEST_F(FontFNTTest, TextLinesWithoutLineFeedAreNotRead) {
  // The char line has no line feed and is dropped, while the common line before it ends in one and
  // is read.
  BMFontConfiguration* config = parse("common lineHeight=40\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
                                      "yoffset=0 xadvance=1");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->getCommonHeight(), 40);
  EXPECT_TRUE(config->getCharacterSet()->empty());

  // A file that is a single unterminated line still parses, to a font with no letters.
  config = parse("char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1");
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(config->getCharacterSet()->empty());
}

TEST_F(FontFNTTest, BinaryBlocksHoldWholeRecordsOnly) {
  const std::string chars = BinaryFont::character(65, 1, 2, 3, 4, 0, 0, 5);
  // 19 bytes is one byte short of the 20-byte character record, so that block yields no letter.
  // The two 10-byte kerning records in the next block are read in full.
  BMFontConfiguration* config = parse(BinaryFont()
                                          .block(4, chars.substr(0, 19))
                                          .block(5, BinaryFont::kerning(1, 2, 3) + BinaryFont::kerning(4, 5, -6))
                                          .bytes());
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(config->getCharacterSet()->empty());
  int amount = 0;
  EXPECT_TRUE(config->findKerning(1, 2, amount));
  EXPECT_EQ(amount, 3);
  EXPECT_TRUE(config->findKerning(4, 5, amount));
  EXPECT_EQ(amount, -6);
}

TEST_F(FontFNTTest, MalformedFilesFailCleanly) {
  const std::string goodChar = BinaryFont::character(65, 1, 2, 3, 4, 0, 0, 5);
  // Block type 4 claims 0x7FFFFFFF bytes but only one real record follows, so the claimed size
  // runs past the data and the file must be refused.
  std::string blockPastEnd = BinaryFont().raw(std::string("\x04\xFF\xFF\xFF\x7F", 5) + goodChar).bytes();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"starts with NUL", std::string("\0common lineHeight=4\n", 21)},
      {"binary block past the end", blockPastEnd},
      {"binary block header cut short", BinaryFont().raw("\x04\x01").bytes()},
      {"binary page name without end", BinaryFont().block(3, "page.png").bytes()},
      {"binary common block too short", BinaryFont().block(2, "\x01").bytes()},
      {"binary info block too short", BinaryFont().block(1, "short").bytes()},
      {"page name not closed", "page id=0 file=\"page.png\n"},
      {"page name too long", "page id=0 file=\"" + std::string(300, 'a') + "\"\n"},
      {"negative line height", "common lineHeight=-3 base=1\n"},
      {"negative width", "char id=65 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"huge x", "char id=65 x=1e30 y=0 width=4 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"advance beyond 16 bits", "char id=65 x=0 y=0 width=4 height=1 xoffset=0 yoffset=0 xadvance=40000\n"},
      {"negative id", "char id=-5 x=0 y=0 width=4 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"character missing a key", "char id=65 x=0 y=0 width=4\n"},
      {"negative kerning code", "kerning first=-1 second=86 amount=2\n"},
      {"kerning missing its amount", "kerning first=65 second=86\n"},
      {"padding cut short", "info face=\"x\" padding=1,2\n"},
  };
  for (const auto& c : cases) {
    // The case name is printed on failure, to show which input wrongly produced a configuration.
    EXPECT_EQ(parse(c.bytes), nullptr) << c.what;
  }
}

TEST_F(FontFNTTest, AtlasHoldsTheLettersAndTheImage) {
  font_test_support::writePageImage("page.png");
  const std::string path = font_test_support::writeFile("atlas.fnt", kTextFont);
  // The offset (5, 6) is added to each letter's place in the image, so A at (40, 4) ends up at
  // (45, 10).
  FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(path, kite::Vec2(5, 6));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getLineHeight(), 40.0f);
  ASSERT_NE(atlas->getTexture(0), nullptr);
  EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 64);

  FontLetterDefinition a;
  ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
  EXPECT_TRUE(a.validDefinition);
  EXPECT_EQ(a.U, 45.0f);  // the later definition, moved by the image offset
  EXPECT_EQ(a.V, 10.0f);
  EXPECT_EQ(a.width, 8.0f);
  EXPECT_EQ(a.offsetY, -3.0f);
  EXPECT_EQ(a.xAdvance, 9);
  FontLetterDefinition z;
  // It is set beforehand so the test can see a failed lookup clear it.
  z.validDefinition = true;
  EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'Z', z));
  EXPECT_FALSE(z.validDefinition);

  int count = 0;
  // There is one amount per UTF-16 unit, and a pair's amount sits at the index of its first
  // letter. The text form has no V-A pair, so index 1 is 0, and the last letter has no follower.
  int* kernings = atlas->getFont()->getHorizontalKerningForTextUTF16(u"AVA", count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(kernings[0], -2);  // (A, V) at the index of the A
  EXPECT_EQ(kernings[1], 0);
  EXPECT_EQ(kernings[2], 0);
  delete[] kernings;
  EXPECT_EQ(atlas->getFont()->getHorizontalKerningForTextUTF16(u"", count), nullptr);

  // The second request shares the atlas; the offset of the first decides.
  EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(path), atlas);
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
  // Drops the cached configurations so that later tests parse their files afresh.
  kite::FNTConfigRemoveCache();
}

TEST_F(FontFNTTest, FontsWithoutImageLettersOrHeightAreNotMade) {
  font_test_support::writePageImage("page.png");
  const std::string letter = "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"no page line", "common lineHeight=10\n" + letter},
      {"page file missing", "common lineHeight=10\npage id=0 file=\"missing.png\"\n" + letter},
      {"no letters", "common lineHeight=10\npage id=0 file=\"page.png\"\n"},
      {"line height 0", "common lineHeight=0\npage id=0 file=\"page.png\"\n" + letter},
  };
  // n gives each case its own file, so no case picks up a configuration cached from an earlier
  // one.
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = font_test_support::writeFile("broken" + std::to_string(n++) + ".fnt", c.text);
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(path), nullptr) << c.what;
  }
  // A font file that does not exist gives no atlas.
  EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(font_test_support::scratchDir() + "/absent.fnt"), nullptr);
  kite::FNTConfigRemoveCache();
}

TEST_F(FontFNTTest, ConfigurationsAreCachedByFileName) {
  const std::string path = font_test_support::writeFile("cached.fnt", kTextFont);
  BMFontConfiguration* first = kite::FNTConfigLoadFile(path);
  ASSERT_NE(first, nullptr);
  // A second load under the same name returns the cached object.
  EXPECT_EQ(kite::FNTConfigLoadFile(path), first);
  kite::FNTConfigRemoveCache();
  EXPECT_EQ(kite::FNTConfigLoadFile(font_test_support::scratchDir() + "/absent.fnt"), nullptr);
  kite::FNTConfigRemoveCache();
}

// Every spelling of a font file shares one configuration and one atlas, the
// bitmap font's and the TrueType font's alike. A configuration a refused
// load parsed is read again afterwards.
TEST_F(FontFNTTest, SpellingsOfAFontFileShareOneEntryAndARefusedLoadDropsIt) {
  font_test_support::writePageImage("page.png");
  const std::string path = font_test_support::writeFile("spelled.fnt", kTextFont);
  // "/./" spells the same path another way, and it must map to the same configuration and the same
  // atlas.
  const std::string spelled = font_test_support::scratchDir() + "/./spelled.fnt";
  BMFontConfiguration* configuration = kite::FNTConfigLoadFile(path);
  ASSERT_NE(configuration, nullptr);
  EXPECT_EQ(kite::FNTConfigLoadFile(spelled), configuration);
  FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(path);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(spelled), atlas);
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));

  const std::string dejaVu = font_test_support::kDejaVuSans;
  // Leaves the font's folder and comes back through dejavu and "./", which works only because that
  // folder is named dejavu.
  const std::string dejaVuSpelled = dejaVu.substr(0, dejaVu.rfind('/')) + "/../dejavu/./DejaVuSans.ttf";
  FontAtlas* ttf = FontAtlasCache::getFontAtlasTTF(kite::TTFConfig(dejaVu, 21));
  ASSERT_NE(ttf, nullptr);
  EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(kite::TTFConfig(dejaVuSpelled, 21)), ttf);
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(ttf));
  EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(ttf));
  kite::FNTConfigRemoveCache();

  {
    // The configuration is parsed inside the load. Then drawing one node more than the NODES
    // budget fails and refuses the load, which is what drops that configuration.
    kite::LoadAllowance::Scope load("layout.json");
    ASSERT_NE(kite::FNTConfigLoadFile(spelled), nullptr);
    EXPECT_FALSE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::NODES,
                                           kite::LoadAllowance::budget(kite::LoadAllowance::Kind::NODES) + 1));
  }
  // Clears the current autorelease pool before the file is rewritten with a line height of 41.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  std::string taller = kTextFont;
  // 13 is the length of "lineHeight=40".
  taller.replace(taller.find("lineHeight=40"), 13, "lineHeight=41");
  font_test_support::writeFile("spelled.fnt", taller);
  // Reading 41 shows that the configuration parsed during the refused load was not kept; a cached
  // one would still report 40.
  BMFontConfiguration* again = kite::FNTConfigLoadFile(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getCommonHeight(), 41);
  kite::FNTConfigRemoveCache();
}

// A binary file of 60 MB made 6 million kerning records (640 MB, 2.2 s).
// Either form may define at most 65,536 letters and 131,072 pairs, repeats
// and every block counted; the binary form is refused from its blocks'
// sizes, the text form at the first line past, each with one line naming
// the file.
TEST_F(FontFNTTest, LettersAndKerningPairsPastTheirBudgetsRefuseTheFile) {
  // The budgets are 65,536 letters and 131,072 pairs, as the refusal strings below spell out.
  const size_t letters = BMFontConfiguration::kMaxFontDefs;
  const size_t pairs = BMFontConfiguration::kMaxKerningPairs;
  auto binaryChars = [](size_t count) {
    std::string records;
    // Ids run from 0 to count − 1 without repeats, so at the budget every record becomes its own
    // letter.
    for (size_t i = 0; i < count; ++i) records += BinaryFont::character(static_cast<uint32_t>(i), 0, 0, 1, 1, 0, 0, 1);
    return records;
  };
  auto binaryPairs = [](size_t count) {
    std::string records;
    // first = i >> 16 and second = i & 0xFFFF make every pair distinct, so no case trips the rule
    // against a pair given twice; 131,072 pairs use first letters 0 and 1.
    for (size_t i = 0; i < count; ++i) records += BinaryFont::kerning(static_cast<uint32_t>(i >> 16), i & 0xFFFF, 1);
    return records;
  };
  auto textChars = [](size_t count) {
    std::string lines;
    for (size_t i = 0; i < count; ++i) {
      lines += "char id=" + std::to_string(i) + " x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n";
    }
    return lines;
  };
  auto textPairs = [](size_t count) {
    std::string lines;
    for (size_t i = 0; i < count; ++i) {
      lines += "kerning first=" + std::to_string(i >> 16) + " second=" + std::to_string(i & 0xFFFF) + " amount=1\n";
    }
    return lines;
  };
  const std::string lettersPast = "defines more than the budget of 65536 letters";
  const std::string pairsPast = "defines more than the budget of 131072 kerning pairs";
  // In the two-block binary case, 32,769 plus 32,768 records make 65,537, although their ids
  // overlap. Repeats count toward the budget, and the total is taken across blocks.
  const struct {
    const char* what;
    std::string bytes;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"binary at both budgets", BinaryFont().block(4, binaryChars(letters)).block(5, binaryPairs(pairs)).bytes(), ""},
      {"binary letters past", BinaryFont().block(4, binaryChars(letters + 1)).bytes(), lettersPast},
      {"binary letters past over two blocks",
       BinaryFont().block(4, binaryChars(letters / 2 + 1)).block(4, binaryChars(letters / 2)).bytes(), lettersPast},
      {"binary pairs past", BinaryFont().block(5, binaryPairs(pairs + 1)).bytes(), pairsPast},
      {"text at both budgets", textChars(letters) + textPairs(pairs), ""},
      {"text letters past", textChars(letters + 1), lettersPast},
      {"text pairs past", textPairs(pairs + 1), pairsPast},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    BMFontConfiguration* config = parse(c.bytes, "/fonts/many.fnt");
    const std::string logged = testing::internal::GetCapturedStdout();
    if (c.refusal.empty()) {
      ASSERT_NE(config, nullptr);
      // At both budgets each distinct id is kept, so the count equals the letter budget.
      EXPECT_EQ(config->getFontDefCount(), letters);
      EXPECT_EQ(logged, "");
    } else {
      EXPECT_EQ(config, nullptr);
      EXPECT_NE(logged.find("/fonts/many.fnt refused: it " + c.refusal), std::string::npos) << logged;
      // Exactly one newline: the refusal is a single line and nothing else is logged.
      EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Inside a load the refusal is the load's.
  const std::string path =
      font_test_support::writeFile("many.fnt", BinaryFont().block(5, binaryPairs(pairs + 1)).bytes());
  testing::internal::CaptureStdout();
  {
    kite::LoadAllowance::Scope load("layout.json");
    // The same over-budget pairs block is refused, but now the line names layout.json before the
    // file.
    EXPECT_EQ(kite::FNTConfigLoadFile(path), nullptr);
    EXPECT_FALSE(load.ok());
  }
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("layout.json refused: " + path + " " + pairsPast), std::string::npos) << logged;
}

// Kept as first × 65536 + second in 32 bits, pairs whose first letters
// differ by 2^16 shared a key, and 16,000 repeats of four keys drove the
// table's buckets for seconds. A pair is kept whole in both forms, and a
// file giving one pair twice is refused with one line naming it.
TEST_F(FontFNTTest, KerningPairsAreKeptWholeAndAPairGivenTwiceRefusesTheFile) {
  // Under a 32-bit key first × 65536 + second, (1 << 24, 3) wraps to the key of (0, 3), and (65,
  // 0x10056) lands on the key of (66, 0x56). Each of these pairs must keep its own amount.
  const std::string colliding = BinaryFont::kerning(0, 3, 1) + BinaryFont::kerning(1u << 24, 3, 2) +
                                BinaryFont::kerning(1, 3, 4) + BinaryFont::kerning(65, 0x10056, 8);
  // 16777216 is 1 << 24, the pair that the refusal cases give twice.
  const std::string twice =
      "gives the kerning pair of letters 16777216 and 3 twice, past the budget of one entry a pair";
  const struct {
    const char* what;
    std::string bytes;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"binary pairs a 32-bit key would merge", BinaryFont().block(5, colliding).bytes(), ""},
      {"text pairs a 32-bit key would merge",
       "kerning first=0 second=3 amount=1\nkerning first=16777216 second=3 amount=2\n"
       "kerning first=1 second=3 amount=4\nkerning first=65 second=65622 amount=8\n",
       ""},
      {"binary pair given twice, apart",
       BinaryFont().block(5, colliding + BinaryFont::kerning(1u << 24, 3, 9)).bytes(), twice},
      {"binary pair given twice over two blocks",
       BinaryFont().block(5, colliding).block(5, BinaryFont::kerning(1u << 24, 3, 2)).bytes(), twice},
      {"text pair given twice",
       "kerning first=16777216 second=3 amount=2\nkerning first=2 second=2 amount=1\n"
       "kerning first=16777216 second=3 amount=2\n",
       twice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    BMFontConfiguration* config = parse(c.bytes, "/fonts/pairs.fnt");
    const std::string logged = testing::internal::GetCapturedStdout();
    if (!c.refusal.empty()) {
      EXPECT_EQ(config, nullptr);
      EXPECT_NE(logged.find("/fonts/pairs.fnt refused: it " + c.refusal), std::string::npos) << logged;
      EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
      continue;
    }
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(logged, "");
    int amount = 0;
    // The amounts 1, 2, 4 and 8 differ from one another, so merged keys would show up as a wrong
    // amount.
    for (const auto& [first, second, expected] : {std::make_tuple(0u, 3u, 1), std::make_tuple(1u << 24, 3u, 2),
                                                  std::make_tuple(1u, 3u, 4), std::make_tuple(65u, 0x10056u, 8)}) {
      EXPECT_TRUE(config->findKerning(first, second, amount)) << first << ", " << second;
      EXPECT_EQ(amount, expected);
    }
    // (65, 0x56) is (65, 0x10056) with its second cut to 16 bits, and (0, 0x10003) has the 32-bit
    // key of (1, 3). Neither pair was given, so neither may be found.
    EXPECT_FALSE(config->findKerning(65, 0x56, amount));
    EXPECT_FALSE(config->findKerning(0, 0x10003, amount));
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Inside a load the refusal is the load's.
  const std::string path = font_test_support::writeFile(
      "twice.fnt", BinaryFont().block(5, colliding + BinaryFont::kerning(1u << 24, 3, 9)).bytes());
  testing::internal::CaptureStdout();
  {
    kite::LoadAllowance::Scope load("layout.json");
    EXPECT_EQ(kite::FNTConfigLoadFile(path), nullptr);
    EXPECT_FALSE(load.ok());
  }
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("layout.json refused: " + path + " " + twice), std::string::npos) << logged;
}

// A font whose file names no page has nothing to draw its letters from: it
// is refused, and says so in one line.
TEST_F(FontFNTTest, AFontWithoutAPageIsRefusedWithALine) {
  // The binary file has a character block and no page block.
  const std::string path = font_test_support::writeFile(
      "pageless.fnt", BinaryFont().block(4, BinaryFont::character(65, 0, 0, 4, 4, 0, 0, 5)).bytes());
  testing::internal::CaptureStdout();
  // FontFNT::create itself returns null for a font without a page.
  EXPECT_EQ(kite::FontFNT::create(path), nullptr);
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find(path + " refused: it names no page, so its letters have no picture to be drawn from"),
            std::string::npos)
      << logged;
  // One newline means the refusal is the only line logged.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  kite::FNTConfigRemoveCache();
}

}  // namespace font_fnt_test
