/*
 * Tests the glyph cost that TrueTypeComposites' walk gives CFF and CFF2 fonts built in memory: for
 * each form, the cost must exceed kMaxGlyphCost exactly when the case marks it refused. Small
 * helpers write charstring bytes, read or rewrite a length in the table directory, and build
 * CID-keyed fonts with a chosen FDSelect. The fixture opens each font with FreeType and asks the
 * walk for glyph 1's cost.
 */
#include "2d/CffCharstrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "2d/BoxGlyphFont.h"
#include "2d/CffGlyphFont.h"
#include "2d/TrueTypeComposites.h"

namespace cff_charstrings_test {

using kite::TrueTypeComposites;
using namespace cff_glyph_font;

// Charstring bytes: numbers, and operators given as negatives (-op, or
// -1200 - op for an escape).
std::string cs(std::initializer_list<int> items) {
  std::string out;
  for (int v : items) {
    // An escaped operator: -1210 gives the bytes 0x0c and 0x0a.
    if (v <= -1200) {
      out += '\x0c';
      out += static_cast<char>(-v - 1200);
    } else if (v < 0 && v >= -31) {
      out += static_cast<char>(-v);
    } else {
      putNumber(out, v);
    }
  }
  return out;
}
// Numbers below -31 are written here as operands.
std::string number(int v) {
  // This goes through putNumber directly, so -1 to -31 come out as numbers where cs would make
  // them operators.
  std::string out;
  putNumber(out, v);
  return out;
}
std::string fixed(double v) {
  // Byte 255 followed by a 16.16 fixed number truncated toward zero: -106.6 times 65536 is
  // -6986137.6, stored as -6986137.
  std::string out("\xff", 1);
  box_glyph_font::put32(out, static_cast<uint32_t>(static_cast<int32_t>(v * 65536)));
  return out;
}

// A single endchar byte, which ends a CFF glyph or .notdef.
const std::string kEnd(1, static_cast<char>(kEndchar));
// A subroutine that moves; CFF2's has no return.
const std::string kLeaf = cs({1, 1, -kRmoveto, -kReturn});
const std::string kLeaf2 = cs({1, 1, -kRmoveto});
// With a bias of 107, which applies below 1,240 subroutines, -107 names subroutine 0.
const std::string kCallFirst = number(-107) + cs({-kCallsubr});

// A font of one letter and `subrs` (a leaf by default).
std::string letter(const std::string& charString, const std::vector<std::string>& subrs = {kLeaf}) {
  // cffFont puts an endchar .notdef first, so the charstring given here is glyph 1.
  return cffFont({charString}, subrs);
}
std::string letter2(const std::string& charString, int regions = 1, const std::vector<std::string>& subrs = {kLeaf2}) {
  // One region by default, so a blend has a variation store to read unless `regions` is 0.
  return cff2Font({charString}, subrs, regions);
}

// The length the table directory gives table `tag`.
uint32_t tableLength(const std::string& font, const std::string& tag) {
  // The table count is big-endian at bytes 4 and 5; the 16-byte directory entries begin at byte 12
  // and hold the length at byte 12 of each entry. A missing tag gives 0.
  const int count = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
  for (int i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    if (font.compare(entry, 4, tag) != 0) continue;
    uint32_t length = 0;
    for (int k = 0; k < 4; ++k) length = length << 8 | static_cast<unsigned char>(font[entry + 12 + k]);
    return length;
  }
  return 0;
}

std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
  const size_t at = bytes.find(from);
  // A missing pattern fails the test here and returns the bytes unchanged, so a case cannot pass
  // on a font it never altered.
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// A CID-keyed font of 26 letters calling subroutine -107, over two font
// DICTs of a leaf each, chosen by `fdSelect`.
std::string cidFont(const std::string& fdSelect) {
  // 27 glyphs: .notdef and 26 letters, each calling subroutine 0 of its font DICT, which is a leaf
  // in both DICTs.
  const std::vector<std::string> charStrings = withNotdef(std::vector<std::string>(26, callingLetter(-107)), kEnd);
  return outlineFont("CFF ", cidCffTable(charStrings, {{kLeaf}, {kLeaf}}, fdSelect), 27);
}
// Format 3: a 16-bit range count, then each range's first glyph in 16 bits and its font DICT index
// in 8 bits, then a 16-bit sentinel. {0, 0, 5, 1} with sentinel 27 puts glyphs 0 to 4 in DICT 0
// and 5 to 26 in DICT 1; a sentinel of 20 leaves glyphs 20 to 26 in no range.
std::string fdSelect3(std::initializer_list<int> firstAndFont, int sentinel) {
  std::string out("\x03", 1);
  box_glyph_font::put16(out, static_cast<int>(firstAndFont.size() / 2));
  bool first = true;
  for (int v : firstAndFont) {
    if (first) box_glyph_font::put16(out, v);
    else out += static_cast<char>(v);
    first = !first;
  }
  box_glyph_font::put16(out, sentinel);
  return out;
}

class CffCharstringsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&_library), 0); }
  void TearDown() override { FT_Done_FreeType(_library); }

  // What loading glyph 1 of `bytes` costs; 0 when FreeType opens no face.
  uint64_t cost(const std::string& bytes) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(_library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
      return 0;
    }
    // Glyph 1 is the first letter, the only glyph each case's charstrings vary.
    const uint64_t points = TrueTypeComposites::walk(face).loadCost(face, 1);
    FT_Done_Face(face);
    return points;
  }

  FT_Library _library = nullptr;
};

// Wherever the walk's reading and FreeType's may part, a glyph costs more
// than any glyph may: beside each such form, the honest form next to it.
TEST_F(CffCharstringsTest, AFormReadOtherwiseThanFreeTypeReadsItIsRefused) {
  const std::string box = boxFont();
  // Plus the bias, -106.6 is 0.4, between subroutines 0 and 1, so the subroutine called depends on
  // how the number is made whole.
  const std::string twoSubrs = letter(fixed(-106.6) + cs({-kCallsubr}) + kEnd, {kLeaf, kLeaf});
  // Three subroutines' INDEX with its second offset past its third: the
  // third subroutine read from its own offsets, or from where FreeType
  // mends them to.
  const std::string threeSubrs = letter(number(-105) + cs({-kCallsubr}) + kEnd, {kLeaf, kLeaf, kLeaf});
  // The count 3 and the offset size 4 that index() writes, then the first three offsets: each leaf
  // is 4 bytes, so 1, 5 and 9; the disordered copy puts the second at 10, past the third.
  std::string offsets("\x00\x03\x04", 3);
  std::string disordered = offsets;
  for (uint32_t v : {1u, 5u, 9u}) box_glyph_font::put32(offsets, v);
  for (uint32_t v : {1u, 10u, 9u}) box_glyph_font::put32(disordered, v);
  // 50 zero operands (byte 139 is 0) before one rlineto, more than the 48 a Type 2 charstring
  // stack holds.
  const std::string tooManyOperands = cs({0, 0, -kRmoveto}) + std::string(50, static_cast<char>(139)) +
                                      cs({-kRlineto}) + kEnd;
  const std::string boxLetter = cs({100, 0, -kRmoveto, 600, 0, -kRlineto}) + kEnd;
  struct Case {
    const char* what;
    std::string font;
    bool refused;
  };
  // An endchar of four operands builds an accented glyph from two others named by its last two
  // operands. The DICT cases rewrite the Private DICT's Subrs offset, which putDictInt writes as 6
  // followed by operator 19, with six other bytes, so nothing after it moves.
  const Case cases[] = {
      {"a subroutine called", letter(kCallFirst + kEnd), false},
      {"a subroutine past the last", letter(number(-106) + cs({-kCallsubr}) + kEnd), true},
      {"a subroutine of a number FreeType rounds", twoSubrs, true},
      {"a call with no number", letter(cs({-kCallsubr}) + kEnd), true},
      {"subroutines nested 10 deep", cffFont({callingLetter(-107)}, callChainSubrs(9, 1)), false},
      {"subroutines nested 11 deep", cffFont({callingLetter(-107)}, callChainSubrs(10, 1)), true},
      {"a return from the glyph itself", letter(cs({-kReturn})), true},
      {"the first mask's stems as its operands", letter(cs({10, 20, -18, 30, 40, -kHintmask}) + "\xc0" + kEnd), false},
      {"operands at a second mask", hintMaskFont(), true},
      {"operands at a second mask before a move",
       letter(cs({10, 20, -kHstem, -kHintmask}) + "\x80" + cs({1, 1, -kHintmask}) + "\x8b" + cs({0, 0, -kRmoveto}) +
              kEnd),
       true},
      {"a stem after a mask", letter(cs({10, 20, -kHstem, -kHintmask}) + "\x80" + cs({30, 40, -3}) + kEnd), true},
      {"a stem after a move", letter(cs({0, 0, -kRmoveto, 10, 20, -kHstem}) + kEnd), true},
      {"a mask's bytes past the charstring", letter(cs({10, 20, -kHstem, -kHintmask})), true},
      {"a width before the move", letter(cs({50, 0, 0, -kRmoveto, 1, 2, -kRlineto}) + kEnd), false},
      {"a line of an odd operand", letter(cs({0, 0, -kRmoveto, 1, 2, 3, -kRlineto}) + kEnd), true},
      {"more operands than the stack holds", letter(tooManyOperands), true},
      {"arithmetic", letter(cs({1, 2, -1210, -kRmoveto}) + kEnd), true},
      {"a reserved operator", letter(cs({-2}) + kEnd), true},
      {"an accent of two letters", cffFont({cs({0, 0, 33, 34}) + kEnd, boxLetter, boxLetter}, {}), false},
      {"an accent of letters the font lacks", cffFont({cs({0, 0, 65, 66}) + kEnd, boxLetter, boxLetter}, {}), true},
      {"the table as long as its data", withTableLength(box, "CFF ", tableLength(box, "CFF ")), false},
      {"data past the table's length", withTableLength(box, "CFF ", tableLength(box, "CFF ") - 1), true},
      {"the chain past a 64-byte table", shortTableFont(), true},
      {"offsets of an INDEX out of order", replaced(threeSubrs, offsets, disordered), true},
      {"a DICT offset given as a real", replaced(box, std::string("\x1d\x00\x00\x00\x06\x13", 6), "\x8b\x0a\x1e\x06\xff\x13"), true},
      // FreeType takes byte 22 for an operator it ignores; read otherwise,
      // the operands around it would move.
      {"a DICT of a byte that begins no token",
       replaced(box, std::string("\x1d\x00\x00\x00\x06\x13", 6), std::string("\x16\x16\x1c\x00\x06\x13", 6)), true},
      {"a DICT of the same operand written short",
       replaced(box, std::string("\x1d\x00\x00\x00\x06\x13", 6), std::string("\x8b\x0a\x1c\x00\x06\x13", 6)), false},
      {"FDSelect ranges in order", cidFont(fdSelect3({0, 0, 5, 1}, 27)), false},
      {"FDSelect ranges out of order", cidRangesFont(), true},
      {"FDSelect ranges short of the glyphs", cidFont(fdSelect3({0, 0, 5, 1}, 20)), true},
      {"FDSelect naming a font DICT past the last", cidFont(fdSelect3({0, 0, 5, 2}, 27)), true},
      {"FDSelect of a font DICT a glyph", cidFont(std::string("\x00", 1) + std::string(27, '\x01')), false},
      {"FDSelect of a font DICT past the last", cidFont(std::string("\x00", 1) + std::string(27, '\x02')), true},
      {"a CFF2 glyph of a blend and a call",
       letter2(cs({0, -kVsindex, 100, 0, -kRmoveto, 600, 40, 1, -kBlend, 0, -kRlineto}) + kCallFirst), false},
      {"a CFF2 blend short of its deltas", letter2(cs({100, 0, -kRmoveto, 600, 1, -kBlend, 0, -kRlineto})), true},
      {"a CFF2 blend without a variation store",
       letter2(cs({100, 0, -kRmoveto, 600, 40, 1, -kBlend, 0, -kRlineto}), 0), true},
      {"a CFF2 vsindex past the variation data", letter2(cs({1, -kVsindex, 100, 0, -kRmoveto})), true},
      {"a CFF2 call by a blended number", letter2(number(-107) + cs({40, 1, -kBlend, -kCallsubr})), true},
      {"a CFF2 endchar", letter2(cs({100, 0, -kRmoveto}) + kEnd), true},
      {"a CFF2 return", letter2(kCallFirst, 1, {kLeaf}), true},
      {"a CFF2 chain", cff2ChainFont(), true},
      {"a CFF vsindex", letter(cs({0, -kVsindex}) + kEnd), true},
  };
  const uint64_t limit = TrueTypeComposites::kMaxGlyphCost;
  for (const Case& c : cases) {
    const uint64_t points = cost(c.font);
    // Every case must open; a font FreeType rejects would cost 0 and could not show whether the
    // walk refused it.
    ASSERT_GT(points, 0u) << c.what << ": FreeType opens no face";
    EXPECT_EQ(points > limit, c.refused) << c.what << ": " << points;
  }

  // A bare CFF file is walked as the table; a bare CID-keyed one, which
  // FreeType loads by CID, is not.
  EXPECT_LE(cost(cffTable(withNotdef({kCallFirst + kEnd}, kEnd), {kLeaf})), limit);
  // fdSelect3({0, 0}, 2) puts both glyphs, .notdef and the letter, in font DICT 0, so this file
  // differs from the bare one above only in being CID-keyed.
  EXPECT_GT(cost(cidCffTable(withNotdef({kCallFirst + kEnd}, kEnd), {{kLeaf}}, fdSelect3({0, 0}, 2))), limit);
}

}  // namespace cff_charstrings_test
