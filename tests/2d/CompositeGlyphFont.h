#pragma once
// A TrueType font made in memory whose letters are composite glyphs:
// 'A' to 'Z' all show glyph 1, which is made of `components` copies of
// glyph 2, each made of as many copies of glyph 3, and so on for `levels`
// levels, down to an empty glyph. Loading a letter walks components^levels
// records and more: 300 and 3 make 27 million, in a file of 5 KB. A cycle
// instead (`cycle`) makes the last composite name glyph 1 again. The name
// table gives `family`, so that a font folder can offer it by name.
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
  std::string cmap;
  for (int v : {0, 1, 3, 1}) put16(cmap, v);
  put32(cmap, 12);
  cmap += sub;

  std::string head;
  for (uint32_t v : {0x10000u, 0x10000u, 0u, 0x5F0F3CF5u}) put32(head, v);
  put16(head, 0);
  put16(head, 1000);
  head += std::string(16, '\0');
  for (int v : {0, 0, 100, 100, 0, 8, 2, 0, 0}) put16(head, v);

  std::string hhea;
  put32(hhea, 0x10000);
  for (int v : {800, -200, 0, 600, 0, 0, 100, 1, 0, 0, 0, 0, 0, 0, 0, glyphCount}) put16(hhea, v);
  std::string hmtx;
  for (int i = 0; i < glyphCount; ++i) {
    put16(hmtx, 600);
    put16(hmtx, 0);
  }

  std::string maxp;
  put32(maxp, 0x10000);
  for (int v : {glyphCount, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, components, levels}) put16(maxp, v);

  // Family (1), style (2) and full name (4), Windows Unicode English.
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
  name += strings;

  std::string post;
  for (uint32_t v : {0x30000u, 0u}) put32(post, v);
  put16(post, -100);
  put16(post, 50);
  post += std::string(20, '\0');

  return box_glyph_font::sfntFile({{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
                                   {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}, {"name", name},
                                   {"post", post}});
}

}  // namespace composite_glyph_font
