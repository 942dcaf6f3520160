// Fonts whose few bytes make a library do work or keep records out of
// proportion to what is drawn: composite glyphs of composite glyphs, a text
// of characters no installed font covers, bitmap fonts of millions of
// records, letters of many components over many points, many font names,
// kerning keys that repeat. Each is opened by a label made in code, from a
// layout, and (the composite fonts) through a system font name.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "2d/CffGlyphFont.h"
#include "2d/CompositeGlyphFont.h"
#include "2d/Type1GlyphFont.h"
#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// 300 glyphs of 300 glyphs of 300 empty glyphs behind every letter: 27
// million components a letter, in 6 KB.
std::string compositeFont(const std::string& folder) {
  return write(folder + "/composite.ttf",
               composite_glyph_font::compositeGlyphFont(300, 3, kCompositeFontFamily));
}

ksbwriter::TreeNode text(const std::string& letters, const std::string& fontName, const std::string& fontFile) {
  ksbwriter::TreeNode node = hostile_loads::node("Text", "text");
  ksbwriter::TextTable table;
  table.text = letters;
  table.fontName = fontName;
  if (!fontFile.empty()) table.fontResource = ksbwriter::Resource{fontFile, "", 0};
  table.fontSize = 20;
  node.classTable = ksbwriter::textTable(table);
  return node;
}

std::string oneText(const std::string& folder, ksbwriter::TreeNode child) {
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(std::move(child));
  return writeKsb(folder + "/text.ksb", root);
}

void u16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void u32(std::string& out, unsigned v) {
  u16(out, v & 0xFFFF);
  u16(out, v >> 16);
}

std::string binaryBlock(int type, const std::string& content) {
  std::string block(1, static_cast<char>(type));
  u32(block, static_cast<unsigned>(content.size()));
  return block + content;
}

// A binary bitmap font of the letters A to Z on a 256² page, then
// `extraChars` more letters and `pairs` kerning pairs.
std::string binaryBitmapFont(const std::string& folder, const std::string& name, unsigned extraChars,
                             unsigned pairs) {
  writePng(folder + "/page.png", 256, 256);
  std::string common;
  u16(common, 16);
  common += std::string(13, '\0');
  std::string chars;
  for (unsigned i = 0; i < 26 + extraChars; ++i) {
    u32(chars, i < 26 ? 'A' + i : 0x10000 + i);
    for (unsigned v : {(i % 16) * 16, (i / 16 % 16) * 16, 15u, 15u, 0u, 0u, 16u}) u16(chars, v);
    chars += std::string(2, '\0');
  }
  std::string kernings;
  kernings.reserve(pairs * 10u);
  for (unsigned i = 0; i < pairs; ++i) {
    u32(kernings, i >> 16);
    u32(kernings, i & 0xFFFF);
    u16(kernings, 1);
  }
  return write(folder + "/" + name, "BMF\x03" + binaryBlock(1, std::string(14, '\0')) + binaryBlock(2, common) +
                                        binaryBlock(3, std::string("page.png\0", 9)) + binaryBlock(4, chars) +
                                        binaryBlock(5, kernings));
}

ksbwriter::TreeNode bitmapFontText(const std::string& fontFile) {
  ksbwriter::TreeNode node = hostile_loads::node("TextBMFont", "text");
  ksbwriter::TextBMFontTable table;
  table.fileNameData = ksbwriter::Resource{fontFile, "", 0};
  table.text = std::string(kLetters);
  node.classTable = ksbwriter::textBMFontTable(table);
  return node;
}

// UTF-8 of one code point past U+FFFF.
std::string utf8(char32_t c) {
  std::string out;
  out += static_cast<char>(0xF0 | (c >> 18));
  out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// 2,000 letters, each 255 components of one 120-point outline: 7.8
// million points to load, in 20 KB.
std::string sharedCompositeFont(const std::string& folder) {
  return write(folder + "/shared.ttf", composite_glyph_font::sharedCompositeFont(2000, 255, 120,
                                                                                 kSharedCompositeFontFamily));
}

std::string sharedCompositeLetters() {
  std::string letters;
  for (char32_t c = composite_glyph_font::kFirstSharedLetter; c < composite_glyph_font::kFirstSharedLetter + 2000;
       ++c) {
    letters += static_cast<char>(0xE0 | (c >> 12));
    letters += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    letters += static_cast<char>(0x80 | (c & 0x3F));
  }
  return letters;
}

}  // namespace

const char* const kCompositeFontFamily = "Kite Composite Hostile";

std::string compositeFontAlone(const std::string& folder) { return compositeFont(folder); }

std::string compositeFontLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", compositeFont(folder)));
}

std::string compositeFontByName(const std::string& folder) {
  compositeFont(folder);
  return oneText(folder, text(kLetters, kCompositeFontFamily, ""));
}

// 100,000 distinct characters of the two private-use planes, which no
// installed font covers, in one system-font text of a 1024² area.
std::string uncoveredCharactersLayout(const std::string& folder) {
  std::string letters;
  for (char32_t c = 0xF0000; c < 0xF0000 + 100000; ++c) {
    // The planes' last two code points are no characters.
    if ((c & 0xFFFE) == 0xFFFE) continue;
    letters += utf8(c);
  }
  ksbwriter::TreeNode node = hostile_loads::node("Text", "text");
  ksbwriter::TextTable table;
  table.text = letters;
  table.fontName = std::string("DejaVu Sans");
  table.fontSize = 20;
  table.areaWidth = 1024;
  table.areaHeight = 1024;
  node.classTable = ksbwriter::textTable(table);
  return oneText(folder, node);
}

const char* const kSharedCompositeFontFamily = "Kite Shared Composite Hostile";

std::string sharedCompositeLayout(const std::string& folder) {
  return oneText(folder, text(sharedCompositeLetters(), "", sharedCompositeFont(folder)));
}

std::string sharedCompositeByName(const std::string& folder) {
  sharedCompositeFont(folder);
  return oneText(folder, text(sharedCompositeLetters(), kSharedCompositeFontFamily, ""));
}

const char* const kCffChainFontFamily = "Kite CFF Chain Hostile";

// 26 letters, each a chain of local subroutines 10 deep, each level calling
// the next 4 times: a million moves a letter, in 1.2 KB.
std::string cffChainLayout(const std::string& folder) {
  const std::string font = write(folder + "/chain.otf", cff_glyph_font::callChainFont(10, 4));
  return oneText(folder, text(kLetters, "", font));
}

// The same chain reached where a reading other than FreeType's could lose
// it: each font's 26 letters in one Text.
std::string cffHintMaskLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", write(folder + "/hintmask.otf", cff_glyph_font::hintMaskFont())));
}

std::string cffShortTableLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", write(folder + "/short.otf", cff_glyph_font::shortTableFont())));
}

std::string cffCidRangesLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", write(folder + "/cid.otf", cff_glyph_font::cidRangesFont())));
}

std::string cff2ChainLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", write(folder + "/chain2.otf", cff_glyph_font::cff2ChainFont())));
}

std::string type1ChainLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", write(folder + "/chain.pfb", type1_glyph_font::callChainFont(10, 4))));
}

std::string type1CutTokenLayout(const std::string& folder) {
  return oneText(folder, text(kLetters, "", write(folder + "/cut.pfb",
                                                  type1_glyph_font::cutTokenChainFont(type1_glyph_font::loneEscape()))));
}

std::string cff2EmptyPrivateLayout(const std::string& folder) {
  using namespace cff_glyph_font;
  std::string box;
  for (int v : {100, 0}) putNumber(box, v);
  box += static_cast<char>(kRmoveto);
  for (int v : {600, 0, 0, 700, -600, 0}) putNumber(box, v);
  box += static_cast<char>(kRlineto);
  const std::vector<std::string> glyphs = withNotdef(std::vector<std::string>(26, box), "");
  const std::string font = outlineFont("CFF2", cff2Table(glyphs, {}, 0, true), static_cast<int>(glyphs.size()));
  return oneText(folder, text(kLetters, "", write(folder + "/empty-private.otf", font)));
}

std::string bitmapStrikeLayout(const std::string& folder) {
  std::ifstream in("/usr/share/fonts/opentype/terminus/terminus-normal.otb", std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return oneText(folder, text(kLetters, "", write(folder + "/terminus.otb", font)));
}

std::string cffChainByName(const std::string& folder) {
  write(folder + "/chain.otf", cff_glyph_font::callChainFont(10, 4, kCffChainFontFamily));
  return oneText(folder, text(kLetters, kCffChainFontFamily, ""));
}

// 2,000 letters of 15,600 points each (31 million points, 65 MB).
std::string cffPointsLayout(const std::string& folder) {
  const std::string font = write(folder + "/points.otf", cff_glyph_font::pointsFont(2000, 15600));
  return oneText(folder, text(sharedCompositeLetters(), "", font));
}

// 2,000 letters of 4,000 points each, every one within what a glyph may
// cost: 58 million points' worth against the load's 8.4 million.
std::string cffManyLettersLayout(const std::string& folder) {
  const std::string font = write(folder + "/letters.otf", cff_glyph_font::pointsFont(2000, 4000));
  return oneText(folder, text(sharedCompositeLetters(), "", font));
}

// 10,000 Texts, each naming a family of its own that no font has.
std::string manyFamilyNamesLayout(const std::string& folder) {
  ksbwriter::TreeNode root = node("Node", "root");
  for (int i = 0; i < 10000; ++i) root.children.push_back(text("A", "Kite Family " + std::to_string(i), ""));
  return writeKsb(folder + "/names.ksb", root);
}

// A binary bitmap font without pages of 16,000 kerning pairs (160 KB)
// whose first letters are multiples of 2^24: kept as first × 65536 +
// second in 32 bits, every key is the second letter alone, 0 to 3.
std::string repeatedKeysFontAlone(const std::string& folder) {
  std::string common;
  u16(common, 16);
  common += std::string(13, '\0');
  std::string chars;
  u32(chars, 'A');
  for (unsigned v : {0u, 0u, 15u, 15u, 0u, 0u, 16u}) u16(chars, v);
  chars += std::string(2, '\0');
  std::string kernings;
  for (unsigned i = 0; i < 16000; ++i) {
    u32(kernings, (i / 4 % 256) << 24);
    u32(kernings, i % 4);
    u16(kernings, 1);
  }
  return write(folder + "/repeats.fnt", "BMF\x03" + binaryBlock(1, std::string(14, '\0')) + binaryBlock(2, common) +
                                            binaryBlock(4, chars) + binaryBlock(5, kernings));
}

std::string repeatedKeysFontLayout(const std::string& folder) {
  return oneText(folder, bitmapFontText(repeatedKeysFontAlone(folder)));
}

std::string kerningPairsAlone(const std::string& folder) {
  return binaryBitmapFont(folder, "pairs.fnt", 0, 6000000);
}

std::string kerningPairsLayout(const std::string& folder) {
  return oneText(folder, bitmapFontText(kerningPairsAlone(folder)));
}

std::string bitmapCharsAlone(const std::string& folder) {
  return binaryBitmapFont(folder, "chars.fnt", 3000000, 0);
}

std::string bitmapCharsLayout(const std::string& folder) {
  return oneText(folder, bitmapFontText(bitmapCharsAlone(folder)));
}

}  // namespace hostile_loads
