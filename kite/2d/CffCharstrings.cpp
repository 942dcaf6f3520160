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

// Operands FreeType's charstring interpreter holds; more are dropped.
constexpr size_t kMaxOperands = 48;
// Subroutine calls FreeType nests before it fails the glyph.
constexpr int kMaxCallDepth = 16;
// The most bytes a DICT may take here: real ones take a few hundred.
constexpr uint64_t kMaxDictBytes = 64 * 1024;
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

// The operands and operators of a DICT, each operator with the operands
// before it; reals read as zero (no offset is one).
struct Dict {
  std::unordered_map<int, std::vector<double>> entries;

  static Dict parse(const std::vector<unsigned char>& bytes) {
    Dict dict;
    std::vector<double> operands;
    size_t at = 0;
    while (at < bytes.size()) {
      const int b0 = bytes[at++];
      if (b0 <= 21) {
        int op = b0;
        if (b0 == 12) {
          if (at >= bytes.size()) break;
          op = 1200 + bytes[at++];
        }
        dict.entries[op] = operands;
        operands.clear();
      } else if (b0 == 28 && at + 2 <= bytes.size()) {
        operands.push_back(static_cast<int16_t>(bytes[at] << 8 | bytes[at + 1]));
        at += 2;
      } else if (b0 == 29 && at + 4 <= bytes.size()) {
        operands.push_back(static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                                                bytes[at + 2] << 8 | bytes[at + 3]));
        at += 4;
      } else if (b0 == 30) {
        while (at < bytes.size() && (bytes[at++] & 0x0F) != 0x0F && (bytes[at - 1] & 0xF0) != 0xF0) {
        }
        operands.push_back(0);
      } else if (b0 >= 32 && b0 <= 246) {
        operands.push_back(b0 - 139);
      } else if (b0 >= 247 && b0 <= 250 && at < bytes.size()) {
        operands.push_back((b0 - 247) * 256 + bytes[at++] + 108);
      } else if (b0 >= 251 && b0 <= 254 && at < bytes.size()) {
        operands.push_back(-(b0 - 251) * 256 - bytes[at++] - 108);
      } else {
        break;
      }
    }
    return dict;
  }

  // Operand `i` of `op` as an offset or size; -1 when absent or negative.
  int64_t offset(int op, size_t i) const {
    auto found = entries.find(op);
    if (found == entries.end() || found->second.size() <= i || !(found->second[i] >= 0)) return -1;
    return static_cast<int64_t>(found->second[i]);
  }
};

}  // namespace cff_charstrings_detail

using namespace cff_charstrings_detail;

bool CffCharstrings::read(FT_Face face, uint64_t at, size_t size, unsigned char* out) const {
  if (at > _length || size > _length - at) return false;
  if (size == 0) return true;
  if (_inSfnt) {
    FT_ULong length = size;
    return FT_Load_Sfnt_Table(face, TTAG_CFF, static_cast<FT_Long>(at), out, &length) == 0 && length == size;
  }
  FT_Stream stream = face->stream;
  if (stream->read != nullptr) return stream->read(stream, static_cast<unsigned long>(at), out, size) == size;
  std::memcpy(out, stream->base + at, size);
  return true;
}

bool CffCharstrings::readIndex(FT_Face face, uint64_t at, Index* index) const {
  unsigned char head[3];
  if (!read(face, at, 2, head)) return false;
  index->count = static_cast<uint32_t>(head[0] << 8 | head[1]);
  if (index->count == 0) {
    index->offsets = index->data = index->end = at + 2;
    return true;
  }
  if (!read(face, at, 3, head)) return false;
  index->offSize = head[2];
  if (index->offSize < 1 || index->offSize > 4) return false;
  index->offsets = at + 3;
  index->data = index->offsets + static_cast<uint64_t>(index->count + 1) * index->offSize - 1;
  unsigned char bytes[4];
  if (!read(face, index->offsets + static_cast<uint64_t>(index->count) * index->offSize, index->offSize, bytes)) {
    return false;
  }
  uint64_t endOffset = 0;
  for (int i = 0; i < index->offSize; ++i) endOffset = endOffset << 8 | bytes[i];
  index->end = index->data + endOffset;
  return index->end <= _length;
}

bool CffCharstrings::element(FT_Face face, const Index& index, uint32_t i, uint64_t* start, uint64_t* size) const {
  if (i >= index.count) return false;
  unsigned char bytes[8];
  if (!read(face, index.offsets + static_cast<uint64_t>(i) * index.offSize, 2u * index.offSize, bytes)) return false;
  uint64_t from = 0;
  uint64_t to = 0;
  for (int k = 0; k < index.offSize; ++k) {
    from = from << 8 | bytes[k];
    to = to << 8 | bytes[index.offSize + k];
  }
  if (from < 1 || to < from || index.data + to > _length) return false;
  *start = index.data + from;
  if (size != nullptr) *size = to - from;
  return true;
}

void CffCharstrings::readPrivate(FT_Face face, uint64_t at, uint64_t size, Index* subrs) const {
  if (size > kMaxDictBytes) size = kMaxDictBytes;
  std::vector<unsigned char> bytes(size);
  if (!read(face, at, bytes.size(), bytes.data())) return;
  const int64_t local = Dict::parse(bytes).offset(19, 0);
  if (local > 0) readIndex(face, at + static_cast<uint64_t>(local), subrs);
}

long CffCharstrings::glyphOfSid(uint32_t sid) const {
  if (sid == 0) return -1;
  if (_sids.empty()) return sid < _charStrings.count ? static_cast<long>(sid) : -1;
  for (size_t glyph = 0; glyph < _sids.size(); ++glyph) {
    if (_sids[glyph] == sid) return static_cast<long>(glyph);
  }
  return -1;
}

const CffCharstrings::Index& CffCharstrings::localSubrs(uint32_t glyph) const {
  if (!_cid) return _localSubrs;
  static const Index kNone;
  if (glyph >= _fontOfGlyph.size() || _fontOfGlyph[glyph] >= _fontSubrs.size()) return kNone;
  return _fontSubrs[_fontOfGlyph[glyph]];
}

std::shared_ptr<CffCharstrings> CffCharstrings::open(FT_Face face) {
  if (face == nullptr) return nullptr;
  const char* format = FT_Get_Font_Format(face);
  if (format == nullptr || std::strcmp(format, "CFF") != 0) return nullptr;
  std::shared_ptr<CffCharstrings> cff(new CffCharstrings());
  FT_ULong length = 0;
  if (FT_IS_SFNT(face)) {
    if (FT_Load_Sfnt_Table(face, TTAG_CFF, 0, nullptr, &length) != 0 || length == 0) return nullptr;
    cff->_inSfnt = true;
  } else {
    length = face->stream->size;
  }
  cff->_length = length;

  unsigned char header[4];
  if (!cff->read(face, 0, 4, header)) return nullptr;
  Index names;
  Index topDicts;
  Index strings;
  if (!cff->readIndex(face, header[2], &names) || !cff->readIndex(face, names.end, &topDicts) ||
      !cff->readIndex(face, topDicts.end, &strings) || !cff->readIndex(face, strings.end, &cff->_globalSubrs)) {
    return nullptr;
  }
  uint64_t start = 0;
  uint64_t size = 0;
  if (!cff->element(face, topDicts, 0, &start, &size)) return nullptr;
  std::vector<unsigned char> bytes(std::min(size, kMaxDictBytes));
  if (!cff->read(face, start, bytes.size(), bytes.data())) return nullptr;
  const Dict top = Dict::parse(bytes);
  const int64_t charStrings = top.offset(17, 0);
  if (charStrings <= 0 || !cff->readIndex(face, static_cast<uint64_t>(charStrings), &cff->_charStrings)) {
    return nullptr;
  }
  const uint32_t glyphs = cff->_charStrings.count;

  cff->_cid = top.entries.count(1230) != 0;  // ROS
  if (cff->_cid) {
    Index fonts;
    const int64_t fdArray = top.offset(1236, 0);
    const int64_t fdSelect = top.offset(1237, 0);
    if (fdArray > 0 && cff->readIndex(face, static_cast<uint64_t>(fdArray), &fonts)) {
      for (uint32_t i = 0; i < fonts.count && i < 256; ++i) {
        Index subrs;
        if (cff->element(face, fonts, i, &start, &size)) {
          std::vector<unsigned char> fontDict(std::min(size, kMaxDictBytes));
          if (cff->read(face, start, fontDict.size(), fontDict.data())) {
            const Dict font = Dict::parse(fontDict);
            const int64_t privateSize = font.offset(18, 0);
            const int64_t privateAt = font.offset(18, 1);
            if (privateSize > 0 && privateAt > 0) {
              cff->readPrivate(face, static_cast<uint64_t>(privateAt), static_cast<uint64_t>(privateSize), &subrs);
            }
          }
        }
        cff->_fontSubrs.push_back(subrs);
      }
    }
    cff->_fontOfGlyph.assign(glyphs, 0);
    unsigned char form = 0;
    if (fdSelect > 0 && cff->read(face, static_cast<uint64_t>(fdSelect), 1, &form)) {
      const uint64_t at = static_cast<uint64_t>(fdSelect) + 1;
      if (form == 0) {
        cff->read(face, at, glyphs, cff->_fontOfGlyph.data());
      } else if (form == 3) {
        unsigned char count[2];
        if (cff->read(face, at, 2, count)) {
          const uint32_t ranges = static_cast<uint32_t>(count[0] << 8 | count[1]);
          std::vector<unsigned char> table(static_cast<size_t>(ranges) * 3 + 2);
          if (cff->read(face, at + 2, table.size(), table.data())) {
            for (uint32_t r = 0; r < ranges; ++r) {
              const uint32_t first = static_cast<uint32_t>(table[r * 3] << 8 | table[r * 3 + 1]);
              const uint32_t next = static_cast<uint32_t>(table[r * 3 + 3] << 8 | table[r * 3 + 4]);
              for (uint32_t g = first; g < next && g < glyphs; ++g) cff->_fontOfGlyph[g] = table[r * 3 + 2];
            }
          }
        }
      }
    }
  } else {
    const int64_t privateSize = top.offset(18, 0);
    const int64_t privateAt = top.offset(18, 1);
    if (privateSize > 0 && privateAt > 0) {
      cff->readPrivate(face, static_cast<uint64_t>(privateAt), static_cast<uint64_t>(privateSize), &cff->_localSubrs);
    }
    // The charset, for the parts of accented glyphs; the predefined
    // ISOAdobe one (0) gives each glyph its own index.
    const int64_t charset = top.offset(15, 0);
    unsigned char form = 0;
    if (charset > 2 && cff->read(face, static_cast<uint64_t>(charset), 1, &form)) {
      std::vector<uint16_t> sids(glyphs, 0);
      uint64_t at = static_cast<uint64_t>(charset) + 1;
      uint32_t glyph = 1;
      unsigned char entry[4];
      while (glyph < glyphs) {
        if (form == 0) {
          if (!cff->read(face, at, 2, entry)) break;
          sids[glyph++] = static_cast<uint16_t>(entry[0] << 8 | entry[1]);
          at += 2;
        } else if (form == 1 || form == 2) {
          const size_t entrySize = form == 1 ? 3 : 4;
          if (!cff->read(face, at, entrySize, entry)) break;
          const uint32_t first = static_cast<uint32_t>(entry[0] << 8 | entry[1]);
          const uint32_t left = form == 1 ? entry[2] : static_cast<uint32_t>(entry[2] << 8 | entry[3]);
          for (uint32_t k = 0; k <= left && glyph < glyphs; ++k) sids[glyph++] = static_cast<uint16_t>(first + k);
          at += entrySize;
        } else {
          break;
        }
      }
      cff->_sids = std::move(sids);
    }
  }
  return cff;
}

// One glyph's charstring run: the operand stack modelled, values that
// cannot be told (a random number, what follows from one) kept unknown.
struct CffCharstrings::Walk {
  Walk(const CffCharstrings& charstrings, FT_Face walkedFace, uint64_t walkLimit)
      : cff(charstrings), face(walkedFace), limit(walkLimit) {}

  const CffCharstrings& cff;
  FT_Face face;
  uint64_t limit;
  uint64_t cost = 0;
  // Past the limit, or a subroutine that cannot be told.
  bool stopped = false;
  std::vector<double> stack;
  double transient[32] = {};
  uint64_t stems = 0;
  // Outline points the glyph has drawn so far.
  uint64_t points = 0;
  int accentDepth = 0;
  // Subroutines read in this walk, by index (global ones offset by 2^32).
  std::unordered_map<uint64_t, std::vector<unsigned char>> bodies;

  enum class Flow { RETURN, END };

  bool add(uint64_t amount) {
    cost += amount;
    if (cost > limit) stopped = true;
    return !stopped;
  }

  // `n` more outline points, and what growing the outline to hold them
  // costs beyond them.
  bool addPoints(uint64_t n) {
    const uint64_t grownBefore = points * points / kPointsPerGrowth;
    points += n;
    return add(n + points * points / kPointsPerGrowth - grownBefore);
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
    if (stack.empty()) return 0;
    const double value = stack.back();
    stack.pop_back();
    return value;
  }
  void push(double value) {
    if (stack.size() < kMaxOperands) stack.push_back(value);
  }

  // Points that a path operator of `n` operands adds, at most.
  static uint64_t pathPoints(int op, uint64_t n) {
    switch (op) {
      case 4: case 21: case 22: return 1;  // moves
      case 6: case 7: return n;            // one line per operand
      case 26: case 27: case 30: case 31: return (3 * n + 3) / 4;
      default: return n / 2 + 1;  // rlineto, rrcurveto, rcurveline, rlinecurve
    }
  }

  Flow call(const Index& index, bool global, int depth, const Index& local) {
    const double number = pop();
    if (std::isnan(number)) {
      stopped = true;
      return Flow::END;
    }
    const int64_t i = static_cast<int64_t>(number) + bias(index.count);
    if (depth + 1 > kMaxCallDepth || i < 0 || i >= index.count) return Flow::END;
    const uint64_t key = (global ? uint64_t{1} << 32 : 0) | static_cast<uint64_t>(i);
    const std::vector<unsigned char>* code = body(index, static_cast<uint32_t>(i), key);
    if (code == nullptr) return Flow::END;
    return run(*code, depth + 1, local) == Flow::END ? Flow::END : Flow::RETURN;
  }

  // An accented glyph: its base and its accent run as glyphs of their own.
  Flow accent() {
    const int accentCode = static_cast<int>(pop());
    const int baseCode = static_cast<int>(pop());
    stack.clear();
    // FreeType runs no accented glyph inside another: a walk that would
    // cannot be told.
    if (accentDepth > 0 || cff._cid) {
      stopped = accentDepth > 0;
      return Flow::END;
    }
    ++accentDepth;
    for (int code : {baseCode, accentCode}) {
      const long glyph = cff.glyphOfSid(standardSid(code));
      if (glyph >= 0 && !glyphRun(static_cast<uint32_t>(glyph))) break;
    }
    --accentDepth;
    return Flow::END;
  }

  // Runs `glyph`'s charstring; false once stopped.
  bool glyphRun(uint32_t glyph) {
    const std::vector<unsigned char>* code = body(cff._charStrings, glyph, uint64_t{2} << 32 | glyph);
    stack.clear();
    stems = 0;
    if (code != nullptr) run(*code, 0, cff.localSubrs(glyph));
    return !stopped;
  }

  Flow run(const std::vector<unsigned char>& code, int depth, const Index& local) {
    size_t at = 0;
    while (at < code.size()) {
      if (!add(kPointsPerStep)) return Flow::END;
      const int b0 = code[at++];
      if (b0 >= 32) {
        if (b0 <= 246) {
          push(b0 - 139);
        } else if (b0 <= 250) {
          push(at < code.size() ? (b0 - 247) * 256 + code[at] + 108 : 0);
          ++at;
        } else if (b0 <= 254) {
          push(at < code.size() ? -(b0 - 251) * 256 - code[at] - 108 : 0);
          ++at;
        } else {
          if (at + 4 > code.size()) return Flow::END;
          const int32_t fixed = static_cast<int32_t>(static_cast<uint32_t>(code[at]) << 24 | code[at + 1] << 16 |
                                                     code[at + 2] << 8 | code[at + 3]);
          push(fixed / 65536.0);
          at += 4;
        }
        continue;
      }
      if (b0 == 28) {
        if (at + 2 > code.size()) return Flow::END;
        push(static_cast<int16_t>(code[at] << 8 | code[at + 1]));
        at += 2;
        continue;
      }
      const uint64_t n = stack.size();
      switch (b0) {
        case 1: case 3: case 18: case 23:  // stem hints
          stems += n / 2;
          stack.clear();
          break;
        case 19: case 20:  // hintmask, cntrmask: the mask follows
          stems += n / 2;
          stack.clear();
          at += (stems + 7) / 8;
          break;
        case 4: case 5: case 6: case 7: case 8: case 21: case 22: case 24: case 25: case 26: case 27: case 30:
        case 31:
          if (!addPoints(pathPoints(b0, n))) return Flow::END;
          stack.clear();
          break;
        case 10:
          if (call(local, false, depth, local) == Flow::END) return Flow::END;
          break;
        case 29:
          if (call(cff._globalSubrs, true, depth, local) == Flow::END) return Flow::END;
          break;
        case 11:
          return Flow::RETURN;
        case 14:
          if (n == 4 || n == 5) return accent();
          return Flow::END;
        case 12:
          if (at >= code.size()) return Flow::END;
          escape(code[at++]);
          if (stopped) return Flow::END;
          break;
        default:
          stack.clear();
          break;
      }
    }
    return Flow::RETURN;
  }

  void escape(int op) {
    switch (op) {
      case 34: case 35: case 36: case 37:  // the flexes: two curves
        addPoints(6);
        stack.clear();
        return;
      case 3: { const double b = pop(), a = pop(); push(std::isnan(a + b) ? kUnknown : (a != 0 && b != 0)); return; }
      case 4: { const double b = pop(), a = pop(); push(std::isnan(a + b) ? kUnknown : (a != 0 || b != 0)); return; }
      case 5: { const double a = pop(); push(std::isnan(a) ? kUnknown : a == 0); return; }
      case 9: push(std::fabs(pop())); return;
      case 10: { const double b = pop(), a = pop(); push(a + b); return; }
      case 11: { const double b = pop(), a = pop(); push(a - b); return; }
      case 12: { const double b = pop(), a = pop(); push(b == 0 ? kUnknown : a / b); return; }
      case 14: push(-pop()); return;
      case 15: { const double b = pop(), a = pop(); push(std::isnan(a + b) ? kUnknown : a == b); return; }
      case 18: pop(); return;
      case 20: {
        const double i = pop();
        const double value = pop();
        if (std::isnan(i)) {
          std::fill(std::begin(transient), std::end(transient), kUnknown);
        } else if (i >= 0 && i < 32) {
          transient[static_cast<int>(i)] = value;
        }
        return;
      }
      case 21: {
        const double i = pop();
        push(std::isnan(i) ? kUnknown : i >= 0 && i < 32 ? transient[static_cast<int>(i)] : 0);
        return;
      }
      case 22: {
        const double v2 = pop(), v1 = pop(), s2 = pop(), s1 = pop();
        push(std::isnan(v1 + v2) ? kUnknown : v1 <= v2 ? s1 : s2);
        return;
      }
      case 23: push(kUnknown); return;  // random
      case 24: { const double b = pop(), a = pop(); push(a * b); return; }
      case 26: { const double a = pop(); push(a >= 0 ? std::sqrt(a) : kUnknown); return; }
      case 27: { const double a = pop(); push(a); push(a); return; }
      case 28: { const double b = pop(), a = pop(); push(b); push(a); return; }
      case 29: {
        const double i = pop();
        if (std::isnan(i)) {
          push(kUnknown);
        } else {
          const size_t from = i < 0 || i >= stack.size() ? 0 : stack.size() - 1 - static_cast<size_t>(i);
          push(stack.empty() ? 0 : stack[from]);
        }
        return;
      }
      case 30: {
        const double j = pop(), count = pop();
        // What a roll leaves where cannot be told without both.
        if (std::isnan(j + count)) std::fill(stack.begin(), stack.end(), kUnknown);
        else if (count > 0 && count <= stack.size()) {
          const size_t c = static_cast<size_t>(count);
          const int64_t shift = static_cast<int64_t>(j) % static_cast<int64_t>(c);
          const size_t by = static_cast<size_t>(shift < 0 ? shift + static_cast<int64_t>(c) : shift);
          std::rotate(stack.end() - static_cast<long>(c), stack.end() - static_cast<long>(by), stack.end());
        }
        return;
      }
      default:
        stack.clear();
        return;
    }
  }
};

uint64_t CffCharstrings::cost(FT_Face face, uint32_t glyph, uint64_t limit) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto found = _costs.find(glyph);
  if (found != _costs.end() && (!found->second.stopped || found->second.points > limit)) {
    return std::min(found->second.points, limit + 1);
  }
  if (glyph >= _charStrings.count) return 0;
  Walk walk(*this, face, limit);
  walk.glyphRun(glyph);
  const Cost result{walk.stopped ? limit + 1 : walk.cost, walk.stopped};
  _costs[glyph] = result;
  return result.points;
}

}  // namespace kite
