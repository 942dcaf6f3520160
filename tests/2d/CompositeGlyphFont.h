#pragma once
// A TrueType font made in memory whose letters are composite glyphs:
// 'A' to 'Z' all show glyph 1, which is made of `components` copies of
// glyph 2, each made of as many copies of glyph 3, and so on for `levels`
// levels, down to an empty glyph. Loading a letter walks components^levels
// records and more: 300 and 3 make 27 million, in a file of 5 KB. A cycle
// instead (`cycle`) makes the last composite name glyph 1 again. The name
// table gives `family`, so that a font folder can offer it by name.
#include <cmath>
#include <cstdint>
#include <string>

#include "2d/BoxGlyphFont.h"

namespace composite_glyph_font {

inline std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += '\0';
    out += c;
  }
  return out;
}

// The name table: family (1), style (2) and full name (4), Windows Unicode
// English.
inline std::string nameTable(const std::string& family) {
  using box_glyph_font::put16;
  const std::string names[] = {utf16(family), utf16("Regular"), utf16(family)};
  const int ids[] = {1, 2, 4};
  std::string name;
  for (int v : {0, 3, 6 + 3 * 12}) put16(name, v);
  std::string strings;
  for (int i = 0; i < 3; ++i) {
    for (int v : {3, 1, 0x409, ids[i], static_cast<int>(names[i].size()), static_cast<int>(strings.size())}) {
      put16(name, v);
    }
    strings += names[i];
  }
  return name + strings;
}

inline std::string postTable() {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  std::string post;
  for (uint32_t v : {0x30000u, 0u}) put32(post, v);
  put16(post, -100);
  put16(post, 50);
  return post + std::string(20, '\0');
}

inline std::string compositeGlyphFont(int components, int levels, const std::string& family = "Composite Test",
                                      bool cycle = false) {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  const int glyphCount = levels + 2;  // .notdef, the levels, the empty leaf
  std::string glyf;
  std::string loca;
  put16(loca, 0);
  put16(loca, 0);  // .notdef is empty
  for (int level = 0; level < levels; ++level) {
    const int named = cycle && level + 1 == levels ? 1 : level + 2;
    for (int v : {-1, 0, 0, 100, 100}) put16(glyf, v);
    for (int i = 0; i < components; ++i) {
      // Offsets as bytes (x, y); more components follow but after the last.
      put16(glyf, 0x0002 | (i + 1 < components ? 0x0020 : 0));
      put16(glyf, named);
      glyf += std::string(2, '\0');
    }
    put16(loca, static_cast<int>(glyf.size() / 2));
  }
  put16(loca, static_cast<int>(glyf.size() / 2));  // the empty leaf

  // Format 4: 'A' to 'Z' through the glyph array, all glyph 1.
  std::string sub;
  for (int v : {4, 32 + 26 * 2, 0, 4, 4, 1, 0, int{'Z'}, 0xFFFF, 0, int{'A'}, 0xFFFF, 0, 1, 4, 0}) put16(sub, v);
  for (int i = 0; i < 26; ++i) put16(sub, 1);
  const std::string cmap = box_glyph_font::cmapTable(sub);
  const std::string head = box_glyph_font::headTable(1000, 100, 100, 0);
  const std::string hhea = box_glyph_font::hheaTable(800, -200, 600, 100, glyphCount);
  std::string hmtx;
  for (int i = 0; i < glyphCount; ++i) {
    put16(hmtx, 600);
    put16(hmtx, 0);
  }

  std::string maxp;
  put32(maxp, 0x10000);
  for (int v : {glyphCount, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, components, levels}) put16(maxp, v);

  std::string name = nameTable(family);
  std::string post = postTable();

  return box_glyph_font::sfntFile({{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
                                   {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}, {"name", name},
                                   {"post", post}});
}

// Where the letters of sharedCompositeFont start unless told.
constexpr char32_t kFirstSharedLetter = 0x4E00;

// A font of `letters` letters from `firstLetter` on (within U+FFFF), each glyph a composite of
// `components` copies of one simple glyph of `points` points (a star). The
// letters' glyphs share two copies of one composite record, so the file
// stays small however many letters it has, while every letter makes
// FreeType load components x points. At most 65,533 letters, 16,000 points.
inline std::string sharedCompositeFont(int letters, int components, int points,
                                       const std::string& family = "Shared Composite Test",
                                       char32_t firstLetter = kFirstSharedLetter) {
  using box_glyph_font::put16;
  using box_glyph_font::put32;
  const int glyphCount = letters + 2;  // .notdef, the letters, the outline
  const int outline = letters + 1;
  std::string glyf;
  for (int v : {-1, 0, 0, 800, 800}) put16(glyf, v);
  for (int i = 0; i < components; ++i) {
    // Offsets as bytes (x, y), each copy a little apart.
    put16(glyf, 0x0002 | (i + 1 < components ? 0x0020 : 0));
    put16(glyf, outline);
    glyf += static_cast<char>(i % 16);
    glyf += static_cast<char>(i / 16 % 16);
  }
  const uint32_t simpleAt = static_cast<uint32_t>(glyf.size());
  for (int v : {1, 0, 0, 800, 800, points - 1, 0}) put16(glyf, v);
  glyf += std::string(static_cast<size_t>(points), '\x01');  // on-curve, 16-bit deltas
  int x = 0;
  int y = 0;
  std::string xs;
  std::string ys;
  for (int i = 0; i < points; ++i) {
    // Points on two circles in turn, round the centre.
    const double angle = 6.283185307179586 * i / points;
    const double radius = i % 2 == 0 ? 380 : 200;
    const int px = 400 + static_cast<int>(radius * std::cos(angle));
    const int py = 400 + static_cast<int>(radius * std::sin(angle));
    put16(xs, px - x);
    put16(ys, py - y);
    x = px;
    y = py;
  }
  glyf += xs + ys;
  glyf += std::string((4 - glyf.size() % 4) % 4, '\0');

  const uint32_t record = simpleAt;
  const uint32_t simpleEnd = static_cast<uint32_t>(glyf.size());
  // The composite record twice, then the outline: letters alternate between
  // the two copies. An odd letter spans [0, record); an even one starts at
  // `record` and, its loca entry going back to 0, runs to the table's end
  // (FreeType reads to the end of glyf when an entry is out of order).
  glyf = glyf.substr(0, record) + glyf;
  std::string loca;  // long offsets
  put32(loca, 0);
  for (int i = 1; i <= letters; ++i) put32(loca, i % 2 == 1 ? 0 : record);
  put32(loca, 2 * record);  // the outline
  put32(loca, record + simpleEnd);

  // Format 4: the letters through one segment and its delta, then the
  // closing segment.
  const int first = static_cast<int>(firstLetter);
  const int last = first + letters - 1;
  std::string sub;
  for (int v : {4, 32, 0, 4, 4, 1, 0, last, 0xFFFF, 0, first, 0xFFFF, (1 - first) & 0xFFFF, 1, 0, 0}) put16(sub, v);
  const std::string cmap = box_glyph_font::cmapTable(sub);
  const std::string head = box_glyph_font::headTable(1000, 800, 800, 1);
  const std::string hhea = box_glyph_font::hheaTable(800, -200, 900, 800, glyphCount);
  std::string hmtx;
  for (int i = 0; i < glyphCount; ++i) {
    put16(hmtx, 900);
    put16(hmtx, 0);
  }
  std::string maxp;
  put32(maxp, 0x10000);
  for (int v : {glyphCount, points, 1, components * points, components, 2, 0, 0, 0, 0, 0, 0, components, 1}) {
    put16(maxp, v & 0xFFFF);
  }
  return box_glyph_font::sfntFile({{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
                                   {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}, {"name", nameTable(family)},
                                   {"post", postTable()}});
}

}  // namespace composite_glyph_font
