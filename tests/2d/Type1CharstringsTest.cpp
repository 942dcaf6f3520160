#include "2d/Type1Charstrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/CffCharstrings.h"
#include "2d/FontFreeType.h"
#include "2d/FontTestSupport.h"
#include "2d/TrueTypeComposites.h"
#include "2d/Type1GlyphFont.h"
#include "base/LoadAllowance.h"

namespace type1_charstrings_test {

using namespace type1_glyph_font;
using kite::FontFreeType;
using kite::LoadAllowance;
using kite::TrueTypeComposites;
using kite::Type1Charstrings;

// A face of `bytes`, closed with its library.
class Face {
 public:
  explicit Face(const std::string& bytes) : _bytes(bytes) {
    if (FT_Init_FreeType(&_library) != 0) return;
    if (FT_New_Memory_Face(_library, reinterpret_cast<const FT_Byte*>(_bytes.data()),
                           static_cast<FT_Long>(_bytes.size()), 0, &_face) != 0) {
      _face = nullptr;
    }
  }
  explicit Face(const char* path) {
    if (FT_Init_FreeType(&_library) == 0 && FT_New_Face(_library, path, 0, &_face) != 0) _face = nullptr;
  }
  ~Face() {
    if (_face != nullptr) FT_Done_Face(_face);
    if (_library != nullptr) FT_Done_FreeType(_library);
  }
  FT_Face get() const { return _face; }
  // The glyph of `name`.
  uint32_t glyph(const char* name) const { return FT_Get_Name_Index(_face, const_cast<char*>(name)); }

 private:
  std::string _bytes;
  FT_Library _library = nullptr;
  FT_Face _face = nullptr;
};

std::string hsbw() { return op({0, 900}, kHsbw); }
std::string endchar() { return op({}, kEndchar); }

// The flex subroutines honest fonts carry: 0 ends a flex, 1 starts one, 2
// adds a point.
std::vector<std::string> flexSubrs() {
  return {op({3, 0}, kCallothersubr, true) + op({}, kPop, true) + op({}, kPop, true) +
              op({}, kSetcurrentpoint, true) + op({}, kReturn),
          op({0, 1}, kCallothersubr, true) + op({}, kReturn), op({0, 2}, kCallothersubr, true) + op({}, kReturn)};
}

// What each glyph costs is what FreeType's interpreter runs for it: a step
// for each operand and operator, calls expanded, the points its path
// operators add, and the outline's growth.
TEST(Type1CharstringsTest, AGlyphCostsWhatItsCharstringRuns) {
  const uint64_t growth = kite::CffCharstrings::kPointsPerGrowth;
  {
    // The letter's 6 steps, 9 in each of the 85 calls above the leaves, 4
    // and a point in each of the 256 leaves, and the growth to 256 points.
    Face face(callChainFont(4, 4));
    ASSERT_NE(face.get(), nullptr);
    auto type1 = Type1Charstrings::open(face.get());
    ASSERT_NE(type1, nullptr);
    EXPECT_EQ(type1->cost(face.get(), face.glyph("A"), 1u << 20), 6 + 85 * 9 + 256 * 5 + 256 * 256 / growth);
  }

  // A box of a move, three lines and a close; an accented glyph runs its
  // base and its accent after its own steps; hints replaced through other
  // subroutine 3 run the subroutine it leaves; a flex is its seven points,
  // then two curves of three.
  std::vector<std::string> subrs = flexSubrs();
  subrs.push_back(op({0, 20}, kHstem) + op({}, kReturn));
  const std::string flex = op({1}, kCallsubr) + [] {
    std::string points;
    for (int i = 0; i < 7; ++i) points += op({10, i % 2 == 0 ? 5 : -5}, kRmoveto) + op({2}, kCallsubr);
    return points;
  }() + op({50, 170, 0, 0}, kCallsubr);
  const std::string box = boxOutline();
  const Glyphs glyphs{
      {"A", hsbw() + box + endchar()},
      {"acute", op({0, 500}, kHsbw) + op({200, 700}, kRmoveto) + op({100, 100}, kRlineto) + op({}, kClosepath) +
                    endchar()},
      {"Aacute", hsbw() + op({0, 0, 0, 65, 194}, kSeac, true)},
      {"B", hsbw() + op({3, 1, 3}, kCallothersubr, true) + op({}, kPop, true) + op({}, kCallsubr) + box + endchar()},
      {"C", hsbw() + op({100, 0}, kRmoveto) + flex + op({}, kClosepath) + endchar()},
  };
  Face face(type1Font(glyphs, subrs));
  ASSERT_NE(face.get(), nullptr);
  auto type1 = Type1Charstrings::open(face.get());
  ASSERT_NE(type1, nullptr);
  const uint64_t boxSteps = 3 + 3 + 9 + 1 + 1;
  struct Case {
    const char* glyph;
    uint64_t cost;
  };
  for (const Case& c : {Case{"A", boxSteps + 5}, Case{"acute", 3 + 3 + 3 + 1 + 1 + 3},
                        Case{"Aacute", 3 + 6 + boxSteps + 11 + 8},
                        Case{"B", 4 + 1 + 1 + 4 + boxSteps + 5},
                        Case{"C", 3 + 3 + (2 + 4) + 7 * 9 + (5 + 3 + 4) + 1 + 1 + 15 + 15 * 15 / growth}}) {
    SCOPED_TRACE(c.glyph);
    EXPECT_EQ(type1->cost(face.get(), face.glyph(c.glyph), 1u << 20), c.cost);
    // FreeType draws every one of them.
    EXPECT_EQ(FT_Load_Glyph(face.get(), face.glyph(c.glyph), FT_LOAD_NO_SCALE), 0);
  }
  // Past the limit the walk answers one more, and a later, larger limit
  // walks again.
  EXPECT_EQ(type1->cost(face.get(), face.glyph("Aacute"), 10), 11u);
  auto fresh = Type1Charstrings::open(face.get());
  EXPECT_EQ(fresh->cost(face.get(), face.glyph("C"), 10), 11u);
  EXPECT_EQ(fresh->cost(face.get(), face.glyph("C"), 1000), 3 + 3 + 6 + 63 + 12 + 2 + 15u);
}

// Wherever the walk cannot tell what FreeType will run, the glyph costs
// past any limit. Each letter breaks one rule; A is honest.
TEST(Type1CharstringsTest, AGlyphWhoseRunCannotBeToldIsRefused) {
  // Subroutines 0 to 4 return; 5 to 21 call the next, 22 returns: 16
  // levels of calls from 7, 17 from 6.
  std::vector<std::string> subrs(5, op({}, kReturn));
  for (int i = 5; i < 22; ++i) subrs.push_back(op({i + 1}, kCallsubr) + op({}, kReturn));
  subrs.push_back(op({}, kReturn));
  // 23 to 27: subroutines that end mid-token or run off their end, and
  // one that holds an accented glyph (of A twice, as an honest one would
  // be at the glyph's level).
  for (const std::string& cut : {loneEscape(), shortNumber(), std::string("\xf8"), op({1, 1}, kRmoveto),
                                 op({0, 0, 0, 65, 65}, kSeac, true) + op({}, kReturn)}) {
    subrs.push_back(cut);
  }
  // An accent that is itself accented.
  const std::string nested = hsbw() + op({0, 0, 0, 65, 65}, kSeac, true);
  struct Case {
    const char* glyph;
    const char* what;
    std::string charstring;
  };
  const std::vector<Case> cases = {
      {"A", "honest: a call, a move, a 16-deep chain", op({2}, kCallsubr) + op({1, 1}, kRmoveto) + op({7}, kCallsubr)},
      {"B", "a subroutine the font lacks", op({40}, kCallsubr)},
      {"C", "a negative subroutine number", op({-1}, kCallsubr)},
      {"D", "a subroutine number that is no integer", op({7, 2}, kDiv, true) + op({}, kCallsubr)},
      {"E", "a quotient of outsized operands", op({65536, 32768}, kDiv, true) + op({}, kCallsubr)},
      {"F", "the point a flex ends at, as a number",
       op({0, 1}, kCallothersubr, true) + op({50, 1, 2, 3, 0}, kCallothersubr, true) + op({}, kPop, true) + op({}, kPop, true) +
           op({}, kCallsubr)},
      {"G", "an unknown other subroutine", op({2, 0, 14}, kCallothersubr, true) + op({}, kCallsubr)},
      {"H", "a flex's end of four operands", op({1, 5, 5, 5, 4, 0}, kCallothersubr, true)},
      {"Q", "an other subroutine of more operands than the stack holds",
       op({1, 3}, kCallothersubr, true) + op({}, kPop, true) + op({2}, kCallsubr)},
      {"I", "a pop of no result", op({2, 0, 1}, kCallothersubr, true) + op({}, kPop, true) + op({}, kCallsubr)},
      {"J", "what lies below counter control's operands", op({2, 5, 1, 13}, kCallothersubr, true) + op({}, kCallsubr)},
      {"K", "what an operator left below its operands", op({2, 1, 1}, kRmoveto) + op({}, kCallsubr)},
      {"L", "an unknown operator", op({2}, 15)},
      {"M", "an unknown escaped operator", op({2}, 23, true)},
      {"N", "calls nested past FreeType's depth", op({6}, kCallsubr)},
      {"O", "an accented glyph within one", op({0, 0, 0, 65, 194}, kSeac, true)},
      {"P", "an accented glyph's part of no plain code", op({0, 0, 0, 65, 131, 2}, kDiv, true) + op({}, kSeac, true)},
      {"R", "a subroutine ending in a lone escape byte", op({23}, kCallsubr)},
      {"S", "a subroutine ending in a number short of its 4 bytes", op({24}, kCallsubr)},
      {"T", "a subroutine ending in a number short of its second byte", op({25}, kCallsubr)},
      {"U", "a subroutine that runs off its end", op({26}, kCallsubr)},
      {"V", "an accented glyph in a subroutine", op({27}, kCallsubr)},
      {"W", "an accented glyph of more than its five operands", op({0, 0, 0, 0, 65, 65}, kSeac, true)},
      {"X", "a return from the glyph itself", op({}, kReturn)},
      {"Y", "a glyph that runs off its end", op({1, 1}, kRmoveto)},
      {"Z", "a glyph ending in a lone escape byte", loneEscape()},
  };
  Glyphs glyphs{{"acute", nested}};
  // Y and Z end as they are.
  for (const Case& c : cases) {
    const bool ended = c.glyph[0] != 'Y' && c.glyph[0] != 'Z';
    glyphs.emplace_back(c.glyph, hsbw() + c.charstring + (ended ? endchar() : ""));
  }
  Face face(type1Font(glyphs, subrs));
  ASSERT_NE(face.get(), nullptr);
  auto type1 = Type1Charstrings::open(face.get());
  ASSERT_NE(type1, nullptr);
  const uint64_t limit = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t cost = type1->cost(face.get(), face.glyph(c.glyph), limit);
    if (c.glyph[0] == 'A') {
      EXPECT_LT(cost, 100u);
    } else {
      EXPECT_EQ(cost, limit + 1);
      // And at any later limit.
      EXPECT_EQ(type1->cost(face.get(), face.glyph(c.glyph), 10 * limit), 10 * limit + 1);
    }
  }
}

// A face whose outlines no walk counts is refused whole, by its form,
// before any of its glyphs loads; bitmap faces have no outline program.
TEST(Type1CharstringsTest, OutlineFormsNotCountedAreRefusedByName) {
  struct Case {
    const char* format;
    bool scalable;
    bool multipleMaster;
    const char* form;
  };
  for (const Case& c : {Case{"TrueType", true, false, ""}, Case{"TrueType", true, true, ""},
                        Case{"CFF", true, false, ""}, Case{"Type 1", true, false, ""},
                        Case{"Type 1", true, true, "a multiple master Type 1 font"},
                        Case{"CID Type 1", true, false, "a CID-keyed Type 1 font"},
                        Case{"PFR", true, false, "a PFR font"}, Case{"Type 42", true, false, "a Type 42 font"},
                        Case{nullptr, true, false, "a font of no known form"}, Case{"PFR", false, false, ""},
                        Case{"BDF", false, false, ""}, Case{"PCF", false, false, ""},
                        Case{"Windows FNT", false, false, ""}}) {
    SCOPED_TRACE(c.format != nullptr ? c.format : "(none)");
    EXPECT_EQ(TrueTypeComposites::uncountedForm(c.format, c.scalable, c.multipleMaster), c.form);
  }
  TrueTypeComposites refused;
  refused.verdict = TrueTypeComposites::Verdict::UNCOUNTED_FORM;
  refused.form = "a PFR font";
  EXPECT_EQ(refused.why(), "is a PFR font, whose glyphs are not counted");

  // A Type 1 face is walked glyph by glyph.
  Face face(callChainFont(2, 2));
  ASSERT_NE(face.get(), nullptr);
  const TrueTypeComposites walked = TrueTypeComposites::walk(face.get());
  EXPECT_TRUE(walked.within());
  EXPECT_NE(walked.type1Charstrings, nullptr);
}

class Type1FontTest : public font_test_support::FontTest {};

// A letter of a chain of subroutines 10 deep, each level calling the next
// 4 times (a million moves, 0.54 s of FreeType's CPU a letter), refuses
// its font the first time a text asks for it, before FreeType runs it:
// in a layout's load and in a label made alone, plain or outlined. So
// does the chain behind a subroutine that ends in a token cut short, which
// FreeType returns from to run the rest.
TEST_F(Type1FontTest, ALetterOfACostlyChainRefusesTheFont) {
  const std::string why = " has glyph 1 that costs more than the budget of 262144 outline points to load";
  const std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const auto& [name, bytes] : {std::make_pair("chain.pfb", callChainFont(10, 4)),
                                    std::make_pair("escape.pfb", cutTokenChainFont(loneEscape())),
                                    std::make_pair("number.pfb", cutTokenChainFont(shortNumber()))}) {
    const std::string path = font_test_support::writeFile(name, bytes);
    for (int outline : {0, 1}) {
      for (bool inLoad : {true, false}) {
        SCOPED_TRACE(path + " " + std::to_string(outline) + (inLoad ? " in a load" : " alone"));
        const font_test_support::LetterLoad load = font_test_support::loadLetters(path, 20, text, inLoad, outline);
        EXPECT_TRUE(load.atlas);
        EXPECT_FALSE(load.prepared);
        EXPECT_FALSE(load.firstDefined);
        EXPECT_EQ(load.loadStood, !inLoad);
        EXPECT_EQ(load.drawnPoints, 0u);
        const std::string line = inLoad ? "layout.json refused: " + path + why : path + " refused: it" + why;
        EXPECT_NE(load.logged.find(line), std::string::npos) << load.logged;
        EXPECT_EQ(load.lines(), 1) << load.logged;
      }
    }
  }
  // The same chain behind a subroutine that returns: FreeType runs it
  // whole, and so does the walk.
  Face face(cutTokenChainFont(op({}, kReturn), 3, 4));
  ASSERT_NE(face.get(), nullptr);
  auto type1 = Type1Charstrings::open(face.get());
  EXPECT_LT(type1->cost(face.get(), face.glyph("A"), 1u << 20), 1000u);
  EXPECT_GT(type1->cost(face.get(), face.glyph("A"), 1u << 20), 64u * 5);
}

const char* const kUrwFonts[] = {"/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb",
                                 "/usr/share/fonts/X11/Type1/NimbusRoman-Italic.pfb",
                                 "/usr/share/fonts/X11/Type1/C059-Bold.pfb",
                                 "/usr/share/fonts/X11/Type1/Z003-MediumItalic.pfb",
                                 "/usr/share/fonts/X11/Type1/StandardSymbolsPS.pfb"};

// The installed Type 1 fonts pass the walk: no glyph refused, and the
// whole character set of each fits a load's budget of outline points.
TEST(Type1CharstringsTest, InstalledType1FontsPassTheWalk) {
  for (const char* path : kUrwFonts) {
    SCOPED_TRACE(path);
    Face face(path);
    ASSERT_NE(face.get(), nullptr);
    const TrueTypeComposites composites = TrueTypeComposites::walk(face.get());
    ASSERT_TRUE(composites.within()) << composites.why();
    ASSERT_NE(composites.type1Charstrings, nullptr);
    for (FT_Long glyph = 0; glyph < face.get()->num_glyphs; ++glyph) {
      EXPECT_LE(composites.loadCost(face.get(), static_cast<uint32_t>(glyph)), 4000u) << glyph;
    }
    EXPECT_LE(composites.wholeFaceCost(face.get()),
              LoadAllowance::defaultBudget(LoadAllowance::Kind::GLYPH_POINTS));
  }
}

// Honest Type 1 letters draw as FreeType draws them on its own, accented
// ones too.
TEST_F(Type1FontTest, HonestType1LettersDrawAsFreeTypeDrawsThem) {
  const char16_t letters[] = u"AgQ&\u00C5\u00E9\u00F1\u0141";
  for (const char* path : kUrwFonts) {
    SCOPED_TRACE(path);
    Face face(path);
    ASSERT_NE(face.get(), nullptr);
    ASSERT_EQ(FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE), 0);
    ASSERT_EQ(FT_Set_Char_Size(face.get(), 24 * 64, 24 * 64, 72, 72), 0);
    FontFreeType* font = FontFreeType::create(path, 24, kite::GlyphCollection::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(font, nullptr);
    int drawn = 0;
    for (const char16_t* code = letters; *code != 0; ++code) {
      if (FT_Get_Char_Index(face.get(), *code) == 0) continue;
      SCOPED_TRACE(static_cast<int>(*code));
      long width = 0;
      long height = 0;
      kite::Rect rect;
      int advance = 0;
      const unsigned char* image = font->getGlyphBitmap(*code, width, height, rect, advance);
      ASSERT_EQ(FT_Load_Char(face.get(), *code, FT_LOAD_NO_AUTOHINT | FT_LOAD_RENDER), 0);
      const FT_Bitmap& bitmap = face.get()->glyph->bitmap;
      ASSERT_EQ(width, static_cast<long>(bitmap.width));
      ASSERT_EQ(height, static_cast<long>(bitmap.rows));
      if (width * height == 0) continue;
      ASSERT_NE(image, nullptr);
      for (long row = 0; row < height; ++row) {
        ASSERT_TRUE(std::equal(image + row * width, image + (row + 1) * width, bitmap.buffer + row * bitmap.pitch))
            << "row " << row;
      }
      ++drawn;
    }
    EXPECT_GE(drawn, 1);
    font->release();
  }
}

}  // namespace type1_charstrings_test
