#pragma once
// What loading one glyph of a CFF face (an OpenType 'CFF ' or 'CFF2' table,
// or a bare CFF file) makes FreeType run.
//
// A CFF glyph is a charstring program that FreeType interprets whole, with
// its calls to local and global subroutines: 1.2 KB whose letters call a
// chain of subroutines 10 deep, each level calling the next 4 times, make a
// million operators for one letter (0.5 s of CPU). And the outline points a
// charstring draws are nowhere declared. So a glyph's charstring is run
// here, calls expanded, on a model of FreeType's operand stack that reads
// no outline, counting the operands and operators it executes and the
// points its path operators add, and stopping once the count passes what
// the caller allows; each glyph is walked the first time its cost is asked
// for, and remembered.
//
// The count holds only while this reading and FreeType's agree on what
// runs, so the walk refuses (every glyph of the face, or the one glyph,
// costs more than any limit) wherever they may part: a table or an index
// reaching past the table's length, an offset this reading cannot take
// exactly, font dictionaries chosen out of order or past their count, a
// subroutine number out of range, operands where FreeType would leave them
// on the stack (a hint mask or stem after the mask is set), an operator or
// an operand count it does not model, and any form it does not walk.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "2d/CharstringCost.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kite {

class CffCharstrings {
 public:
  // What FreeType spends on one operand or operator of a charstring, in
  // outline points: a letter of a million calls to a 3-operand subroutine
  // ran 0.5 s, about 70 ns a step, one point's time (64 ns).
  static constexpr uint64_t kPointsPerStep = 1;
  // What a glyph's outline costs beyond its points as it grows.
  static constexpr uint64_t kPointsPerGrowth = CharstringCost::kPointsPerGrowth;

  // The charstrings of `face`, or null when it has no CFF outlines. A face
  // whose table this reading cannot follow as FreeType would is kept
  // refused: each of its glyphs costs more than any limit. What is kept is
  // where things lie: the bytes are read again from any face of the same
  // file, given to cost().
  static std::shared_ptr<CffCharstrings> open(FT_Face face);

  // What loading `glyph` costs, in outline points: the steps its
  // charstring runs, calls expanded, at kPointsPerStep, the points its path
  // operators add (at most one for each operand) and what the outline's
  // growth costs (kPointsPerGrowth). Past `limit` the walk stops
  // and answers limit + 1, as it does for a glyph of a refused face and a
  // charstring it refuses.
  uint64_t cost(FT_Face face, uint32_t glyph, uint64_t limit);

 private:
  struct Index {
    uint64_t offsets = 0;  // where the offset array starts
    uint32_t count = 0;
    uint8_t offSize = 0;
    uint64_t data = 0;  // where element 0 starts, less one
    uint64_t end = 0;   // one past the last element
  };
  // What a font DICT gives a glyph: its local subroutines and, in a CFF2
  // table, the variation data its blends start from.
  struct Font {
    Index subrs;
    uint32_t vsindex = 0;
  };
  struct Dict;
  struct Walk;

  CffCharstrings() = default;
  // Reads `size` bytes at `at` of the CFF data of `face`; false past the
  // table's length.
  bool read(FT_Face face, uint64_t at, size_t size, unsigned char* out) const;
  // An INDEX whose offsets all run in order within the table; a CFF2 INDEX
  // counts in 32 bits.
  bool readIndex(FT_Face face, uint64_t at, Index* index) const;
  // Where element `i` of `index` lies; false past its count or its bytes.
  bool element(FT_Face face, const Index& index, uint32_t i, uint64_t* start, uint64_t* size) const;
  bool readDict(FT_Face face, uint64_t at, uint64_t size, Dict* dict) const;
  // The font DICT's private DICT given by its Private operands.
  bool readPrivate(FT_Face face, const Dict& font, Font* out) const;
  bool readFontDicts(FT_Face face, const Dict& top);
  bool readFdSelect(FT_Face face, uint64_t at);
  bool readVariationStore(FT_Face face, uint64_t at);
  bool readCharset(FT_Face face, const Dict& top);
  bool openCff(FT_Face face);
  bool openCff2(FT_Face face);
  // The glyph of string id `sid` in the charset, for an accented glyph's
  // parts; -1 when none.
  long glyphOfSid(uint32_t sid) const;
  const Font& fontOf(uint32_t glyph) const;

  // In an sfnt's table `_tag`, or the face's whole file.
  bool _inSfnt = false;
  FT_ULong _tag = 0;
  uint64_t _length = 0;
  // A table this reading does not follow as FreeType would.
  bool _refused = false;
  bool _cff2 = false;
  Index _charStrings;
  Index _globalSubrs;
  // The font DICTs of a CID-keyed or CFF2 font, and each glyph's; one for
  // any other.
  std::vector<Font> _fonts;
  std::vector<uint8_t> _fontOfGlyph;
  bool _cid = false;
  // Regions of each variation data of a CFF2 table, which size a blend.
  std::vector<uint16_t> _regions;
  // The string id of each glyph (the charset), for accented glyphs; the
  // predefined charset when `_charset` is 0.
  std::vector<uint16_t> _sids;
  int64_t _charset = 0;

  std::mutex _mutex;
  // Each glyph walked, at its cost, and whether the walk stopped there.
  struct Cost {
    uint64_t points = 0;
    bool stopped = false;
  };
  std::unordered_map<uint32_t, Cost> _costs;
};

}  // namespace kite
