/*
 * Tests the UTF-8 and UTF-16 conversions, code point helpers, character class checks, trimming and
 * formatting of kite::StringUtils with table-driven cases. Each row makes one call and compares
 * the result, printing the input on failure so bad bytes appear escaped. The strict conversions
 * are checked both for their return value and for what they leave in the output argument: success
 * overwrites it, and failure keeps it or clears it depending on the direction. The lenient
 * conversion is also checked for the byte runs it drops.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/StringUtils.h"

namespace {

using kite::StringUtils::UTF16ToUTF8;
using kite::StringUtils::UTF8ToUTF16;
using kite::StringUtils::isValidUTF8;

TEST(StringUtilsUTF8ToUTF16, ConvertsWellFormedText) {
  struct Case {
    std::string in;
    std::u16string expected;
  };
  const Case cases[] = {
      {"", u""},
      {"Az", u"Az"},
      {"\xC3\xA9", {0x00E9}},
      {"\xE4\xB8\xAD", {0x4E2D}},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},  // U+10FFFF
      {"\xEF\xBB\xBF", {0xFEFF}},
      {std::string("ab\0cd", 5), u"ab"},  // stops at the first zero
  };
  for (const Case& c : cases) {
    // Seeding the output shows that a successful call replaces it rather than appending to it.
    std::u16string out = u"stale";
    EXPECT_TRUE(UTF8ToUTF16(c.in, out)) << c.in;
    EXPECT_EQ(out, c.expected) << c.in;
  }
}

// Each input is checked against both the converter and isValidUTF8, so the two must agree on every
// case.
TEST(StringUtilsUTF8ToUTF16, RejectsIllFormedTextAndKeepsOutput) {
  const std::string cases[] = {
      "\xC0\x80",              // overlong
      "\xE0\x80\xAF",          // overlong three-byte form
      "\xF0\x80\x80\xAF",      // overlong four-byte form
      "\xE4",                  // cut off
      "a\xF0\x9F\x98",         // cut off after valid text
      "\xED\xA0\x80",          // encoded surrogate
      "\xF4\x90\x80\x80",      // above U+10FFFF
      "\x80",                  // stray continuation
      "\xF8\x88\x80\x80\x80",  // five-byte form
      "\xE4\x41\xAD",          // missing continuation
      std::string("a\0\xFF", 3),  // ill-formed after a zero still fails
  };
  for (const std::string& in : cases) {
    std::u16string out = u"kept";
    EXPECT_FALSE(UTF8ToUTF16(in, out)) << testing::PrintToString(in);
    EXPECT_EQ(out, u"kept");
    EXPECT_FALSE(isValidUTF8(in.data(), in.size())) << testing::PrintToString(in);
  }
  // isValidUTF8 takes an explicit length and reads past a zero byte. This 11-byte string has a
  // zero at offset 1 and is still well-formed, while "a\0\xFF" above fails because of the byte
  // after its zero.
  const std::string wellFormed("a\0\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 11);
  EXPECT_TRUE(isValidUTF8(wellFormed.data(), wellFormed.size()));
  EXPECT_TRUE(isValidUTF8("", 0));
}

// The lenient conversion keeps every well-formed letter and reports each
// run of bytes it leaves out, adjacent bad bytes as one run.
TEST(StringUtilsUTF8ToUTF16Lenient, LeavesOutIllFormedRunsAndNamesThem) {
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
    std::vector<std::pair<size_t, size_t>> runs;
  };
  // The overlong-then-stray case gives two runs because the good "A" at offset 2 separates them.
  // The two touching surrogate encodings in the CESU-8 case merge into one six-byte run. In the
  // last case reading stops at the zero, so the byte after it is neither kept nor reported,
  // whereas the strict converter fails on the same input.
  const Case cases[] = {
      {"well-formed", "A\xC3\xA9\xF0\x9F\x98\x80", u"A\u00E9\U0001F600", {}},
      {"encoded surrogate", "A\xED\xA0\x80" "B", u"AB", {{1, 3}}},
      {"CESU-8 pair", "\xED\xA0\xBD\xED\xB8\x80", u"", {{0, 6}}},
      {"overlong, then stray", "\xC0\xAF" "A\x80", u"A", {{0, 2}, {3, 1}}},
      {"cut before a letter", "\xE2\x82" "B", u"B", {{0, 2}}},
      {"cut at the end", "A\xF0\x9F\x98", u"A", {{1, 3}}},
      {"above U+10FFFF", "\xF4\x90\x80\x80" "C", u"C", {{0, 4}}},
      {"ends at U+0000", std::string("A\0\xFF", 3), u"A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string out = u"old";
    std::vector<kite::StringUtils::ByteRun> runs;
    kite::StringUtils::UTF8ToUTF16Lenient(c.in, out, &runs);
    EXPECT_EQ(out, c.out);
    std::vector<std::pair<size_t, size_t>> found;
    for (const auto& run : runs) found.emplace_back(run.offset, run.length);
    EXPECT_EQ(found, c.runs);
  }
}

// A leading 0xFEFF is dropped. A leading 0xFFFE marks swapped byte order, so each later unit is
// swapped: 0x4100 becomes 0x0041 and is written as "A". A mark on its own yields an empty string.
TEST(StringUtilsUTF16ToUTF8, ConvertsWellFormedText) {
  struct Case {
    std::u16string in;
    std::string expected;
  };
  const Case cases[] = {
      {u"", ""},
      {{0xFEFF, 0x0041}, "A"},
      {{0xFFFE, 0x4100}, "A"},  // byte-swapped
      {{0xFFFE, 0x2D4E}, "\xE4\xB8\xAD"},
      {{0xFEFF}, ""},
      {{0x00E9, 0x4E2D}, "\xC3\xA9\xE4\xB8\xAD"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0x0041, 0xFEFF}, "A\xEF\xBB\xBF"},  // only a leading mark is skipped
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_TRUE(UTF16ToUTF8(c.in, out));
    EXPECT_EQ(out, c.expected);
  }
}

// Unlike UTF8ToUTF16, a failed UTF16ToUTF8 empties the output instead of keeping it.
TEST(StringUtilsUTF16ToUTF8, RejectsUnpairedSurrogatesAndClearsOutput) {
  const std::u16string cases[] = {
      {0xDC00},
      {0xD800},
      {0x0041, 0xD800, 0x0042},
      {0xD800, 0xD800},
      {0x0041, 0xDE00, 0xD83D},  // pair in the wrong order
  };
  for (const std::u16string& in : cases) {
    std::string out = "stale";
    EXPECT_FALSE(UTF16ToUTF8(in, out));
    EXPECT_EQ(out, "");
  }
}

// Code points are counted, not bytes. Counting stops at the first zero, and any ill-formed byte
// before it makes the whole count 0 rather than the count of the good prefix, as "a\x80" shows.
TEST(StringUtilsCharacterCount, CountsWellFormedTextOnly) {
  struct Case {
    std::string text;
    int32_t expected;
  };
  const Case cases[] = {
      {"", 0},
      {"a\xE4\xB8\xAD", 2},
      {"\xF0\x9F\x98\x80x", 2},
      {std::string("ab\0cd", 5), 2},
      {"a\x80", 0},
      {"a\xE4\xB8", 0},
      {"\xF8\x88\x80\x80\x80", 0},
      {"\xC0\x80", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kite::StringUtils::getCharacterCountInUTF8String(c.text), c.expected)
        << testing::PrintToString(c.text);
  }
}

// A surrogate pair reads as the one character it encodes; a surrogate
// that is not part of a pair stays the unit it is, and writing the code
// points back gives the units that were read.
TEST(StringUtilsCodePoints, PairsAreOneCharacterAndLoneSurrogatesStay) {
  struct Case {
    std::u16string units;
    std::u32string codePoints;
  };
  const Case cases[] = {
      {u"a\U0001F130b", U"a\U0001F130b"},
      {u"\U00020000\U0010FFFF", U"\U00020000\U0010FFFF"},
      {{u'a', 0xD83C}, {U'a', 0xD83C}},
      {{0xDD30, 0xD83C}, {0xDD30, 0xD83C}},
      {{0xD83C, u'x', 0xDD30}, {0xD83C, U'x', 0xDD30}},
      {u"", U""},
  };
  // One output string is reused across cases, so each call must replace its contents.
  std::u32string read = U"replaced";
  for (const Case& c : cases) {
    kite::StringUtils::UTF16ToCodePoints(c.units, read);
    EXPECT_EQ(read, c.codePoints) << testing::PrintToString(c.units);
    EXPECT_EQ(kite::StringUtils::countCodePoints(c.units), c.codePoints.size());
    EXPECT_EQ(kite::StringUtils::codePointsToUTF16(c.codePoints), c.units) << testing::PrintToString(c.units);
  }
}

// The lists sit on both sides of range edges. 0x0009 and 0x000D are spaces but 0x0008 and 0x000E
// are not. 0x2FDF and 0x2FF0 are CJK while 0x2FE0 and 0x2FEF are not, so there is a gap between
// those two accepted ranges.
TEST(StringUtilsCharacterTests, SpacesAndCJKRanges) {
  const char16_t spaces[] = {0x0009, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000,
                             0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char16_t u : spaces) EXPECT_TRUE(kite::StringUtils::isUnicodeSpace(u)) << int(u);
  const char16_t nonSpaces[] = {0x0008, 0x000E, 0x0041, 0x200B, 0x2027, 0x3001};
  for (char16_t u : nonSpaces) EXPECT_FALSE(kite::StringUtils::isUnicodeSpace(u)) << int(u);

  const char16_t cjk[] = {0x2E80, 0x2FDF, 0x2FF0, 0x3042, 0x31C0, 0x4E2D, 0x9FBF, 0xAC00, 0xD7AF, 0xF900, 0xFE4F};
  for (char16_t u : cjk) EXPECT_TRUE(kite::StringUtils::isCJKUnicode(u)) << int(u);
  const char16_t nonCJK[] = {0x0041, 0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0, 0xFAFF + 1, 0xFE50};
  for (char16_t u : nonCJK) EXPECT_FALSE(kite::StringUtils::isCJKUnicode(u)) << int(u);
}

// Unicode's Default_Ignorable_Code_Point, at the ends of its ranges.
TEST(StringUtilsCharacterTests, DefaultIgnorables) {
  const char32_t ignorable[] = {0x00AD, 0x034F, 0x061C, 0x115F,  0x1160,  0x17B4,  0x180B,  0x180F,
                                0x200B, 0x200F, 0x202A, 0x202E,  0x2060,  0x206F,  0x3164,  0xFE00,
                                0xFE0F, 0xFEFF, 0xFFA0, 0xFFF8,  0x1BCA0, 0x1BCA3, 0x1D173, 0x1D17A,
                                0xE0000, 0xE0001, 0xE007F, 0xE0100, 0xE0FFF};
  for (char32_t c : ignorable) EXPECT_TRUE(kite::StringUtils::isDefaultIgnorable(c)) << std::hex << c;
  const char32_t drawn[] = {0x0000, 0x0041, 0x00AC, 0x00AE, 0x0E32, 0x115E, 0x1161, 0x180A, 0x1810, 0x200A,
                            0x2010, 0x2029, 0x202F, 0x205F, 0x2070, 0xFDFF, 0xFE10, 0xFEFE, 0xFF00, 0xFFFD,
                            0x1F44D, 0xDFFFF, 0xE1000, 0x10FFFF};
  for (char32_t c : drawn) EXPECT_FALSE(kite::StringUtils::isDefaultIgnorable(c)) << std::hex << c;
}

// Only the trailing run of spaces is removed, wide ones such as 0x3000 included. Leading and inner
// spaces stay, and an all-space input becomes empty.
TEST(StringUtilsTrim, RemovesTrailingSpaceRun) {
  struct Case {
    std::u16string in;
    std::u16string expected;
  };
  const Case cases[] = {
      {{u'a', u'b', 0x3000, 0x0020}, u"ab"},
      {u"a b", u"a b"},
      {u" \t\n", u""},
      {u"", u""},
      {u" a", u" a"},
  };
  for (const Case& c : cases) {
    // The vector form and the u16string form are checked against the same expectation.
    std::vector<char16_t> units(c.in.begin(), c.in.end());
    kite::StringUtils::trimUTF16Vector(units);
    EXPECT_EQ(std::u16string(units.begin(), units.end()), c.expected);

    std::u16string text = c.in;
    kite::StringUtils::trimUTF16Vector(text);
    EXPECT_EQ(text, c.expected);
  }
}

// A result longer than the limit is cut to its first 102399 bytes rather than failing, so a
// 200000-byte argument yields exactly that prefix.
TEST(StringUtilsFormat, FormatsAndCutsLongOutput) {
  EXPECT_EQ(kite::StringUtils::format("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
  EXPECT_EQ(kite::StringUtils::format("%s", ""), "");

  const std::string longText(200000, 'q');
  const std::string formatted = kite::StringUtils::format("%s", longText.c_str());
  EXPECT_EQ(formatted.size(), 102399u);
  EXPECT_EQ(formatted, longText.substr(0, 102399));
}

}  // namespace
