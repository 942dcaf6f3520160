#pragma once
// A TrueType font made in memory that maps characters above U+FFFF, 1,000
// units to the em, with a kerning table. At size 40 a unit is 0.04 pixels
// and every point lies on a pixel:
//   'A'       a box of 16 x 24 pixels, advance 20
//   U+1F130   a right triangle of 24 x 28 pixels (its slope is smoothed),
//             advance 28
//   U+F130    a box of 8 x 8 pixels, advance 12: the BMP character whose
//             code is U+1F130's cut to 16 bits
//   U+20000   a box of 20 x 20 pixels, advance 24: an ideograph of plane 2
//   space     nothing, advance 10
// Kerning: 'A' then U+1F130 -2 pixels, U+1F130 then 'A' -3 pixels.
// Ascent 32, descent 8: a line of 40 pixels.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "2d/BoxGlyphFont.h"
#include "2d/CompositeGlyphFont.h"

namespace astral_glyph_font {

constexpr char32_t kTriangle = 0x1F130;
constexpr char32_t kCutCode = 0xF130;
constexpr char32_t kIdeograph = 0x20000;

// One closed contour through `points`, clockwise, padded to four bytes.
inline std::string polygonGlyph(const std::vector<std::pair<int, int>>& points) {
  using box_glyph_font::put16;
  int xMax = 0;
  int yMax = 0;
  for (const auto& [x, y] : points) {
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  const int count = static_cast<int>(points.size());
  std::string glyph;
  for (int v : {1, 0, 0, xMax, yMax, count - 1, 0}) put16(glyph, v);
  glyph += std::string(static_cast<size_t>(count), '\x01');  // on-curve points, long coordinates
  int last = 0;
  for (const auto& point : points) {
    put16(glyph, point.first - last);
    last = point.first;
  }
  last = 0;
  for (const auto& point : points) {
    put16(glyph, point.second - last);
    last = point.second;
  }
  return glyph + std::string((4 - glyph.size() % 4) % 4, '\0');
}

inline std::vector<std::pair<int, int>> box(int width, int height) {
  return {{0, 0}, {0, height}, {width, height}, {width, 0}};
}

inline std::string astralGlyphFont() {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  // .notdef, 'A', U+1F130, U+F130, space, U+20000.
  const std::vector<std::string> glyphs = {
      "", polygonGlyph(box(400, 600)), polygonGlyph({{0, 0}, {0, 700}, {600, 0}}), polygonGlyph(box(200, 200)),
      "", polygonGlyph(box(500, 500))};
  const int advances[] = {500, 500, 700, 300, 250, 600};
  const int glyphCount = static_cast<int>(glyphs.size());

  std::string glyf;
  std::string loca;
  for (const std::string& glyph : glyphs) {
    put16(loca, static_cast<int>(glyf.size() / 2));
    glyf += glyph;
  }
  put16(loca, static_cast<int>(glyf.size() / 2));

  // A format 12 subtable (Windows, UCS-4): one group a character, by code.
  const std::pair<uint32_t, int> groups[] = {{0x20, 4}, {'A', 1}, {kCutCode, 3}, {kTriangle, 2}, {kIdeograph, 5}};
  std::string sub;
  put16(sub, 12);
  put16(sub, 0);
  put32(sub, 16 + 12 * static_cast<uint32_t>(std::size(groups)));
  put32(sub, 0);
  put32(sub, static_cast<uint32_t>(std::size(groups)));
  for (const auto& [code, glyph] : groups) {
    put32(sub, code);
    put32(sub, code);
    put32(sub, static_cast<uint32_t>(glyph));
  }
  std::string cmap;
  for (int v : {0, 1, 3, 10}) put16(cmap, v);
  put32(cmap, 12);
  cmap += sub;

  // Version 0, one horizontal format 0 subtable of two pairs, by glyph pair.
  std::string kern;
  for (int v : {0, 1, 0, 14 + 2 * 6, 1, 2, 12, 1, 0}) put16(kern, v);
  for (int v : {1, 2, -50, 2, 1, -75}) put16(kern, v);

  std::string hmtx;
  for (int advance : advances) {
    put16(hmtx, advance);
    put16(hmtx, 0);
  }

  std::string maxp;
  put32(maxp, 0x10000);
  for (int v : {glyphCount, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) put16(maxp, v);

  return box_glyph_font::sfntFile({{"cmap", cmap},
                                   {"glyf", glyf},
                                   {"head", box_glyph_font::headTable(1000, 600, 700, 0)},
                                   {"hhea", box_glyph_font::hheaTable(800, -200, 700, 600, glyphCount)},
                                   {"hmtx", hmtx},
                                   {"kern", kern},
                                   {"loca", loca},
                                   {"maxp", maxp},
                                   {"name", composite_glyph_font::nameTable("Astral Test")},
                                   {"post", composite_glyph_font::postTable()}});
}

}  // namespace astral_glyph_font
