#pragma once
// Fonts of outline forms whose glyphs no walk counts, made in memory for
// the font tests: a CID-keyed Type 1 font and a multiple master Type 1
// font. FreeType opens each as that form and draws its glyphs.
#include <cstdint>
#include <string>

#include "2d/BoxGlyphFont.h"
#include "2d/Type1GlyphFont.h"

namespace uncounted_form_fonts {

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
