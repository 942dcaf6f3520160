#include "2d/TrueTypeComposites.h"

#include "2d/CffCharstrings.h"
#include "2d/Type1Charstrings.h"

#include FT_FONT_FORMATS_H

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace kite {
namespace true_type_composites_detail {

// Composite glyph flags that size a component record.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHasScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHasXYScale = 0x0040;
constexpr uint16_t kHasTwoByTwo = 0x0080;

constexpr uint64_t kUnknown = UINT64_MAX;
constexpr uint64_t kInProgress = UINT64_MAX - 1;

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The whole of a table, or empty when the face has none.
std::vector<unsigned char> wholeTable(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<unsigned char> bytes(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length) != 0) return {};
  return bytes;
}

// The most bytes a composite record of kMaxExpandedComponents + 1 direct
// components can take: its header, then at most 16 bytes a component. A
// walk reads no further, whatever the record's loca span.
constexpr size_t kMostCompositeBytes = 10 + (TrueTypeComposites::kMaxExpandedComponents + 1) * 16;

class Walk {
 public:
  Walk(FT_Face face, std::vector<uint32_t> offsets, FT_ULong glyfLength)
      : _face(face),
        _offsets(std::move(offsets)),
        _glyfLength(glyfLength),
        _expanded(_offsets.size() - 1, kUnknown),
        _points(_offsets.size() - 1, 0),
        _copied(_offsets.size() - 1, 0),
        _height(_offsets.size() - 1, 0) {}

  TrueTypeComposites run() {
    for (uint32_t glyph = 0; glyph < _expanded.size() && _result.within(); ++glyph) {
      if (!visit(glyph, 0)) {
        _result.glyph = glyph;
        break;
      }
      if (_expanded[glyph] > _result.mostComponents) _result.mostComponents = _expanded[glyph];
    }
    if (!_result.within()) return _result;
    _result.loadCosts.resize(_expanded.size());
    for (size_t glyph = 0; glyph < _expanded.size(); ++glyph) {
      // Within the bounds: at most 257 records of 65,536 points, and what
      // the loader copies as it grows to hold them.
      const uint64_t cost =
          _points[glyph] + _copied[glyph] + TrueTypeComposites::kPointsPerRecord * (1 + _expanded[glyph]);
      if (cost > TrueTypeComposites::kMaxGlyphCost) {
        _result.verdict = TrueTypeComposites::Verdict::TOO_COSTLY;
        _result.glyph = static_cast<uint32_t>(glyph);
        _result.components = cost;
        _result.loadCosts.clear();
        return _result;
      }
      _result.loadCosts[glyph] = static_cast<uint32_t>(cost);
    }
    return _result;
  }

 private:
  // Where `glyph`'s record lies in glyf, as FreeType finds it; false when
  // FreeType reads none. An entry out of order gives a record that runs to
  // the table's end, and only the last glyph's end may pass the table.
  bool span(uint32_t glyph, uint32_t* start, uint32_t* size) const {
    const uint64_t length = _glyfLength;
    const uint64_t from = _offsets[glyph];
    uint64_t to = _offsets[glyph + 1];
    if (from > length) return false;
    if (to > length) {
      if (glyph + 1 != _expanded.size()) return false;
      to = length;
    }
    *start = static_cast<uint32_t>(from);
    *size = static_cast<uint32_t>(to >= from ? to - from : length - from);
    // Shorter than a glyph header: FreeType fails it.
    return *size >= 10;
  }

  // The glyph indices `glyph` names, one per component, in order, for a
  // composite; the points of its outline for a simple one. Nothing for an
  // empty or unreadable glyph.
  void read(uint32_t glyph, std::vector<uint16_t>* components, uint64_t* points) const {
    uint32_t start = 0;
    uint32_t size = 0;
    if (!span(glyph, &start, &size)) return;
    unsigned char header[12];
    FT_ULong length = size >= sizeof(header) ? sizeof(header) : 10;
    if (FT_Load_Sfnt_Table(_face, TTAG_glyf, start, header, &length) != 0) return;
    const int contours = static_cast<int16_t>(u16(header));
    if (contours > 0) {
      // The last contour's end point, counted from zero.
      unsigned char last[2];
      FT_ULong at = 10 + 2 * static_cast<FT_ULong>(contours - 1);
      if (at + 2 > size) return;
      if (contours == 1) {
        *points = static_cast<uint64_t>(u16(header + 10)) + 1;
        return;
      }
      length = sizeof(last);
      if (FT_Load_Sfnt_Table(_face, TTAG_glyf, start + at, last, &length) != 0) return;
      *points = static_cast<uint64_t>(u16(last)) + 1;
      return;
    }
    if (contours == 0) return;

    std::vector<unsigned char> bytes(size < kMostCompositeBytes ? size : kMostCompositeBytes);
    length = bytes.size();
    if (FT_Load_Sfnt_Table(_face, TTAG_glyf, start, bytes.data(), &length) != 0) return;
    size_t at = 10;
    while (at + 4 <= bytes.size()) {
      const uint16_t flags = u16(&bytes[at]);
      components->push_back(u16(&bytes[at + 2]));
      at += 4 + ((flags & kArgsAreWords) != 0 ? 4 : 2);
      if ((flags & kHasScale) != 0) at += 2;
      else if ((flags & kHasXYScale) != 0) at += 4;
      else if ((flags & kHasTwoByTwo) != 0) at += 8;
      if ((flags & kMoreComponents) == 0) break;
    }
  }

  // Counts `glyph`, reached at `depth` levels below a letter's glyph; false
  // at the first bound passed, its figures in _result.
  bool visit(uint32_t glyph, int depth) {
    if (_expanded[glyph] == kInProgress) return tooDeep(depth);
    if (_expanded[glyph] != kUnknown) {
      return depth + _height[glyph] <= TrueTypeComposites::kMaxDepth || tooDeep(depth + _height[glyph]);
    }
    std::vector<uint16_t> components;
    uint64_t points = 0;
    read(glyph, &components, &points);
    if (components.empty()) {
      _expanded[glyph] = 0;
      _points[glyph] = points;
      return true;
    }
    if (depth >= TrueTypeComposites::kMaxDepth) return tooDeep(depth + 1);
    _expanded[glyph] = kInProgress;
    uint64_t total = 0;
    uint64_t copied = 0;
    int height = 0;
    for (uint16_t component : components) {
      total += 1;
      // A component past the last glyph fails FreeType's load: it is one
      // record and no more.
      if (component < _expanded.size()) {
        if (!visit(component, depth + 1)) return false;
        total += _expanded[component];
        points += _points[component];
        // FreeType's glyph loader grows to exactly what each component
        // adds, so each addition may copy every point it holds by then:
        // a glyph of n components of p points costs about n² p / 2.
        copied += _copied[component] + points;
        if (_height[component] > height) height = _height[component];
      }
      if (total > TrueTypeComposites::kMaxExpandedComponents) {
        _result.verdict = TrueTypeComposites::Verdict::TOO_MANY;
        _result.components = total;
        return false;
      }
    }
    _expanded[glyph] = total;
    _points[glyph] = points;
    _copied[glyph] = copied;
    _height[glyph] = static_cast<uint8_t>(height + 1);
    return true;
  }

  bool tooDeep(int depth) {
    _result.verdict = TrueTypeComposites::Verdict::TOO_DEEP;
    _result.components = static_cast<uint64_t>(depth);
    return false;
  }

  FT_Face _face;
  // Where each glyph starts in `glyf`, and one past the last.
  std::vector<uint32_t> _offsets;
  FT_ULong _glyfLength;
  std::vector<uint64_t> _expanded;
  // Outline points of each glyph counted, over its whole expansion.
  std::vector<uint64_t> _points;
  // The points FreeType's glyph loader copies while it grows to hold each
  // glyph's expansion.
  std::vector<uint64_t> _copied;
  // Levels of composites below each glyph counted.
  std::vector<uint8_t> _height;
  TrueTypeComposites _result;
};

}  // namespace true_type_composites_detail

std::string TrueTypeComposites::why() const {
  switch (verdict) {
    case Verdict::TOO_MANY:
      return "has glyph " + std::to_string(glyph) + " made of more than the budget of " +
             std::to_string(kMaxExpandedComponents) + " components, over every level";
    case Verdict::TOO_DEEP:
      return "has glyph " + std::to_string(glyph) + " whose components nest deeper than the budget of " +
             std::to_string(kMaxDepth) + " levels, or name it again";
    case Verdict::TOO_COSTLY:
      return tooCostly(glyph);
    case Verdict::UNCOUNTED_FORM:
      return "is " + form + ", whose glyphs are not counted";
    case Verdict::WITHIN:
      break;
  }
  return "is within its budgets";
}

std::string TrueTypeComposites::tooCostly(uint32_t glyph) {
  return "has glyph " + std::to_string(glyph) + " that costs more than the budget of " +
         std::to_string(kMaxGlyphCost) + " outline points to load";
}

std::string TrueTypeComposites::uncountedForm(const char* format, bool scalable, bool multipleMaster) {
  if (!scalable) return "";
  const std::string name = format != nullptr ? format : "";
  if (name == "TrueType" || name == "CFF") return "";
  if (name == "Type 1") return multipleMaster ? "a multiple master Type 1 font" : "";
  if (name == "CID Type 1") return "a CID-keyed Type 1 font";
  return name.empty() ? "a font of no known form" : "a " + name + " font";
}

uint64_t TrueTypeComposites::loadCost(FT_Face face, uint32_t glyph) const {
  if (charstrings != nullptr) return kPointsPerRecord + charstrings->cost(face, glyph, kMaxGlyphCost - kPointsPerRecord);
  if (type1Charstrings != nullptr) {
    return kPointsPerRecord + type1Charstrings->cost(face, glyph, kMaxGlyphCost - kPointsPerRecord);
  }
  return glyph < loadCosts.size() ? loadCosts[glyph] : kPointsPerRecord;
}

uint64_t TrueTypeComposites::wholeFaceCost(FT_Face face) const {
  uint64_t sum = 0;
  if (charstrings != nullptr || type1Charstrings != nullptr) {
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) sum += loadCost(face, static_cast<uint32_t>(glyph));
    return sum;
  }
  for (uint32_t cost : loadCosts) sum += cost;
  return sum;
}

TrueTypeComposites TrueTypeComposites::walk(FT_Face face) {
  using namespace true_type_composites_detail;
  if (face == nullptr) return {};
  TrueTypeComposites result;
  result.form = uncountedForm(FT_Get_Font_Format(face), FT_IS_SCALABLE(face), FT_HAS_MULTIPLE_MASTERS(face));
  if (!result.form.empty()) {
    result.verdict = Verdict::UNCOUNTED_FORM;
    return result;
  }
  if (auto charstrings = CffCharstrings::open(face)) {
    result.charstrings = std::move(charstrings);
    return result;
  }
  if (auto type1 = Type1Charstrings::open(face)) {
    result.type1Charstrings = std::move(type1);
    return result;
  }
  if (!FT_IS_SFNT(face)) return {};
  FT_ULong glyfLength = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) != 0 || glyfLength == 0) return {};
  const std::vector<unsigned char> head = wholeTable(face, TTAG_head);
  const std::vector<unsigned char> maxp = wholeTable(face, TTAG_maxp);
  const std::vector<unsigned char> loca = wholeTable(face, TTAG_loca);
  if (head.size() < 54 || maxp.size() < 6) return {};
  const bool longOffsets = u16(&head[50]) != 0;
  // The glyphs loca can place: FreeType reads no further either.
  size_t glyphs = u16(&maxp[4]);
  const size_t entry = longOffsets ? 4 : 2;
  if (loca.size() / entry < glyphs + 1) glyphs = loca.size() / entry > 0 ? loca.size() / entry - 1 : 0;
  if (glyphs == 0) return {};
  std::vector<uint32_t> offsets(glyphs + 1);
  for (size_t i = 0; i <= glyphs; ++i) {
    offsets[i] = longOffsets ? u32(&loca[i * 4]) : static_cast<uint32_t>(u16(&loca[i * 2])) * 2;
  }
  return Walk(face, std::move(offsets), glyfLength).run();
}

}  // namespace kite
