#pragma once
// OpenType fonts of CFF outlines made in memory for the font tests: a CFF
// table of one font, its letters' charstrings and its local subroutines
// (or a CID-keyed one of several font DICTs, or a CFF2 table), with the
// tables FreeType needs round it. Letters run from `firstLetter` on, glyph
// 1 the first; glyph 0 is an empty .notdef.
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
constexpr int kHstem = 1;
constexpr int kHintmask = 19;
constexpr int kVsindex = 15;
constexpr int kBlend = 16;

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

// An OpenType font around the outline table `tag` of `glyphCount` glyphs,
// glyph 1 on mapped from `firstLetter`.
inline std::string outlineFont(const std::string& tag, const std::string& table, int glyphCount,
                               char32_t firstLetter = 'A', const std::string& family = "Kite CFF Test") {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  const int first = static_cast<int>(firstLetter);
  const int last = first + glyphCount - 2;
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
      {{tag, table}, {"cmap", box_glyph_font::cmapTable(sub)},
       {"head", box_glyph_font::headTable(1000, 800, 800, 0)},
       {"hhea", box_glyph_font::hheaTable(800, -200, 900, 800, glyphCount)}, {"hmtx", hmtx}, {"maxp", maxp},
       {"name", composite_glyph_font::nameTable(family)}, {"post", composite_glyph_font::postTable()}},
      0x4F54544F);  // 'OTTO'
}

// The charstrings of a font of `letters`: an empty .notdef first.
inline std::vector<std::string> withNotdef(const std::vector<std::string>& letters, const std::string& notdef) {
  std::vector<std::string> charStrings{notdef};
  charStrings.insert(charStrings.end(), letters.begin(), letters.end());
  return charStrings;
}

// The font: the CFF table of `letters` (glyph 1 on) and `subrs`.
inline std::string cffFont(const std::vector<std::string>& letters, const std::vector<std::string>& subrs,
                           char32_t firstLetter = 'A', const std::string& family = "Kite CFF Test") {
  const std::vector<std::string> charStrings = withNotdef(letters, std::string(1, static_cast<char>(kEndchar)));
  return outlineFont("CFF ", cffTable(charStrings, subrs), static_cast<int>(charStrings.size()), firstLetter, family);
}

// `font` with the table directory giving table `tag` `length` bytes; its
// bytes stay where they were.
inline std::string withTableLength(std::string font, const std::string& tag, uint32_t length) {
  const int count = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
  for (int i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * static_cast<size_t>(i);
    if (font.compare(entry, 4, tag) != 0) continue;
    std::string bytes;
    box_glyph_font::put32(bytes, length);
    font.replace(entry + 12, 4, bytes);
  }
  return font;
}

// A CID-keyed CFF table: glyph i of CID i, the font DICTs each with its
// local subroutines, and the FDSelect given whole (its format first).
inline std::string cidCffTable(const std::vector<std::string>& charStrings,
                               const std::vector<std::vector<std::string>>& fontSubrs, const std::string& fdSelect) {
  const std::string header("\x01\x00\x04\x04", 4);
  const std::string names = index({"KiteCidTest"});
  const std::string strings = index({"Adobe", "Identity"});
  const std::string globals = index({});
  const std::string glyphs = index(charStrings);
  std::string charset("\x02", 1);
  box_glyph_font::put16(charset, 1);
  box_glyph_font::put16(charset, static_cast<int>(charStrings.size()) - 2);
  // Top DICT: ROS (12 30), CharStrings (17), FDArray (12 36), FDSelect
  // (12 37) and charset (15), every operand 5 bytes.
  const size_t topSize = 17 + 6 + 7 + 7 + 6;
  const size_t topIndexSize = 2 + 1 + 8 + topSize;
  const size_t charStringsAt = header.size() + names.size() + topIndexSize + strings.size() + globals.size();
  const size_t fdSelectAt = charStringsAt + glyphs.size();
  const size_t charsetAt = fdSelectAt + fdSelect.size();
  const size_t fdArrayAt = charsetAt + charset.size();
  const size_t fdArraySize = 2 + 1 + 4 * (fontSubrs.size() + 1) + 11 * fontSubrs.size();
  // Each font DICT's Private right after the FDArray, its Subrs after it.
  std::vector<std::string> fontDicts;
  std::string privates;
  for (const std::vector<std::string>& subrs : fontSubrs) {
    std::string privateDict;
    putDictInt(privateDict, 6);
    privateDict += '\x13';
    std::string fontDict;
    putDictInt(fontDict, static_cast<int32_t>(privateDict.size()));
    putDictInt(fontDict, static_cast<int32_t>(fdArrayAt + fdArraySize + privates.size()));
    fontDict += '\x12';
    fontDicts.push_back(fontDict);
    privates += privateDict + index(subrs);
  }
  std::string top;
  putDictInt(top, 391);
  putDictInt(top, 392);
  putDictInt(top, 0);
  top += "\x0c\x1e";
  putDictInt(top, static_cast<int32_t>(charStringsAt));
  top += '\x11';
  putDictInt(top, static_cast<int32_t>(fdArrayAt));
  top += "\x0c\x24";
  putDictInt(top, static_cast<int32_t>(fdSelectAt));
  top += "\x0c\x25";
  putDictInt(top, static_cast<int32_t>(charsetAt));
  top += '\x0f';
  return header + names + index({top}) + strings + globals + glyphs + fdSelect + charset + index(fontDicts) +
         privates;
}

// An INDEX of a CFF2 table: a 32-bit count, then 4-byte offsets.
inline std::string index2(const std::vector<std::string>& items) {
  std::string out;
  box_glyph_font::put32(out, static_cast<uint32_t>(items.size()));
  if (items.empty()) return out;
  return out + index(items).substr(2);
}

// A CFF2 table of the given charstrings (glyph 0 first), one font DICT of
// `subrs` and, for `regions` above 0, a variation store of one variation
// data over that many regions of one axis. `emptyPrivate`: the font DICT's
// Private DICT is empty (size 0), as font tools write it for a font of no
// hint values, and there are no local subroutines.
inline std::string cff2Table(const std::vector<std::string>& charStrings, const std::vector<std::string>& subrs,
                             int regions, bool emptyPrivate = false) {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  const std::string globals = index2({});
  const std::string glyphs = index2(charStrings);
  std::string store;
  if (regions > 0) {
    std::string body;
    put16(body, 1);  // format
    put32(body, 12);  // the region list
    put16(body, 1);
    put32(body, static_cast<uint32_t>(16 + 6 * regions));  // the variation data
    put16(body, 1);
    put16(body, regions);
    for (int r = 0; r < regions; ++r) {
      for (int v : {0, 0x4000, 0x4000}) put16(body, v);
    }
    for (int v : {0, 0, regions}) put16(body, v);
    for (int r = 0; r < regions; ++r) put16(body, r);
    put16(store, static_cast<int>(body.size()));
    store += body;
  }
  std::string privateDict;
  if (!emptyPrivate) {
    putDictInt(privateDict, 6);
    privateDict += '\x13';
  }
  // Top DICT: CharStrings (17), FDArray (12 36) and vstore (24).
  const size_t topSize = 6 + 7 + (regions > 0 ? 6 : 0);
  const size_t charStringsAt = 5 + topSize + globals.size();
  const size_t storeAt = charStringsAt + glyphs.size();
  const size_t fdArrayAt = storeAt + store.size();
  const size_t privateAt = fdArrayAt + 4 + 1 + 8 + 11;
  std::string fontDict;
  putDictInt(fontDict, static_cast<int32_t>(privateDict.size()));
  putDictInt(fontDict, static_cast<int32_t>(privateAt));
  fontDict += '\x12';
  std::string top;
  putDictInt(top, static_cast<int32_t>(charStringsAt));
  top += '\x11';
  putDictInt(top, static_cast<int32_t>(fdArrayAt));
  top += "\x0c\x24";
  if (regions > 0) {
    putDictInt(top, static_cast<int32_t>(storeAt));
    top += '\x18';
  }
  std::string header("\x02\x00\x05", 3);
  put16(header, static_cast<int>(top.size()));
  return header + top + globals + glyphs + store + index2({fontDict}) + privateDict +
         (emptyPrivate ? std::string() : index2(subrs));
}

// A CFF2 font of `letters` (glyph 1 on), `subrs` and `regions`.
inline std::string cff2Font(const std::vector<std::string>& letters, const std::vector<std::string>& subrs,
                            int regions, char32_t firstLetter = 'A', const std::string& family = "Kite CFF Test") {
  const std::vector<std::string> charStrings = withNotdef(letters, "");
  return outlineFont("CFF2", cff2Table(charStrings, subrs, regions), static_cast<int>(charStrings.size()),
                     firstLetter, family);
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

// A chain of `levels` local subroutines, each level calling the next
// `calls` times, down to a leaf that moves and draws nothing: calls^levels
// moves for a letter that calls the first (number -107). CFF2 has no
// return: a subroutine ends with its bytes.
inline std::vector<std::string> callChainSubrs(int levels, int calls, bool cff2 = false) {
  std::vector<std::string> subrs;
  const int bias = 107;
  const std::string end = cff2 ? "" : std::string(1, static_cast<char>(kReturn));
  for (int level = 0; level < levels; ++level) {
    std::string body;
    for (int i = 0; i < calls; ++i) {
      putNumber(body, level + 1 - bias);
      body += static_cast<char>(kCallsubr);
    }
    subrs.push_back(body + end);
  }
  std::string leaf;
  putNumber(leaf, 1);
  putNumber(leaf, 1);
  leaf += static_cast<char>(kRmoveto);
  subrs.push_back(leaf + end);
  return subrs;
}

// A letter that calls local subroutine `number` and ends.
inline std::string callingLetter(int number, bool cff2 = false) {
  std::string letter;
  putNumber(letter, number);
  letter += static_cast<char>(kCallsubr);
  if (!cff2) letter += static_cast<char>(kEndchar);
  return letter;
}

// 26 letters, A to Z, each calling a chain of `levels` local subroutines,
// each level calling the next `calls` times, down to a leaf that moves
// and draws nothing: calls^levels moves for one letter.
inline std::string callChainFont(int levels, int calls, const std::string& family = "Kite CFF Test") {
  return cffFont(std::vector<std::string>(26, callingLetter(-107)), callChainSubrs(levels, calls), 'A', family);
}

// 26 letters whose chain (10 deep, 4 calls a level) only FreeType's
// reading reaches: each sets a stem and its mask, then gives a second
// mask with operands. FreeType leaves those operands and the mask's byte
// where they are, and reads that byte, -107, as the number its next
// operator calls; skipped as a mask, it is no call at all.
inline std::string hintMaskFont() {
  std::string letter;
  for (int v : {10, 20}) putNumber(letter, v);
  letter += static_cast<char>(kHstem);
  letter += static_cast<char>(kHintmask);
  letter += '\x80';
  for (int v : {1, 1}) putNumber(letter, v);
  letter += static_cast<char>(kHintmask);
  putNumber(letter, -107);
  letter += static_cast<char>(kCallsubr);
  letter += static_cast<char>(kEndchar);
  return cffFont(std::vector<std::string>(26, letter), callChainSubrs(10, 4));
}

// 26 letters whose CFF table the table directory gives 64 bytes: FreeType
// reads on past them, to the chain's font whole.
inline std::string shortTableFont() { return withTableLength(callChainFont(10, 4), "CFF ", 64); }

// A CID-keyed font of 26 letters calling local subroutine -107: font DICT
// 0 holds the chain, font DICT 1 a leaf. FDSelect's ranges run from glyph
// 0 to the end in DICT 0, then from the end nowhere, then from glyph 1 to
// the end in DICT 1: FreeType takes the first range that holds a glyph.
inline std::string cidRangesFont() {
  std::string fdSelect("\x03", 1);
  box_glyph_font::put16(fdSelect, 3);
  for (int first : {0, 27, 1}) {
    box_glyph_font::put16(fdSelect, first);
    fdSelect += static_cast<char>(first == 0 ? 0 : 1);
  }
  box_glyph_font::put16(fdSelect, 27);  // the sentinel
  const std::vector<std::string> charStrings =
      withNotdef(std::vector<std::string>(26, callingLetter(-107)), std::string(1, static_cast<char>(kEndchar)));
  return outlineFont("CFF ", cidCffTable(charStrings, {callChainSubrs(10, 4), callChainSubrs(0, 4)}, fdSelect), 27);
}

// 26 letters of a CFF2 table, each calling the chain.
inline std::string cff2ChainFont() {
  return cff2Font(std::vector<std::string>(26, callingLetter(-107, true)), callChainSubrs(10, 4, true), 0);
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
