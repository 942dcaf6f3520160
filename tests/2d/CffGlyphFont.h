#pragma once
// OpenType fonts of CFF outlines made in memory for the font tests: a CFF
// table of one font, its letters' charstrings and its local subroutines,
// with the tables FreeType needs round it. Letters run from `firstLetter`
// on, glyph 1 the first; glyph 0 is an empty .notdef.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/BoxGlyphFont.h"
#include "2d/CompositeGlyphFont.h"

namespace cff_glyph_font {

// Charstring operators.
constexpr int kRlineto = 5;
constexpr int kCallsubr = 10;
constexpr int kReturn = 11;
constexpr int kEndchar = 14;
constexpr int kRmoveto = 21;

// A charstring number, -1131 to 1131.
inline void putNumber(std::string& out, int v) {
  if (v >= -107 && v <= 107) {
    out += static_cast<char>(v + 139);
  } else if (v >= 108 && v <= 1131) {
    out += static_cast<char>((v - 108) / 256 + 247);
    out += static_cast<char>((v - 108) % 256);
  } else {
    out += static_cast<char>((-v - 108) / 256 + 251);
    out += static_cast<char>((-v - 108) % 256);
  }
}

// An INDEX of 4-byte offsets.
inline std::string index(const std::vector<std::string>& items) {
  std::string out;
  box_glyph_font::put16(out, static_cast<int>(items.size()));
  if (items.empty()) return out;
  out += '\x04';
  uint32_t offset = 1;
  box_glyph_font::put32(out, offset);
  for (const std::string& item : items) box_glyph_font::put32(out, offset += static_cast<uint32_t>(item.size()));
  for (const std::string& item : items) out += item;
  return out;
}

// A DICT operand as a 5-byte integer, so that offsets keep their size.
inline void putDictInt(std::string& out, int32_t v) {
  out += '\x1d';
  box_glyph_font::put32(out, static_cast<uint32_t>(v));
}

// The CFF table of the given charstrings (glyph 0 first) and local
// subroutines.
inline std::string cffTable(const std::vector<std::string>& charStrings, const std::vector<std::string>& subrs) {
  const std::string header("\x01\x00\x04\x04", 4);
  const std::string names = index({"KiteCffTest"});
  const std::string strings = index({});
  const std::string globals = index({});
  const std::string glyphs = index(charStrings);
  // Private DICT: Subrs (19) right after it.
  std::string privateDict;
  putDictInt(privateDict, 6);
  privateDict += '\x13';
  const std::string local = index(subrs);
  // A charset of one range (format 2), glyph i named by string id i: the
  // predefined charset names 229 glyphs only.
  std::string charset("\x02", 1);
  box_glyph_font::put16(charset, 1);
  box_glyph_font::put16(charset, static_cast<int>(charStrings.size()) - 2);
  // Top DICT: CharStrings (17), Private (18) and charset (15), offsets of a
  // fixed size.
  const size_t topSize = 5 + 1 + 5 + 5 + 1 + 5 + 1;
  const size_t topIndexSize = 2 + 1 + 8 + topSize;
  const size_t charStringsAt = header.size() + names.size() + topIndexSize + strings.size() + globals.size();
  const size_t privateAt = charStringsAt + glyphs.size();
  const size_t charsetAt = privateAt + privateDict.size() + local.size();
  std::string top;
  putDictInt(top, static_cast<int32_t>(charStringsAt));
  top += '\x11';
  putDictInt(top, static_cast<int32_t>(privateDict.size()));
  putDictInt(top, static_cast<int32_t>(privateAt));
  top += '\x12';
  putDictInt(top, static_cast<int32_t>(charsetAt));
  top += '\x0f';
  return header + names + index({top}) + strings + globals + glyphs + privateDict + local + charset;
}

// The font: the CFF table of `letters` (glyph 1 on) and `subrs`.
inline std::string cffFont(const std::vector<std::string>& letters, const std::vector<std::string>& subrs,
                           char32_t firstLetter = 'A', const std::string& family = "Kite CFF Test") {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  std::vector<std::string> charStrings{std::string(1, static_cast<char>(kEndchar))};
  charStrings.insert(charStrings.end(), letters.begin(), letters.end());
  const int glyphCount = static_cast<int>(charStrings.size());
  const int first = static_cast<int>(firstLetter);
  const int last = first + static_cast<int>(letters.size()) - 1;
  std::string sub;
  for (int v : {4, 32, 0, 4, 4, 1, 0, last, 0xFFFF, 0, first, 0xFFFF, (1 - first) & 0xFFFF, 1, 0, 0}) put16(sub, v);
  std::string hmtx;
  for (int i = 0; i < glyphCount; ++i) {
    put16(hmtx, 900);
    put16(hmtx, 0);
  }
  std::string maxp;
  put32(maxp, 0x5000);
  put16(maxp, glyphCount);
  return box_glyph_font::sfntFile(
      {{"CFF ", cffTable(charStrings, subrs)}, {"cmap", box_glyph_font::cmapTable(sub)},
       {"head", box_glyph_font::headTable(1000, 800, 800, 0)},
       {"hhea", box_glyph_font::hheaTable(800, -200, 900, 800, glyphCount)}, {"hmtx", hmtx}, {"maxp", maxp},
       {"name", composite_glyph_font::nameTable(family)}, {"post", composite_glyph_font::postTable()}},
      0x4F54544F);  // 'OTTO'
}

// A letter of `points` points: a move, then lines of 24 points an
// operator, back and forth within the em.
inline std::string pointsCharString(int points) {
  std::string out;
  putNumber(out, 100);
  putNumber(out, 100);
  out += static_cast<char>(kRmoveto);
  for (int drawn = 1; drawn < points;) {
    const int now = std::min(24, points - drawn);
    for (int i = 0; i < now; ++i, ++drawn) {
      putNumber(out, drawn % 2 == 0 ? 30 : -30);
      putNumber(out, drawn % 4 < 2 ? 25 : -25);
    }
    out += static_cast<char>(kRlineto);
  }
  out += static_cast<char>(kEndchar);
  return out;
}

// `letters` letters of `points` points each.
inline std::string pointsFont(int letters, int points, char32_t firstLetter = 0x4E00) {
  return cffFont(std::vector<std::string>(static_cast<size_t>(letters), pointsCharString(points)), {},
                 firstLetter);
}

// 26 letters, A to Z, each calling a chain of `levels` local subroutines,
// each level calling the next `calls` times, down to a leaf that moves
// and draws nothing: calls^levels moves for one letter.
inline std::string callChainFont(int levels, int calls, const std::string& family = "Kite CFF Test") {
  std::vector<std::string> subrs;
  const int bias = 107;
  for (int level = 0; level < levels; ++level) {
    std::string body;
    for (int i = 0; i < calls; ++i) {
      putNumber(body, level + 1 - bias);
      body += static_cast<char>(kCallsubr);
    }
    body += static_cast<char>(kReturn);
    subrs.push_back(body);
  }
  std::string leaf;
  putNumber(leaf, 1);
  putNumber(leaf, 1);
  leaf += static_cast<char>(kRmoveto);
  leaf += static_cast<char>(kReturn);
  subrs.push_back(leaf);
  std::string letter;
  putNumber(letter, -bias);
  letter += static_cast<char>(kCallsubr);
  letter += static_cast<char>(kEndchar);
  return cffFont(std::vector<std::string>(26, letter), subrs, 'A', family);
}

// 26 letters, A to Z, each a box drawn by a subroutine: what an honest CFF
// font is made of.
inline std::string boxFont() {
  std::string box;
  for (int v : {600, 0}) putNumber(box, v);
  box += static_cast<char>(kRlineto);
  for (int v : {0, 700, -600, 0}) putNumber(box, v);
  box += static_cast<char>(kRlineto);
  box += static_cast<char>(kReturn);
  std::string letter;
  putNumber(letter, 100);
  putNumber(letter, 0);
  letter += static_cast<char>(kRmoveto);
  putNumber(letter, -107);
  letter += static_cast<char>(kCallsubr);
  letter += static_cast<char>(kEndchar);
  return cffFont(std::vector<std::string>(26, letter), {box});
}

}  // namespace cff_glyph_font
