#pragma once
// What loading one glyph of a TrueType face makes FreeType walk.
//
// A composite glyph names other glyphs, each of which may be composite in
// turn; FreeType keeps a record for every component of the whole expansion
// while it loads the glyph, and bounds only how deep they nest and how many
// points the outline gets. 6 KB whose glyphs name 300 glyphs of 300 glyphs
// of 300 empty glyphs make 27 million records (1.3 GB, 1.7 s) for one
// letter. The face's `glyf` table is walked here once, before any glyph is
// loaded, counting each glyph's expanded components and outline points
// (memoised per glyph, so the walk is linear in the table), so that such a
// face is refused before FreeType does the work, and so that what each
// glyph will cost to load is known before it loads: the letters of a text
// draw it from their load together (LoadAllowance::Kind::GLYPH_POINTS).
// A CFF face's glyphs are charstring programs, walked one glyph at a time
// the first time each is asked for (CffCharstrings), as are a Type 1
// face's (Type1Charstrings). A face of another outline form, whose glyphs
// nothing here counts, is refused whole; bitmap faces cost one record a
// glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kite {

class CffCharstrings;
class Type1Charstrings;

struct TrueTypeComposites {
  // Components one glyph may expand to, over every level of its nesting.
  // Real composite glyphs have a handful (the most among the installed
  // DejaVu and WenQuanYi faces is 10); past this a face is refused whole.
  static constexpr uint64_t kMaxExpandedComponents = 256;
  // Levels composite glyphs may nest (real fonts use two or three); a walk
  // deeper than this, or round a cycle, refuses the face.
  static constexpr int kMaxDepth = 16;
  // What FreeType spends on reading one glyph record (the glyph itself and
  // each component), in outline points: glyphs of 255 components of 4
  // points loaded and drew in 120 microseconds at 20 pixels, about 3
  // points' time a record beside their 1,020 points (64 ns a point, from
  // glyphs of 4,000 points).
  static constexpr uint64_t kPointsPerRecord = 4;
  // What loading one glyph may cost (loadCost), in outline points: four
  // times the most points a TrueType glyph's outline can have. The largest
  // glyph of the installed DejaVu and WenQuanYi faces costs under 3,000; a
  // glyph past this refuses its face, before any of its letters loads (a
  // letter of 255 components of a 120-point outline costs 3.9 million, and
  // two of them took 1.7 s in the fuzzing build).
  static constexpr uint64_t kMaxGlyphCost = uint64_t{1} << 18;

  enum class Verdict {
    WITHIN,
    // `glyph` expands to more than kMaxExpandedComponents.
    TOO_MANY,
    // `glyph` nests composites deeper than kMaxDepth, or names itself
    // through its components.
    TOO_DEEP,
    // `glyph` costs more than kMaxGlyphCost to load.
    TOO_COSTLY,
    // The face's outlines are of a form whose glyphs are not counted.
    UNCOUNTED_FORM,
  };

  Verdict verdict = Verdict::WITHIN;
  // The first glyph past a bound, and what it was found to expand to (at
  // least kMaxExpandedComponents + 1 for TOO_MANY).
  uint32_t glyph = 0;
  uint64_t components = 0;
  // The most components any glyph expands to, within the bounds.
  uint64_t mostComponents = 0;
  // The form of an UNCOUNTED_FORM face ("a PFR font").
  std::string form;

  bool within() const { return verdict == Verdict::WITHIN; }
  // What the face does past its bound, to follow "it" in a refusal line.
  std::string why() const;

  // What loading `glyph` costs, in outline points: the points of its whole
  // expanded outline, the points FreeType's glyph loader copies as it grows
  // by each component (n components of p points copy about n² p / 2), and
  // kPointsPerRecord for it and for each of its components. A glyph the
  // walk did not reach costs one record. A CFF glyph costs a record and
  // what its charstring runs (CffCharstrings::cost), walked on `face` (any
  // face of the walked file) the first time it is asked for; past
  // kMaxGlyphCost it costs kMaxGlyphCost + 1, and refuses the face
  // (tooCostly).
  uint64_t loadCost(FT_Face face, uint32_t glyph) const;
  // The sum of loadCost over every glyph of the face: what drawing its
  // whole character set costs.
  uint64_t wholeFaceCost(FT_Face face) const;

  // What a face whose `glyph` costs more than kMaxGlyphCost does, to follow
  // "it" in a refusal line.
  static std::string tooCostly(uint32_t glyph);

  // The form of an outline face of FreeType's `format` whose glyphs no walk
  // here counts, or empty: one neither TrueType, CFF nor single-master
  // Type 1. A bitmap face has no outline program.
  static std::string uncountedForm(const char* format, bool scalable, bool multipleMaster);

  // Walks every glyph of `face`. A table too short for what it claims is
  // left to FreeType, which fails the glyphs it cannot read.
  static TrueTypeComposites walk(FT_Face face);

  // loadCost of each glyph, when the face is within its bounds.
  std::vector<uint32_t> loadCosts;
  // A CFF face's charstrings.
  std::shared_ptr<CffCharstrings> charstrings;
  // A Type 1 face's.
  std::shared_ptr<Type1Charstrings> type1Charstrings;
};

}  // namespace kite
