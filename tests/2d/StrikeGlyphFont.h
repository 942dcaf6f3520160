#pragma once
// A bitmap font made in memory for the font tests: no outlines, one strike
// of glyphs whose pixels the test gives as levels of the strike's bit depth
// (1, 2, 4 or 8), rows top first, written byte-aligned (image format 1), so
// that a row of 5 pixels at 2 bits takes two bytes. `flaw` breaks the strike
// table as a damaged file does.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "2d/BoxGlyphFont.h"

namespace strike_glyph_font {

struct Glyph {
  char16_t code = 0;
  int width = 0;
  int height = 0;
  // Pixel levels, width x height of them, each below 2^bitDepth.
  std::vector<int> levels;
};

enum class Flaw {
  NONE,
  // Every strike's ppem is 0.
  PPEM_ZERO,
  // The strike claims a depth other than its pixels' (`claimedDepth`).
  CLAIMED_DEPTH,
  // The table claims 2^31 - 1 strikes.
  HUGE_STRIKE_COUNT,
  // The strike's subtable array starts past the table's end.
  ARRAY_PAST_TABLE,
  // The file ends inside the glyphs' bitmap data.
  CUT_IN_BITMAP_DATA,
  // No strike table at all: neither outlines nor strikes.
  NO_STRIKES,
};

enum class Form {
  // Grey or 1-bit strikes (EBLC, EBDT).
  GREY,
  // Colour strikes (CBLC, CBDT) of 32 bits a pixel, each pixel's level
  // written as premultiplied white of that alpha.
  COLOUR,
};

struct Strikes {
  int ppem = 12;
  int bitDepth = 1;
  std::vector<Glyph> glyphs;
  Flaw flaw = Flaw::NONE;
  int claimedDepth = 0;
  Form form = Form::GREY;
};

constexpr int kAscent = 10;

// One glyph's rows, each padded to a whole byte.
inline std::string glyphImage(const Glyph& glyph, int bitDepth) {
  std::string out;
  // Small metrics: height, width, bearing x, bearing y, advance.
  for (int v : {glyph.height, glyph.width, 0, kAscent, glyph.width + 1}) out += static_cast<char>(v);
  for (int row = 0; row < glyph.height; ++row) {
    std::vector<unsigned char> bytes(static_cast<size_t>((glyph.width * bitDepth + 7) / 8), 0);
    for (int x = 0; x < glyph.width; ++x) {
      const int bit = x * bitDepth;
      const int level = glyph.levels[static_cast<size_t>(row * glyph.width + x)];
      if (bitDepth == 32) {
        for (int channel = 0; channel < 4; ++channel) bytes[static_cast<size_t>(bit / 8 + channel)] = level;
        continue;
      }
      bytes[static_cast<size_t>(bit / 8)] |= static_cast<unsigned char>(level << (8 - bitDepth - bit % 8));
    }
    out.append(bytes.begin(), bytes.end());
  }
  return out;
}

inline std::string strikeFont(const Strikes& strikes) {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  const int glyphCount = static_cast<int>(strikes.glyphs.size()) + 1;  // .notdef first, with no image
  // EBDT: the header, then each glyph's image.
  std::string ebdt;
  const bool colour = strikes.form == Form::COLOUR;
  put32(ebdt, colour ? 0x30000 : 0x20000);
  std::vector<uint32_t> offsets{0, 0};  // from the image data's start: .notdef is empty
  std::string images;
  for (const Glyph& glyph : strikes.glyphs) {
    images += glyphImage(glyph, strikes.bitDepth);
    offsets.push_back(static_cast<uint32_t>(images.size()));
  }
  ebdt += images;

  // EBLC: one strike of one index subtable (format 1) over glyphs 1 .. n.
  const uint32_t arrayOffset = 8 + 48;
  std::string subtable;
  put16(subtable, 1);
  put16(subtable, 1);
  put32(subtable, 4);  // image data after EBDT's header
  for (size_t i = 1; i < offsets.size(); ++i) put32(subtable, offsets[i]);
  std::string array;
  put16(array, 1);
  put16(array, glyphCount - 1);
  put32(array, 8);
  const std::string indexTables = array + subtable;

  std::string eblc;
  put32(eblc, colour ? 0x30000 : 0x20000);
  put32(eblc, strikes.flaw == Flaw::HUGE_STRIKE_COUNT ? 0x7FFFFFFFu : 1u);
  put32(eblc, strikes.flaw == Flaw::ARRAY_PAST_TABLE ? 0x10000u : arrayOffset);
  put32(eblc, static_cast<uint32_t>(indexTables.size()));
  put32(eblc, 1);
  put32(eblc, 0);
  // Horizontal line metrics: ascender, descender, widest, slope 1/0, ...
  for (int v : {kAscent, -2, 16, 1, 0, 0, 0, 0, 0, 0, 0, 0}) eblc += static_cast<char>(v);
  eblc += std::string(12, '\0');  // vertical line metrics
  put16(eblc, 1);
  put16(eblc, glyphCount - 1);
  const int ppem = strikes.flaw == Flaw::PPEM_ZERO ? 0 : strikes.ppem;
  const int depth = strikes.flaw == Flaw::CLAIMED_DEPTH ? strikes.claimedDepth : strikes.bitDepth;
  for (int v : {ppem, ppem, depth, 1}) eblc += static_cast<char>(v);
  eblc += indexTables;

  // cmap format 4, one segment per glyph, then the closing one.
  std::string sub;
  const int segments = glyphCount;
  put16(sub, 4);
  put16(sub, 16 + 8 * segments);
  put16(sub, 0);
  int searchRange = 2;
  int selector = 0;
  while (searchRange * 2 <= segments * 2) {
    searchRange *= 2;
    ++selector;
  }
  for (int v : {segments * 2, searchRange, selector, segments * 2 - searchRange}) put16(sub, v);
  for (const Glyph& glyph : strikes.glyphs) put16(sub, glyph.code);
  put16(sub, 0xFFFF);
  put16(sub, 0);
  for (const Glyph& glyph : strikes.glyphs) put16(sub, glyph.code);
  put16(sub, 0xFFFF);
  for (int i = 0; i < segments - 1; ++i) put16(sub, (i + 1 - strikes.glyphs[static_cast<size_t>(i)].code) & 0xFFFF);
  put16(sub, 1);
  for (int i = 0; i < segments; ++i) put16(sub, 0);

  std::string hmtx;
  for (int i = 0; i < glyphCount; ++i) {
    put16(hmtx, 8);
    put16(hmtx, 0);
  }
  std::string maxp;
  put32(maxp, 0x5000);
  put16(maxp, glyphCount);

  std::map<std::string, std::string> tables{
      {"cmap", box_glyph_font::cmapTable(sub)}, {"head", box_glyph_font::headTable(1024, 16, kAscent, 0)},
      {"hhea", box_glyph_font::hheaTable(kAscent, -2, 16, 16, glyphCount)}, {"hmtx", hmtx}, {"maxp", maxp}};
  if (strikes.flaw != Flaw::NO_STRIKES) {
    tables[colour ? "CBDT" : "EBDT"] = ebdt;
    tables[colour ? "CBLC" : "EBLC"] = eblc;
  }
  std::string file = box_glyph_font::sfntFile(tables);
  if (strikes.flaw == Flaw::CUT_IN_BITMAP_DATA) {
    // EBDT, the first record, moves to the file's end, which then cuts its
    // first glyph's image in half.
    const size_t record = 12 + 8;
    const uint32_t moved = static_cast<uint32_t>(file.size());
    file += ebdt;
    for (int i = 0; i < 4; ++i) file[record + i] = static_cast<char>(moved >> (24 - 8 * i));
    file.resize(moved + 4 + (offsets[2] + 1) / 2);
  }
  return file;
}

// A bitmap font in the X11 text form (BDF) of one 8-pixel 'A', its letters
// coded in the charset `registry`-`encoding` (ISO10646-1 is Unicode).
inline std::string bdfFont(const std::string& registry, const std::string& encoding) {
  return "STARTFONT 2.1\n"
         "FONT -kite-strike-medium-r-normal--8-80-75-75-c-60-" + registry + "-" + encoding + "\n"
         "SIZE 8 75 75\n"
         "FONTBOUNDINGBOX 5 8 0 -1\n"
         "STARTPROPERTIES 4\n"
         "CHARSET_REGISTRY \"" + registry + "\"\n"
         "CHARSET_ENCODING \"" + encoding + "\"\n"
         "FONT_ASCENT 7\n"
         "FONT_DESCENT 1\n"
         "ENDPROPERTIES\n"
         "CHARS 1\n"
         "STARTCHAR A\n"
         "ENCODING 65\n"
         "SWIDTH 750 0\n"
         "DWIDTH 6 0\n"
         "BBX 5 8 0 -1\n"
         "BITMAP\n"
         "20\n50\n88\n88\nF8\n88\n88\n00\n"
         "ENDCHAR\n"
         "ENDFONT\n";
}

}  // namespace strike_glyph_font
