#pragma once
// A TrueType font made in memory of the glyphs a test gives, each mapped
// from one code point (format 12 cmap), 1,000 units to the em, ascent 800,
// descent 200. A glyph is one closed polygon, or none: an empty glyph
// (what a font maps a zero-width space or a byte-order mark to).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "2d/AstralGlyphFont.h"
#include "2d/BoxGlyphFont.h"
#include "2d/CompositeGlyphFont.h"

namespace mapped_glyph_font {

struct Glyph {
  char32_t code = 0;
  // Font units, clockwise; empty for a glyph of no outline.
  std::vector<std::pair<int, int>> polygon;
  int advance = 0;
};

// A box of (x0, y0)-(x1, y1) font units.
inline std::vector<std::pair<int, int>> box(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

inline std::string mappedGlyphFont(std::vector<Glyph> glyphs) {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  // The cmap's groups go by code.
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  const int glyphCount = static_cast<int>(glyphs.size()) + 1;  // .notdef first, empty
  std::string glyf;
  std::string loca;
  std::string hmtx;
  // Each glyph's start, then the end of the last; .notdef is empty.
  put16(loca, 0);
  put16(hmtx, 500);
  put16(hmtx, 0);
  int xMax = 0;
  int yMax = 0;
  for (const Glyph& glyph : glyphs) {
    put16(loca, static_cast<int>(glyf.size() / 2));
    if (!glyph.polygon.empty()) glyf += astral_glyph_font::polygonGlyph(glyph.polygon);
    put16(hmtx, glyph.advance);
    int xMin = 0;
    for (const auto& [x, y] : glyph.polygon) {
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMax = std::max(yMax, y);
    }
    put16(hmtx, xMin);
  }
  put16(loca, static_cast<int>(glyf.size() / 2));

  std::string sub;
  put16(sub, 12);
  put16(sub, 0);
  put32(sub, 16 + 12 * static_cast<uint32_t>(glyphs.size()));
  put32(sub, 0);
  put32(sub, static_cast<uint32_t>(glyphs.size()));
  for (size_t i = 0; i < glyphs.size(); ++i) {
    put32(sub, glyphs[i].code);
    put32(sub, glyphs[i].code);
    put32(sub, static_cast<uint32_t>(i + 1));
  }
  std::string cmap;
  for (int v : {0, 1, 3, 10}) put16(cmap, v);
  put32(cmap, 12);
  cmap += sub;

  std::string maxp;
  put32(maxp, 0x10000);
  for (int v : {glyphCount, 64, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) put16(maxp, v);

  return box_glyph_font::sfntFile({{"cmap", cmap},
                                   {"glyf", glyf},
                                   {"head", box_glyph_font::headTable(1000, xMax, yMax, 0)},
                                   {"hhea", box_glyph_font::hheaTable(800, -200, 1000, xMax, glyphCount)},
                                   {"hmtx", hmtx},
                                   {"loca", loca},
                                   {"maxp", maxp},
                                   {"name", composite_glyph_font::nameTable("Mapped Test")},
                                   {"post", composite_glyph_font::postTable()}});
}

}  // namespace mapped_glyph_font
