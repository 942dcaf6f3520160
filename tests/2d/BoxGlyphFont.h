#pragma once
// A TrueType font made in memory for the font tests: one glyph, for 'A', a
// box of the given size in font units, 1,000 units to the em. At font size
// s the box is width * s / 1000 by height * s / 1000 pixels.
#include <cstdint>
#include <map>
#include <string>

namespace box_glyph_font {

inline void put16(std::string& out, int value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

inline void put32(std::string& out, uint32_t value) {
  put16(out, static_cast<int>(value >> 16));
  put16(out, static_cast<int>(value & 0xFFFF));
}

// A TrueType file of the given tables (at most 16), each padded to four
// bytes; `version` 'OTTO' for CFF outlines.
inline std::string sfntFile(const std::map<std::string, std::string>& tables, uint32_t version = 0x10000) {
  const int count = static_cast<int>(tables.size());
  int searchRange = 16;
  int selector = 0;
  while (searchRange * 2 <= count * 16) {
    searchRange *= 2;
    ++selector;
  }
  std::string out;
  put32(out, version);
  for (int v : {count, searchRange, selector, count * 16 - searchRange}) put16(out, v);
  std::string body;
  const uint32_t start = 12 + 16 * static_cast<uint32_t>(count);
  for (const auto& [tag, bytes] : tables) {
    out += tag;
    put32(out, 0);
    put32(out, start + static_cast<uint32_t>(body.size()));
    put32(out, static_cast<uint32_t>(bytes.size()));
    body += bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
  }
  return out + body;
}

// A cmap of one Windows Unicode subtable, `format4` its bytes.
inline std::string cmapTable(const std::string& format4) {
  std::string cmap;
  for (int v : {0, 1, 3, 1}) put16(cmap, v);
  put32(cmap, 12);
  return cmap + format4;
}

// A head of the glyphs' box (0, 0)-(xMax, yMax); `longLoca` 1 for 32-bit
// loca offsets.
inline std::string headTable(int unitsPerEm, int xMax, int yMax, int longLoca) {
  std::string head;
  for (uint32_t v : {0x10000u, 0x10000u, 0u, 0x5F0F3CF5u}) put32(head, v);
  put16(head, 0);
  put16(head, unitsPerEm);
  head += std::string(16, '\0');  // created, modified
  for (int v : {0, 0, xMax, yMax, 0, 8, 2, longLoca, 0}) put16(head, v);
  return head;
}

inline std::string hheaTable(int ascent, int descent, int advanceMax, int xMaxExtent, int metrics) {
  std::string hhea;
  put32(hhea, 0x10000);
  for (int v : {ascent, descent, 0, advanceMax, 0, 0, xMaxExtent, 1, 0, 0, 0, 0, 0, 0, 0, metrics}) put16(hhea, v);
  return hhea;
}

// The font's bytes; width and height at most 32,767 units.
inline std::string boxGlyphFont(int width, int height) {
  const int unitsPerEm = 1000;
  // .notdef is empty; glyph 1 is the box, clockwise from the origin.
  std::string glyph;
  for (int v : {1, 0, 0, width, height, 3, 0}) put16(glyph, v);
  glyph += std::string(4, '\x01');  // on-curve points, long coordinates
  for (int dx : {0, 0, width, 0}) put16(glyph, dx);
  for (int dy : {0, height, 0, -height}) put16(glyph, dy);

  std::string loca;
  for (int offset : {0, 0, static_cast<int>(glyph.size())}) put16(loca, offset / 2);

  // Format 4: 'A' maps to glyph 1, then the closing segment.
  std::string sub;
  const int a = 'A';
  for (int v : {4, 32, 0, 4, 4, 1, 0, a, 0xFFFF, 0, a, 0xFFFF, 1 - a, 1, 0, 0}) put16(sub, v);
  const std::string cmap = cmapTable(sub);
  const std::string head = headTable(unitsPerEm, width, height, 0);
  const std::string hhea = hheaTable(height, 0, width, width, 2);

  std::string hmtx;
  for (int v : {unitsPerEm / 2, 0, width, 0}) put16(hmtx, v);

  std::string maxp;
  put32(maxp, 0x10000);
  for (int v : {2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) put16(maxp, v);

  std::string post;
  for (uint32_t v : {0x30000u, 0u}) put32(post, v);
  put16(post, -100);
  put16(post, 50);
  post += std::string(20, '\0');

  return sfntFile({{"cmap", cmap}, {"glyf", glyph}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
                   {"loca", loca}, {"maxp", maxp}, {"name", std::string("\0\0\0\0\0\x06", 6)}, {"post", post}});
}

}  // namespace box_glyph_font
