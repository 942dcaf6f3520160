#pragma once
// What loading one glyph of a Type 1 face (PFA or PFB) makes FreeType run.
//
// A Type 1 glyph is a charstring program that FreeType interprets whole,
// with its calls to the font's subroutines: a letter calling a chain of
// them 10 deep, each level calling the next 4 times, runs a million moves
// (0.54 s of CPU). The charstrings are taken as FreeType parsed and
// decrypted them (FT_Get_PS_Font_Value hands out the very bytes its
// interpreter runs, and finds a subroutine by number as it does), and run
// here on a model of its operand stack, calls expanded, counting in
// CffCharstrings' units: each operand and operator a step, the points path
// operators add, the outline's growth. Wherever the model cannot tell what
// FreeType will run, the glyph is refused (it costs past any limit): a
// subroutine number that is not a plain integer or that the font lacks,
// an operator or other subroutine it does not know, a pop of no result,
// an accented glyph within one, in a subroutine or of other than its five
// operands, calls nested past FreeType's depth, a charstring FreeType
// does not hand out, a program that ends mid-token or runs off its end,
// and a return from the glyph itself.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class Type1Charstrings {
 public:
  // The charstrings of `face`, or null when it is not a single-master
  // Type 1 face.
  static std::shared_ptr<Type1Charstrings> open(FT_Face face);

  // What loading `glyph` costs, in outline points, as
  // CffCharstrings::cost counts it. Past `limit` the walk stops and
  // answers limit + 1, as it does for a glyph whose run it cannot tell.
  uint64_t cost(FT_Face face, uint32_t glyph, uint64_t limit);

 private:
  struct Walk;

  Type1Charstrings() = default;
  // The bytes FreeType runs for subroutine `number` (a negative one is
  // none), or glyph `glyph`; null or false when it holds none.
  const std::vector<unsigned char>* subr(FT_Face face, int64_t number);
  static bool charstring(FT_Face face, uint32_t glyph, std::vector<unsigned char>* out);
  // The glyph an accented glyph's part names by its standard-encoding
  // code, as FreeType finds it: the first of that name; -1 when none.
  long glyphOfCode(FT_Face face, int64_t code);

  uint32_t _glyphs = 0;

  std::mutex _mutex;
  // Subroutines read, by number.
  std::unordered_map<int64_t, std::vector<unsigned char>> _subrs;
  // The first glyph of each name, read at the first accented glyph.
  std::unordered_map<std::string, uint32_t> _glyphOfName;
  bool _namesRead = false;
  // Each glyph walked, at its cost, and whether the walk stopped there.
  struct Cost {
    uint64_t points = 0;
    bool stopped = false;
  };
  std::unordered_map<uint32_t, Cost> _costs;
};

}  // namespace kite
