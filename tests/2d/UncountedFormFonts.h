#pragma once
// Fonts of outline forms whose glyphs no walk counts, made in memory for
// the font tests: a Type 42 font (a TrueType font inside PostScript), a
// CID-keyed Type 1 font and a multiple master Type 1 font. FreeType opens
// each as that form and draws its glyphs.
#include <cstdint>
#include <cstdio>
#include <string>

#include "2d/BoxGlyphFont.h"
#include "2d/Type1GlyphFont.h"

namespace uncounted_form_fonts {

// The box font's bytes as a PostScript hex string.
inline std::string hexString(const std::string& bytes) {
  std::string hex = "<";
  char pair[3];
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof(pair), "%02X", c);
    hex += pair;
  }
  return hex + ">\n";
}

// A Type 42 font of one box glyph for 'A': the TrueType font's bytes in
// `sfnts` strings, its offset table and directory first, then 64 bytes a
// string (FreeType takes no string longer than the file has left).
inline std::string type42Font() {
  const std::string sfnt = box_glyph_font::boxGlyphFont(600, 700);
  const size_t directory = 12 + 16 * static_cast<size_t>(static_cast<unsigned char>(sfnt[5]));
  std::string strings = hexString(sfnt.substr(0, directory));
  for (size_t at = directory; at < sfnt.size(); at += 64) strings += hexString(sfnt.substr(at, 64));
  return "%!PS-TrueTypeFont-65536-65536-1\n"
         "11 dict begin\n"
         "/FontName /KiteType42Test def\n"
         "/FontType 42 def\n"
         "/Encoding StandardEncoding def\n"
         "/FontMatrix [1 0 0 1 0 0] def\n"
         "/FontBBox [0 0 1 1] def\n"
         "/PaintType 0 def\n"
         "/CharStrings 2 dict dup begin\n/.notdef 0 def\n/A 1 def\nend readonly def\n"
         "/sfnts [" + strings + "] def\n"
         "FontName currentdict end definefont pop\n";
}

// A CID-keyed Type 1 font of two CIDs, one font dictionary, charstrings
// in the clear (lenIV -1).
inline std::string cidType1Font() {
  using type1_glyph_font::op;
  const std::string notdef = op({0, 500}, type1_glyph_font::kHsbw) + op({}, type1_glyph_font::kEndchar);
  const std::string box = op({0, 900}, type1_glyph_font::kHsbw) + type1_glyph_font::boxOutline() +
                          op({}, type1_glyph_font::kEndchar);
  // The CID map: for CIDs 0, 1 and the end, a font dictionary byte and a
  // 4-byte offset into the binary data; the charstrings after it.
  std::string data;
  const uint32_t first = 3 * 5;
  for (uint32_t offset : {first, first + static_cast<uint32_t>(notdef.size()),
                          first + static_cast<uint32_t>(notdef.size() + box.size())}) {
    data += '\0';
    box_glyph_font::put32(data, offset);
  }
  data += notdef + box;
  return "%!PS-Adobe-3.0 Resource-CIDFont\n"
         "%%DocumentNeededResources: ProcSet (CIDInit)\n"
         "%%IncludeResource: ProcSet (CIDInit)\n"
         "%%BeginResource: CIDFont (KiteCidTest)\n"
         "/CIDInit /ProcSet findresource begin\n"
         "20 dict begin\n"
         "/CIDFontName /KiteCidTest def\n"
         "/CIDFontVersion 1 def\n"
         "/CIDFontType 0 def\n"
         "/CIDSystemInfo 3 dict dup begin\n"
         "/Registry (Adobe) def\n/Ordering (Identity) def\n/Supplement 0 def\n"
         "end def\n"
         "/FontBBox {0 -200 1000 800} def\n"
         "/FontInfo 1 dict dup begin\n/FamilyName (Kite CID Test) def\nend def\n"
         "/CIDMapOffset 0 def\n"
         "/FDBytes 1 def\n"
         "/GDBytes 4 def\n"
         "/CIDCount 2 def\n"
         "/FDArray 1 array\n"
         "dup 0\n"
         "%ADOBeginFontDict\n"
         "14 dict\nbegin\n"
         "/FontName /KiteCidTest-0 def\n"
         "/FontType 1 def\n"
         "/FontMatrix [0.001 0 0 0.001 0 0] def\n"
         "/PaintType 0 def\n"
         "/Private 14 dict dup begin\n"
         "/MinFeature {16 16} def\n"
         "/lenIV -1 def\n"
         "/SubrMapOffset 0 def\n"
         "/SDBytes 4 def\n"
         "/SubrCount 0 def\n"
         "/BlueValues [] def\n"
         "end def\n"
         "currentdict end\n"
         "%ADOEndFontDict\n"
         "put\n"
         "def\n"
         "currentdict end\n"
         "dup /CIDFont defineresource pop\n"
         "end\n"
         "%%EndResource\n"
         "%%BeginData: " + std::to_string(data.size() + 32) + " Binary Bytes\n"
         "(Binary) " + std::to_string(data.size()) + " StartData " + data + "\n%%EndData\n%%EOF\n";
}

// A multiple master Type 1 font of one axis and two masters.
inline std::string multipleMasterType1Font() {
  using namespace type1_glyph_font;
  const std::string fontExtra =
      "/BlendDesignPositions [[0] [1]] def\n"
      "/BlendDesignMap [[[0 0] [1000 1]]] def\n"
      "/BlendAxisTypes [/Weight] def\n"
      "/WeightVector [0.5 0.5] def\n";
  return type1Font(letters(op({0, 900}, kHsbw) + boxOutline() + op({}, kEndchar)), {}, "Kite MM Test", "", fontExtra);
}

}  // namespace uncounted_form_fonts
