#include "2d/CffCharstrings.h"

#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kite {
namespace cff_charstrings_detail {

// Operands a charstring may hold; FreeType fails a glyph past them.
constexpr size_t kMaxOperands = 48;
// Operands a CFF2 DICT may hold, its blends' deltas among them.
constexpr size_t kMaxCff2DictOperands = 513;
// Subroutine calls a charstring may nest: deeper ones are refused, as
// FreeType's own bound is its own.
constexpr int kMaxCallDepth = 10;
// Stem hints a mask may name; FreeType leaves the mask unread past them.
constexpr uint64_t kMaxStems = 96;
// Font DICTs of a CID-keyed font.
constexpr uint32_t kMaxFonts = 256;
// The most bytes a DICT may take here: real ones take a few hundred.
constexpr uint64_t kMaxDictBytes = 64 * 1024;
// A value that is read, but not as FreeType reads it (a blend's sum, a
// real where an integer is wanted): any use of it as a number is refused.
const double kUnknown = std::numeric_limits<double>::quiet_NaN();

// The string id of each code of the standard encoding, which an accented
// glyph's operands name its base and accent by.
uint16_t standardSid(int code) {
  if (code >= 32 && code <= 126) return static_cast<uint16_t>(code - 31);
  static const struct {
    uint8_t code;
    uint8_t sid;
  } kHigh[] = {{161, 96},  {162, 97},  {163, 98},  {164, 99},  {165, 100}, {166, 101}, {167, 102}, {168, 103},
               {169, 104}, {170, 105}, {171, 106}, {172, 107}, {173, 108}, {174, 109}, {175, 110}, {177, 111},
               {178, 112}, {179, 113}, {180, 114}, {182, 115}, {183, 116}, {184, 117}, {185, 118}, {186, 119},
               {187, 120}, {188, 121}, {189, 122}, {191, 123}, {193, 124}, {194, 125}, {195, 126}, {196, 127},
               {197, 128}, {198, 129}, {199, 130}, {200, 131}, {202, 132}, {203, 133}, {205, 134}, {206, 135},
               {207, 136}, {208, 137}, {225, 138}, {227, 139}, {232, 140}, {233, 141}, {234, 142}, {235, 143},
               {241, 144}, {245, 145}, {248, 146}, {249, 147}, {250, 148}, {251, 149}};
  for (const auto& entry : kHigh) {
    if (entry.code == code) return entry.sid;
  }
  return 0;
}

uint32_t bias(uint32_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

uint64_t bigEndian(const unsigned char* p, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | p[i];
  return value;
}

bool isInteger(double v) { return v == std::floor(v); }

}  // namespace cff_charstrings_detail

using namespace cff_charstrings_detail;

// The operands and operators of a DICT, each operator with the operands
// before it; a real reads as unknown. `valid` is false for a DICT of a
// byte no operand or operator begins, one cut short, or one of more
// operands than FreeType's parser holds.
struct CffCharstrings::Dict {
  std::unordered_map<int, std::vector<double>> entries;
  bool valid = true;

  static Dict parse(const std::vector<unsigned char>& bytes, bool cff2) {
    Dict dict;
    std::vector<double> operands;
    size_t at = 0;
    while (at < bytes.size() && dict.valid) {
      const int b0 = bytes[at++];
      if (b0 <= 21 || (cff2 && (b0 == 22 || b0 == 23 || b0 == 24))) {
        int op = b0;
        if (b0 == 12) {
          if (at >= bytes.size()) return invalid();
          op = 1200 + bytes[at++];
        }
        dict.entries[op] = operands;
        operands.clear();
        continue;
      }
      if (operands.size() >= (cff2 ? kMaxCff2DictOperands : kMaxOperands)) return invalid();
      if (b0 == 28 && at + 2 <= bytes.size()) {
        operands.push_back(static_cast<int16_t>(bigEndian(&bytes[at], 2)));
        at += 2;
      } else if (b0 == 29 && at + 4 <= bytes.size()) {
        operands.push_back(static_cast<int32_t>(static_cast<uint32_t>(bigEndian(&bytes[at], 4))));
        at += 4;
      } else if (b0 == 30) {
        bool ended = false;
        while (at < bytes.size() && !ended) {
          const int b = bytes[at++];
          ended = (b & 0x0F) == 0x0F || (b & 0xF0) == 0xF0;
        }
        if (!ended) return invalid();
        operands.push_back(kUnknown);
      } else if (b0 >= 32 && b0 <= 246) {
        operands.push_back(b0 - 139);
      } else if (b0 >= 247 && b0 <= 250 && at < bytes.size()) {
        operands.push_back((b0 - 247) * 256 + bytes[at++] + 108);
      } else if (b0 >= 251 && b0 <= 254 && at < bytes.size()) {
        operands.push_back(-(b0 - 251) * 256 - bytes[at++] - 108);
      } else {
        return invalid();
      }
    }
    return dict;
  }

  static Dict invalid() {
    Dict dict;
    dict.valid = false;
    return dict;
  }

  bool has(int op) const { return entries.count(op) != 0; }

  // The `count` operands of `op`, each a whole number from 0 up, into
  // `out`; false when `op` has other operands. An absent `op` leaves `out`.
  bool get(int op, size_t count, int64_t* out) const {
    auto found = entries.find(op);
    if (found == entries.end()) return true;
    if (found->second.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
      const double v = found->second[i];
      if (!(v >= 0) || !isInteger(v)) return false;
      out[i] = static_cast<int64_t>(v);
    }
    return true;
  }
};

bool CffCharstrings::read(FT_Face face, uint64_t at, size_t size, unsigned char* out) const {
  if (at > _length || size > _length - at) return false;
  if (size == 0) return true;
  if (_inSfnt) {
    FT_ULong length = size;
    return FT_Load_Sfnt_Table(face, _tag, static_cast<FT_Long>(at), out, &length) == 0 && length == size;
  }
  FT_Stream stream = face->stream;
  if (stream->read != nullptr) return stream->read(stream, static_cast<unsigned long>(at), out, size) == size;
  std::memcpy(out, stream->base + at, size);
  return true;
}

bool CffCharstrings::readIndex(FT_Face face, uint64_t at, Index* index) const {
  const int countSize = _cff2 ? 4 : 2;
  unsigned char head[5];
  if (!read(face, at, countSize, head)) return false;
  const uint64_t count = bigEndian(head, countSize);
  if (count == 0) {
    index->count = 0;
    index->offsets = index->data = index->end = at + countSize;
    return true;
  }
  if (count >= UINT32_MAX || !read(face, at, countSize + 1, head)) return false;
  index->count = static_cast<uint32_t>(count);
  index->offSize = head[countSize];
  if (index->offSize < 1 || index->offSize > 4) return false;
  index->offsets = at + countSize + 1;
  const uint64_t arraySize = (count + 1) * index->offSize;
  if (arraySize > _length) return false;
  // FreeType takes element i from offsets i and i + 1 as they stand, or
  // mends offsets out of order in its own way: only offsets in order from
  // 1 read the same both ways.
  std::vector<unsigned char> array(arraySize);
  if (!read(face, index->offsets, array.size(), array.data())) return false;
  uint64_t previous = 1;
  for (uint64_t i = 0; i <= count; ++i) {
    const uint64_t offset = bigEndian(&array[i * index->offSize], index->offSize);
    if (offset < previous || (i == 0 && offset != 1)) return false;
    previous = offset;
  }
  index->data = index->offsets + arraySize - 1;
  index->end = index->data + previous;
  return index->end <= _length;
}

bool CffCharstrings::element(FT_Face face, const Index& index, uint32_t i, uint64_t* start, uint64_t* size) const {
  if (i >= index.count) return false;
  unsigned char bytes[8];
  if (!read(face, index.offsets + static_cast<uint64_t>(i) * index.offSize, 2u * index.offSize, bytes)) return false;
  const uint64_t from = bigEndian(bytes, index.offSize);
  const uint64_t to = bigEndian(bytes + index.offSize, index.offSize);
  if (from < 1 || to < from || index.data + to > index.end) return false;
  *start = index.data + from;
  if (size != nullptr) *size = to - from;
  return true;
}

bool CffCharstrings::readDict(FT_Face face, uint64_t at, uint64_t size, Dict* dict) const {
  if (size > kMaxDictBytes) return false;
  std::vector<unsigned char> bytes(size);
  if (!read(face, at, bytes.size(), bytes.data())) return false;
  *dict = Dict::parse(bytes, _cff2);
  return dict->valid;
}

bool CffCharstrings::readPrivate(FT_Face face, const Dict& font, Font* out) const {
  int64_t place[2] = {0, 0};  // size, offset
  if (!font.get(18, 2, place)) return false;
  // An empty Private DICT (a CFF2 font without hint values) leaves the
  // defaults: no local subroutines, variation data 0.
  if (place[0] == 0) return true;
  Dict dict;
  if (!readDict(face, static_cast<uint64_t>(place[1]), static_cast<uint64_t>(place[0]), &dict)) return false;
  int64_t local = 0;
  int64_t vsindex = 0;
  if (!dict.get(19, 1, &local) || !dict.get(22, 1, &vsindex)) return false;
  if (vsindex > 0 && (!_cff2 || static_cast<uint64_t>(vsindex) >= _regions.size())) return false;
  out->vsindex = static_cast<uint32_t>(vsindex);
  if (local == 0) return true;
  return readIndex(face, static_cast<uint64_t>(place[1] + local), &out->subrs);
}

bool CffCharstrings::readFontDicts(FT_Face face, const Dict& top) {
  int64_t fdArray = 0;
  int64_t fdSelect = 0;
  if (!top.get(1236, 1, &fdArray) || !top.get(1237, 1, &fdSelect) || fdArray == 0) return false;
  Index fonts;
  if (!readIndex(face, static_cast<uint64_t>(fdArray), &fonts) || fonts.count == 0 || fonts.count > kMaxFonts) {
    return false;
  }
  for (uint32_t i = 0; i < fonts.count; ++i) {
    uint64_t start = 0;
    uint64_t size = 0;
    Dict font;
    Font entry;
    if (!element(face, fonts, i, &start, &size) || !readDict(face, start, size, &font) ||
        !readPrivate(face, font, &entry)) {
      return false;
    }
    _fonts.push_back(entry);
  }
  _fontOfGlyph.assign(_charStrings.count, 0);
  // A CFF2 font of one font DICT may go without FDSelect.
  if (fdSelect == 0) return _cff2 && _fonts.size() == 1;
  return readFdSelect(face, static_cast<uint64_t>(fdSelect));
}

bool CffCharstrings::readFdSelect(FT_Face face, uint64_t at) {
  const uint32_t glyphs = _charStrings.count;
  unsigned char form = 0;
  if (!read(face, at, 1, &form)) return false;
  if (form == 0) {
    if (!read(face, at + 1, glyphs, _fontOfGlyph.data())) return false;
    for (uint8_t font : _fontOfGlyph) {
      if (font >= _fonts.size()) return false;
    }
    return true;
  }
  // Ranges of glyphs, each from its first glyph to the next range's, and
  // a sentinel: FreeType takes the first range that holds a glyph, so
  // only ranges in order from glyph 0 to the last read the same.
  if (form != 3 && !(form == 4 && _cff2)) return false;
  const int wide = form == 4 ? 4 : 2;
  unsigned char count[4];
  if (!read(face, at + 1, wide, count)) return false;
  const uint64_t ranges = bigEndian(count, wide);
  const size_t entry = wide + (form == 4 ? 2 : 1);
  if (ranges == 0 || ranges * entry > _length) return false;
  std::vector<unsigned char> table(ranges * entry + wide);
  if (!read(face, at + 1 + wide, table.size(), table.data())) return false;
  if (bigEndian(table.data(), wide) != 0) return false;
  for (uint64_t r = 0; r < ranges; ++r) {
    const unsigned char* p = &table[r * entry];
    const uint64_t first = bigEndian(p, wide);
    const uint64_t next = bigEndian(p + entry, wide);
    const uint64_t font = bigEndian(p + wide, static_cast<int>(entry) - wide);
    if (next <= first || next > glyphs || font >= _fonts.size()) return false;
    std::fill(_fontOfGlyph.begin() + static_cast<long>(first), _fontOfGlyph.begin() + static_cast<long>(next),
              static_cast<uint8_t>(font));
  }
  return bigEndian(&table[ranges * entry], wide) == glyphs;
}

bool CffCharstrings::readVariationStore(FT_Face face, uint64_t at) {
  // A length, then the store: its format, its region list and the offsets
  // of its variation data, all from the store's start.
  const uint64_t store = at + 2;
  unsigned char head[8];
  if (!read(face, store, 8, head) || bigEndian(head, 2) != 1) return false;
  const uint64_t regionList = store + bigEndian(head + 2, 4);
  const uint32_t dataCount = static_cast<uint32_t>(bigEndian(head + 6, 2));
  unsigned char list[4];
  if (!read(face, regionList, 4, list)) return false;
  const uint64_t regionCount = bigEndian(list + 2, 2);
  for (uint32_t i = 0; i < dataCount; ++i) {
    unsigned char offset[4];
    unsigned char data[6];
    if (!read(face, store + 8 + 4 * static_cast<uint64_t>(i), 4, offset)) return false;
    const uint64_t dataAt = store + bigEndian(offset, 4);
    if (!read(face, dataAt, 6, data)) return false;
    const uint16_t regions = static_cast<uint16_t>(bigEndian(data + 4, 2));
    std::vector<unsigned char> indexes(2u * regions);
    if (!read(face, dataAt + 6, indexes.size(), indexes.data())) return false;
    for (uint16_t r = 0; r < regions; ++r) {
      if (bigEndian(&indexes[2u * r], 2) >= regionCount) return false;
    }
    _regions.push_back(regions);
  }
  return true;
}

bool CffCharstrings::readCharset(FT_Face face, const Dict& top) {
  // The charset names glyphs only for accented glyphs' parts; a predefined
  // one other than ISOAdobe (0) is left unread, and accents refused.
  if (!top.get(15, 1, &_charset)) return false;
  if (_charset <= 2) return true;
  const uint32_t glyphs = _charStrings.count;
  unsigned char form = 0;
  if (!read(face, static_cast<uint64_t>(_charset), 1, &form)) return false;
  std::vector<uint16_t> sids(glyphs, 0);
  uint64_t at = static_cast<uint64_t>(_charset) + 1;
  uint32_t glyph = 1;
  unsigned char entry[4];
  while (glyph < glyphs) {
    if (form == 0) {
      if (!read(face, at, 2, entry)) return false;
      sids[glyph++] = static_cast<uint16_t>(bigEndian(entry, 2));
      at += 2;
    } else if (form == 1 || form == 2) {
      const size_t entrySize = form == 1 ? 3 : 4;
      if (!read(face, at, entrySize, entry)) return false;
      const uint32_t first = static_cast<uint32_t>(bigEndian(entry, 2));
      const uint32_t left = static_cast<uint32_t>(bigEndian(entry + 2, static_cast<int>(entrySize) - 2));
      for (uint32_t k = 0; k <= left && glyph < glyphs; ++k) sids[glyph++] = static_cast<uint16_t>(first + k);
      at += entrySize;
    } else {
      return false;
    }
  }
  _sids = std::move(sids);
  return true;
}

long CffCharstrings::glyphOfSid(uint32_t sid) const {
  if (sid == 0 || _cid) return -1;
  if (_charset == 0) return sid < _charStrings.count ? static_cast<long>(sid) : -1;
  for (size_t glyph = 0; glyph < _sids.size(); ++glyph) {
    if (_sids[glyph] == sid) return static_cast<long>(glyph);
  }
  return -1;
}

const CffCharstrings::Font& CffCharstrings::fontOf(uint32_t glyph) const {
  return _fontOfGlyph.empty() ? _fonts[0] : _fonts[_fontOfGlyph[glyph]];
}

bool CffCharstrings::openCff(FT_Face face) {
  // A version 1 header, at least 4 bytes; then the names, the top DICTs
  // (one: a set of fonts is not walked), the strings and the global
  // subroutines.
  unsigned char header[4];
  if (!read(face, 0, 4, header) || header[0] != 1 || header[2] < 4) return false;
  Index names;
  Index topDicts;
  Index strings;
  if (!readIndex(face, header[2], &names) || !readIndex(face, names.end, &topDicts) || topDicts.count != 1 ||
      !readIndex(face, topDicts.end, &strings) || !readIndex(face, strings.end, &_globalSubrs)) {
    return false;
  }
  uint64_t start = 0;
  uint64_t size = 0;
  Dict top;
  if (!element(face, topDicts, 0, &start, &size) || !readDict(face, start, size, &top)) return false;
  int64_t charStrings = 0;
  int64_t type = 2;
  // Type 2 charstrings only, and no synthetic font.
  if (!top.get(17, 1, &charStrings) || !top.get(1206, 1, &type) || type != 2 || top.has(1220) ||
      charStrings == 0 || !readIndex(face, static_cast<uint64_t>(charStrings), &_charStrings)) {
    return false;
  }
  _cid = top.has(1230);  // ROS
  if (_cid) {
    // A bare CID-keyed file is loaded by CID, not by glyph index.
    return _inSfnt && readFontDicts(face, top);
  }
  if (top.has(1236) || top.has(1237)) return false;
  Font font;
  if (!readPrivate(face, top, &font) || !readCharset(face, top)) return false;
  _fonts.push_back(font);
  return true;
}

bool CffCharstrings::openCff2(FT_Face face) {
  // A version 2 header and the top DICT right after it, then the global
  // subroutines.
  unsigned char header[5];
  if (!read(face, 0, 5, header) || header[0] != 2 || header[2] < 5) return false;
  const uint64_t topSize = bigEndian(header + 3, 2);
  Dict top;
  if (!readDict(face, header[2], topSize, &top) || !readIndex(face, header[2] + topSize, &_globalSubrs)) {
    return false;
  }
  int64_t charStrings = 0;
  int64_t store = 0;
  if (!top.get(17, 1, &charStrings) || !top.get(24, 1, &store) || charStrings == 0 ||
      !readIndex(face, static_cast<uint64_t>(charStrings), &_charStrings)) {
    return false;
  }
  if (store != 0 && !readVariationStore(face, static_cast<uint64_t>(store))) return false;
  return readFontDicts(face, top);
}

std::shared_ptr<CffCharstrings> CffCharstrings::open(FT_Face face) {
  if (face == nullptr) return nullptr;
  const char* format = FT_Get_Font_Format(face);
  if (format == nullptr || std::strcmp(format, "CFF") != 0) return nullptr;
  std::shared_ptr<CffCharstrings> cff(new CffCharstrings());
  bool opened = false;
  if (FT_IS_SFNT(face)) {
    FT_ULong cffLength = 0;
    FT_ULong cff2Length = 0;
    const bool hasCff = FT_Load_Sfnt_Table(face, TTAG_CFF, 0, nullptr, &cffLength) == 0;
    const bool hasCff2 = FT_Load_Sfnt_Table(face, TTAG_CFF2, 0, nullptr, &cff2Length) == 0;
    cff->_inSfnt = true;
    // Both tables: which one FreeType takes is its own choice.
    if (hasCff != hasCff2) {
      cff->_cff2 = hasCff2;
      cff->_tag = hasCff2 ? TTAG_CFF2 : TTAG_CFF;
      cff->_length = hasCff2 ? cff2Length : cffLength;
      opened = hasCff2 ? cff->openCff2(face) : cff->openCff(face);
    }
  } else {
    cff->_length = face->stream->size;
    opened = cff->openCff(face);
  }
  cff->_refused = !opened || cff->_charStrings.count != static_cast<uint64_t>(face->num_glyphs) || cff->_fonts.empty();
  return cff;
}

// One glyph's charstring run on a model of FreeType's operand stack.
// Stopped past the limit, or at a form FreeType may read otherwise.
struct CffCharstrings::Walk : CharstringCost {
  Walk(const CffCharstrings& charstrings, FT_Face walkedFace, uint64_t walkLimit)
      : CharstringCost(walkLimit), cff(charstrings), face(walkedFace) {}

  const CffCharstrings& cff;
  FT_Face face;
  std::vector<double> stack;
  // What FreeType's hinting keeps of a glyph: its stems, whether a mask
  // or a path has come (no stem may follow them), whether the width has
  // had its chance (the first operator that clears the stack).
  uint64_t stems = 0;
  bool masked = false;
  bool drawn = false;
  bool widthDone = false;
  // A CFF2 glyph's variation data, and whether a blend has used it.
  uint32_t vsindex = 0;
  bool blended = false;
  int accentDepth = 0;
  // The local subroutines of the glyph run.
  const Index* local = nullptr;
  // Subroutines read in this walk, by index (global ones offset by 2^32).
  std::unordered_map<uint64_t, std::vector<unsigned char>> bodies;

  enum class Flow { RETURN, END };

  Flow refuse() {
    stopped = true;
    return Flow::END;
  }

  // The bytes of element `i` of `index`, at most what `limit` steps read.
  const std::vector<unsigned char>* body(const Index& index, uint32_t i, uint64_t key) {
    auto found = bodies.find(key);
    if (found != bodies.end()) return &found->second;
    uint64_t start = 0;
    uint64_t size = 0;
    if (!cff.element(face, index, i, &start, &size)) return nullptr;
    size = std::min<uint64_t>(size, 5 * (limit + 1) + 2);
    std::vector<unsigned char> bytes(size);
    if (!cff.read(face, start, bytes.size(), bytes.data())) return nullptr;
    return &bodies.emplace(key, std::move(bytes)).first->second;
  }

  double pop() {
    const double value = stack.back();
    stack.pop_back();
    return value;
  }

  // Whether `n` operands fit operator `op` (an escape at 1200 + its
  // byte), a width before them where one may stand.
  bool fits(int op, uint64_t n) {
    const bool widthMayStand = !cff._cff2 && !widthDone;
    widthDone = true;
    switch (op) {
      case 1: case 3: case 18: case 23: case 19: case 20:  // stems and masks
        return n % 2 == 0 || widthMayStand;
      case 21:
        return n == 2 || (n == 3 && widthMayStand);
      case 4: case 22:
        return n == 1 || (n == 2 && widthMayStand);
      case 14:
        return n == 0 || n == 4 || (widthMayStand && (n == 1 || n == 5));
      case 5: return n >= 2 && n % 2 == 0;
      case 6: case 7: return n >= 1;
      case 8: return n >= 6 && n % 6 == 0;
      case 26: case 27: case 30: case 31: return n >= 4 && (n % 4 == 0 || n % 4 == 1);
      case 24: return n >= 8 && n % 6 == 2;
      case 25: return n >= 8 && n % 2 == 0;
      case 1234: return n == 7;
      case 1235: return n == 13;
      case 1236: return n == 9;
      case 1237: return n == 11;
      default: return false;
    }
  }

  // Points that a path operator of `n` operands adds, at most.
  static uint64_t pathPoints(int op, uint64_t n) {
    switch (op) {
      case 4: case 21: case 22: return 1;  // moves
      case 6: case 7: return n;            // one line per operand
      case 26: case 27: case 30: case 31: return (3 * n + 3) / 4;
      case 1234: case 1235: case 1236: case 1237: return 6;  // the flexes: two curves
      default: return n / 2 + 1;  // rlineto, rrcurveto, rcurveline, rlinecurve
    }
  }

  Flow call(const Index& index, bool global, int depth) {
    if (stack.empty()) return refuse();
    const double number = pop();
    // FreeType rounds a number to call by; only whole ones are walked.
    if (std::isnan(number) || !isInteger(number)) return refuse();
    const int64_t i = static_cast<int64_t>(number) + bias(index.count);
    if (depth + 1 > kMaxCallDepth || i < 0 || i >= index.count) return refuse();
    const uint64_t key = (global ? uint64_t{1} << 32 : 0) | static_cast<uint64_t>(i);
    const std::vector<unsigned char>* code = body(index, static_cast<uint32_t>(i), key);
    if (code == nullptr) return refuse();
    return run(*code, depth + 1) == Flow::END ? Flow::END : Flow::RETURN;
  }

  // An accented glyph: its base and its accent run as glyphs of their own.
  // FreeType runs no accented glyph inside another, and finds a CID-keyed
  // font's parts otherwise.
  Flow accent() {
    const double accentCode = pop();
    const double baseCode = pop();
    stack.clear();
    if (accentDepth > 0 || cff._cid) return refuse();
    ++accentDepth;
    for (double code : {baseCode, accentCode}) {
      const long glyph = std::isnan(code) || !isInteger(code) || code < 0 || code > 255
                             ? -1
                             : cff.glyphOfSid(standardSid(static_cast<int>(code)));
      if (glyph < 0) return refuse();
      if (!glyphRun(static_cast<uint32_t>(glyph))) break;
    }
    --accentDepth;
    return Flow::END;
  }

  // Runs `glyph`'s charstring; false once stopped.
  bool glyphRun(uint32_t glyph) {
    const std::vector<unsigned char>* code = body(cff._charStrings, glyph, uint64_t{2} << 32 | glyph);
    if (code == nullptr) {
      refuse();
      return false;
    }
    stack.clear();
    stems = 0;
    masked = drawn = widthDone = blended = false;
    const Font& font = cff.fontOf(glyph);
    vsindex = font.vsindex;
    local = &font.subrs;
    run(*code, 0);
    return !stopped;
  }

  bool push(double value) {
    if (stack.size() >= kMaxOperands) return false;
    stack.push_back(value);
    return true;
  }

  Flow run(const std::vector<unsigned char>& code, int depth) {
    size_t at = 0;
    while (at < code.size()) {
      if (!add(kPointsPerStep)) return Flow::END;
      const int b0 = code[at++];
      if (b0 >= 32 || b0 == 28) {
        const size_t size = b0 == 28 ? 2 : b0 <= 246 ? 0 : b0 <= 254 ? 1 : 4;
        if (at + size > code.size()) return refuse();
        double value = 0;
        if (b0 == 28) value = static_cast<int16_t>(bigEndian(&code[at], 2));
        else if (b0 <= 246) value = b0 - 139;
        else if (b0 <= 250) value = (b0 - 247) * 256 + code[at] + 108;
        else if (b0 <= 254) value = -(b0 - 251) * 256 - code[at] - 108;
        else value = static_cast<int32_t>(static_cast<uint32_t>(bigEndian(&code[at], 4))) / 65536.0;
        at += size;
        if (!push(value)) return refuse();
        continue;
      }
      int op = b0;
      if (b0 == 12) {
        if (at >= code.size()) return refuse();
        op = 1200 + code[at++];
      }
      const uint64_t n = stack.size();
      switch (op) {
        case 1: case 3: case 18: case 23:  // stem hints
          // FreeType takes no stem once a mask is set, and leaves its
          // operands on the stack.
          if (masked || drawn || !fits(op, n)) return refuse();
          stems += n / 2;
          stack.clear();
          break;
        case 19: case 20:  // hintmask, cntrmask: the mask follows
          // Operands after a mask is set: FreeType leaves them, and the
          // mask's bytes, to be read as what follows.
          if ((n > 0 && (masked || drawn)) || !fits(op, n)) return refuse();
          stems += n / 2;
          stack.clear();
          if (stems > kMaxStems) return refuse();
          masked = true;
          at += (stems + 7) / 8;
          if (at > code.size()) return refuse();
          break;
        case 4: case 5: case 6: case 7: case 8: case 21: case 22: case 24: case 25: case 26: case 27: case 30:
        case 31: case 1234: case 1235: case 1236: case 1237:
          if (!fits(op, n)) return refuse();
          drawn = true;
          if (!addPoints(pathPoints(op, n))) return Flow::END;
          stack.clear();
          break;
        case 1200:  // dotsection: nothing
          if (n != 0) return refuse();
          break;
        case 10:
          if (call(*local, false, depth) == Flow::END) return Flow::END;
          break;
        case 29:
          if (call(cff._globalSubrs, true, depth) == Flow::END) return Flow::END;
          break;
        case 11:
          if (cff._cff2 || depth == 0) return refuse();
          return Flow::RETURN;
        case 14:
          if (cff._cff2 || !fits(op, n)) return refuse();
          if (n >= 4) return accent();
          return Flow::END;
        case 15:  // vsindex, before any blend (a CFF table has no variation data)
          if (n != 1 || blended || std::isnan(stack[0]) || !isInteger(stack[0]) || stack[0] < 0 ||
              stack[0] >= cff._regions.size()) {
            return refuse();
          }
          vsindex = static_cast<uint32_t>(stack[0]);
          stack.clear();
          break;
        case 16:
          if (blend() == Flow::END) return Flow::END;
          break;
        default:
          // Arithmetic, storage and reserved operators: not modelled.
          return refuse();
      }
    }
    return Flow::RETURN;
  }

  // A CFF2 blend (a CFF table has no variation data): `count` values, each followed by a delta for each
  // region of the variation data, leave `count` values FreeType sums at
  // the face's coordinates, unknown here.
  Flow blend() {
    if (stack.empty() || vsindex >= cff._regions.size()) return refuse();
    const double count = pop();
    if (std::isnan(count) || !isInteger(count) || count < 0) return refuse();
    const uint64_t values = static_cast<uint64_t>(count);
    const uint64_t operands = values * (uint64_t{cff._regions[vsindex]} + 1);
    if (operands > stack.size()) return refuse();
    const size_t first = stack.size() - operands;
    stack.resize(first + values);
    std::fill(stack.begin() + static_cast<long>(first), stack.end(), kUnknown);
    blended = true;
    return Flow::RETURN;
  }
};

uint64_t CffCharstrings::cost(FT_Face face, uint32_t glyph, uint64_t limit) {
  if (_refused || glyph >= _charStrings.count) return limit + 1;
  std::lock_guard<std::mutex> lock(_mutex);
  auto found = _costs.find(glyph);
  if (found != _costs.end() && (!found->second.stopped || found->second.points > limit)) {
    return std::min(found->second.points, limit + 1);
  }
  Walk walk(*this, face, limit);
  walk.glyphRun(glyph);
  // A walk refused below the limit refuses at any limit.
  const Cost result{walk.stopped ? (walk.cost > limit ? limit + 1 : UINT64_MAX) : walk.cost, walk.stopped};
  _costs[glyph] = result;
  return std::min(result.points, limit + 1);
}

}  // namespace kite
