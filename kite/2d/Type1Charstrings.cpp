#include "2d/Type1Charstrings.h"

#include FT_FONT_FORMATS_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "2d/CffCharstrings.h"
#include "2d/CharstringCost.h"

namespace kite {
namespace type1_charstrings_detail {

// The glyph names of the standard encoding, by code, which an accented
// glyph names its base and accent by; codes not listed name .notdef.
const char* standardName(int64_t code) {
  static const char* const kLow[] = {
      "space",      "exclam",    "quotedbl",     "numbersign", "dollar",      "percent",   "ampersand",
      "quoteright", "parenleft", "parenright",   "asterisk",   "plus",        "comma",     "hyphen",
      "period",     "slash",     "zero",         "one",        "two",         "three",     "four",
      "five",       "six",       "seven",        "eight",      "nine",        "colon",     "semicolon",
      "less",       "equal",     "greater",      "question",   "at",          "A",         "B",
      "C",          "D",         "E",            "F",          "G",           "H",         "I",
      "J",          "K",         "L",            "M",          "N",           "O",         "P",
      "Q",          "R",         "S",            "T",          "U",           "V",         "W",
      "X",          "Y",         "Z",            "bracketleft", "backslash",  "bracketright", "asciicircum",
      "underscore", "quoteleft", "a",            "b",          "c",           "d",         "e",
      "f",          "g",         "h",            "i",          "j",           "k",         "l",
      "m",          "n",         "o",            "p",          "q",           "r",         "s",
      "t",          "u",         "v",            "w",          "x",           "y",         "z",
      "braceleft",  "bar",       "braceright",   "asciitilde"};
  static const struct {
    int code;
    const char* name;
  } kHigh[] = {{161, "exclamdown"},     {162, "cent"},           {163, "sterling"},      {164, "fraction"},
               {165, "yen"},            {166, "florin"},         {167, "section"},       {168, "currency"},
               {169, "quotesingle"},    {170, "quotedblleft"},   {171, "guillemotleft"}, {172, "guilsinglleft"},
               {173, "guilsinglright"}, {174, "fi"},             {175, "fl"},            {177, "endash"},
               {178, "dagger"},         {179, "daggerdbl"},      {180, "periodcentered"}, {182, "paragraph"},
               {183, "bullet"},         {184, "quotesinglbase"}, {185, "quotedblbase"},  {186, "quotedblright"},
               {187, "guillemotright"}, {188, "ellipsis"},       {189, "perthousand"},   {191, "questiondown"},
               {193, "grave"},          {194, "acute"},          {195, "circumflex"},    {196, "tilde"},
               {197, "macron"},         {198, "breve"},          {199, "dotaccent"},     {200, "dieresis"},
               {202, "ring"},           {203, "cedilla"},        {205, "hungarumlaut"},  {206, "ogonek"},
               {207, "caron"},          {208, "emdash"},         {225, "AE"},            {227, "ordfeminine"},
               {232, "Lslash"},         {233, "Oslash"},         {234, "OE"},            {235, "ordmasculine"},
               {241, "ae"},             {245, "dotlessi"},       {248, "lslash"},        {249, "oslash"},
               {250, "oe"},             {251, "germandbls"}};
  if (code >= 32 && code <= 126) return kLow[code - 32];
  for (const auto& entry : kHigh) {
    if (entry.code == code) return entry.name;
  }
  return ".notdef";
}

}  // namespace type1_charstrings_detail

std::shared_ptr<Type1Charstrings> Type1Charstrings::open(FT_Face face) {
  if (face == nullptr || FT_HAS_MULTIPLE_MASTERS(face)) return nullptr;
  const char* format = FT_Get_Font_Format(face);
  if (format == nullptr || std::strcmp(format, "Type 1") != 0) return nullptr;
  std::shared_ptr<Type1Charstrings> type1(new Type1Charstrings());
  FT_Int glyphs = 0;
  if (FT_Get_PS_Font_Value(face, PS_DICT_NUM_CHAR_STRINGS, 0, &glyphs, sizeof(glyphs)) < 0 || glyphs < 0) {
    glyphs = static_cast<FT_Int>(face->num_glyphs);
  }
  type1->_glyphs = static_cast<uint32_t>(glyphs);
  return type1;
}

bool Type1Charstrings::charstring(FT_Face face, uint32_t glyph, std::vector<unsigned char>* out) {
  // The length asked for counts a closing zero that is not the program's.
  const FT_Long length = FT_Get_PS_Font_Value(face, PS_DICT_CHAR_STRING, glyph, nullptr, 0);
  if (length < 1) return false;
  out->resize(static_cast<size_t>(length));
  if (FT_Get_PS_Font_Value(face, PS_DICT_CHAR_STRING, glyph, out->data(), length) != length) return false;
  out->pop_back();
  return true;
}

const std::vector<unsigned char>* Type1Charstrings::subr(FT_Face face, int64_t number) {
  auto found = _subrs.find(number);
  if (found != _subrs.end()) return &found->second;
  if (number < 0) return nullptr;
  const FT_UInt at = static_cast<FT_UInt>(number);
  const FT_Long length = FT_Get_PS_Font_Value(face, PS_DICT_SUBR, at, nullptr, 0);
  if (length < 1) return nullptr;
  std::vector<unsigned char> bytes(static_cast<size_t>(length));
  if (FT_Get_PS_Font_Value(face, PS_DICT_SUBR, at, bytes.data(), length) != length) return nullptr;
  bytes.pop_back();
  return &_subrs.emplace(number, std::move(bytes)).first->second;
}

long Type1Charstrings::glyphOfCode(FT_Face face, int64_t code) {
  if (code < 0 || code > 255) return -1;
  if (!_namesRead) {
    _namesRead = true;
    std::vector<char> name;
    for (uint32_t glyph = 0; glyph < _glyphs; ++glyph) {
      const FT_Long length = FT_Get_PS_Font_Value(face, PS_DICT_CHAR_STRING_KEY, glyph, nullptr, 0);
      if (length < 1) continue;
      name.assign(static_cast<size_t>(length), '\0');
      if (FT_Get_PS_Font_Value(face, PS_DICT_CHAR_STRING_KEY, glyph, name.data(), length) != length) continue;
      _glyphOfName.emplace(std::string(name.data(), strnlen(name.data(), name.size())), glyph);
    }
  }
  auto found = _glyphOfName.find(type1_charstrings_detail::standardName(code));
  return found == _glyphOfName.end() ? -1 : static_cast<long>(found->second);
}

// One glyph's charstring run, on a model of the operand stack in which a
// value that cannot be told is unknown (NaN).
// Stopped past the limit, or at a run that cannot be told.
struct Type1Charstrings::Walk : CharstringCost {
  // Subroutine calls FreeType nests before it fails the glyph.
  static constexpr int kMostCalls = 16;
  // The largest number FreeType holds as an integer; a 32-bit operand past
  // it is kept otherwise, and may stand for something else.
  static constexpr double kLargest = 32000;

  Walk(Type1Charstrings& charstrings, FT_Face walkedFace, uint64_t walkLimit)
      : CharstringCost(walkLimit), type1(charstrings), face(walkedFace) {}

  Type1Charstrings& type1;
  FT_Face face;
  std::vector<double> stack;
  // Results a known other subroutine left on the stack, which a pop takes
  // as they are.
  int results = 0;
  int accentDepth = 0;

  enum class Flow { RETURN, END };

  static double unknown() { return std::numeric_limits<double>::quiet_NaN(); }

  Flow refuse() {
    stopped = true;
    return Flow::END;
  }

  double pop() {
    if (stack.empty()) return unknown();
    const double value = stack.back();
    stack.pop_back();
    return value;
  }

  // `value` as a subroutine or code number; false when it is not a plain
  // integer FreeType would read alike.
  static bool integer(double value, int64_t* out) {
    if (!(std::fabs(value) <= kLargest) || value != std::floor(value)) return false;
    *out = static_cast<int64_t>(value);
    return true;
  }

  // An operator of `operands` operands: FreeType takes them and clears the
  // stack, or leaves what lies below them; either way those are unknown.
  void consume(size_t operands) {
    stack.assign(stack.size() > operands ? stack.size() - operands : 0, unknown());
  }

  // Points that a path operator of `n` operands adds, at most, whether it
  // reads one segment or repeats over its operands.
  static uint64_t pathPoints(int op, uint64_t n) {
    switch (op) {
      case 4: case 21: case 22: case 9: return 1;  // moves, closepath
      case 6: case 7: return std::max<uint64_t>(n, 1);
      case 8: return 3 * std::max<uint64_t>(n / 6, 1);
      case 30: case 31: return 3 * std::max<uint64_t>((n + 3) / 4, 1);
      default: return std::max<uint64_t>(n / 2, 1);  // rlineto
    }
  }

  static size_t operandsOf(int op) {
    switch (op) {
      case 1: case 3: case 5: case 13: case 21: return 2;
      case 4: case 6: case 7: case 22: return 1;
      case 8: return 6;
      case 30: case 31: return 4;
      default: return 0;
    }
  }

  Flow call(int depth) {
    int64_t number = 0;
    if (!integer(pop(), &number) || depth + 1 > kMostCalls) return refuse();
    const std::vector<unsigned char>* code = type1.subr(face, number);
    if (code == nullptr) return refuse();
    return run(*code, depth + 1);
  }

  // The other subroutines honest fonts call: flex (0 to 2), hint
  // replacement (3) and counter control (12, 13).
  Flow callOther() {
    int64_t which = 0;
    int64_t count = 0;
    if (!integer(pop(), &which) || !integer(pop(), &count) || count < 0 ||
        static_cast<uint64_t>(count) > stack.size()) {
      return refuse();
    }
    results = 0;
    switch (which) {
      case 0:  // the flex's end: two curves, and the point it ends at
        if (count != 3) return refuse();
        stack.resize(stack.size() - 3);
        stack.push_back(unknown());
        stack.push_back(unknown());
        results = 2;
        return addPoints(6) ? Flow::RETURN : Flow::END;
      case 1: case 2:
        return count == 0 ? Flow::RETURN : refuse();
      case 3:  // the subroutine of the new hints stays, for the pop
        if (count != 1) return refuse();
        results = 1;
        return Flow::RETURN;
      case 12: case 13:
        consume(0);
        return Flow::RETURN;
      default:
        return refuse();
    }
  }

  // An accented glyph: its base and its accent run as glyphs of their own.
  // Honest ones give its five operands alone, in the glyph itself.
  Flow accent(int depth) {
    if (stack.size() != 5 || depth > 0) return refuse();
    int64_t accentCode = 0;
    int64_t baseCode = 0;
    const bool known = integer(pop(), &accentCode) && integer(pop(), &baseCode);
    // FreeType runs no accented glyph within another.
    if (!known || accentDepth > 0) return refuse();
    ++accentDepth;
    for (int64_t code : {baseCode, accentCode}) {
      const long glyph = type1.glyphOfCode(face, code);
      // FreeType fails the glyph at a part it cannot find.
      if (glyph < 0 || !glyphRun(static_cast<uint32_t>(glyph))) break;
    }
    --accentDepth;
    return Flow::END;
  }

  // Runs `glyph`'s charstring; false once stopped.
  bool glyphRun(uint32_t glyph) {
    std::vector<unsigned char> code;
    if (!charstring(face, glyph, &code)) {
      refuse();
      return false;
    }
    stack.clear();
    results = 0;
    run(code, 0);
    return !stopped;
  }

  Flow run(const std::vector<unsigned char>& code, int depth) {
    size_t at = 0;
    while (at < code.size()) {
      if (!add(CffCharstrings::kPointsPerStep)) return Flow::END;
      const int b0 = code[at++];
      if (b0 >= 32) {
        if (b0 <= 246) {
          stack.push_back(b0 - 139);
        } else if (b0 <= 254) {
          if (at >= code.size()) return refuse();
          const int b1 = code[at++];
          stack.push_back(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
        } else {
          if (at + 4 > code.size()) return refuse();
          stack.push_back(static_cast<int32_t>(static_cast<uint32_t>(code[at]) << 24 | code[at + 1] << 16 |
                                               code[at + 2] << 8 | code[at + 3]));
          at += 4;
        }
        continue;
      }
      const uint64_t n = stack.size();
      switch (b0) {
        case 1: case 3: case 13:  // stems, the side bearing and width
          consume(operandsOf(b0));
          break;
        case 4: case 5: case 6: case 7: case 8: case 9: case 21: case 22: case 30: case 31:
          if (!addPoints(pathPoints(b0, n))) return Flow::END;
          consume(operandsOf(b0));
          break;
        case 10:
          if (call(depth) == Flow::END) return Flow::END;
          break;
        case 11:
          return depth > 0 ? Flow::RETURN : refuse();
        case 14:
          return Flow::END;
        case 12:
          if (at >= code.size()) return refuse();
          if (escape(code[at++], depth) == Flow::END) return Flow::END;
          break;
        default:
          return refuse();
      }
    }
    // Run off its end, a program is ended or returned from as each
    // interpreter of FreeType's chooses: honest ones end in endchar or
    // return.
    return refuse();
  }

  Flow escape(int op, int depth) {
    switch (op) {
      case 0:  // dotsection
        consume(0);
        return Flow::RETURN;
      case 1: case 2:  // vstem3, hstem3
        consume(6);
        return Flow::RETURN;
      case 6:
        return accent(depth);
      case 7:  // sbw
        consume(4);
        return Flow::RETURN;
      case 12: {  // div: a quotient of outsized operands is kept otherwise
        const double b = pop();
        const double a = pop();
        const bool plain = std::fabs(a) <= kLargest && std::fabs(b) <= kLargest && b != 0;
        stack.push_back(plain ? a / b : unknown());
        return Flow::RETURN;
      }
      case 16:
        return callOther();
      case 17:  // pop: a result a known other subroutine left
        if (results == 0) return refuse();
        --results;
        return Flow::RETURN;
      case 33:  // setcurrentpoint
        consume(2);
        return Flow::RETURN;
      default:
        return refuse();
    }
  }
};

uint64_t Type1Charstrings::cost(FT_Face face, uint32_t glyph, uint64_t limit) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto found = _costs.find(glyph);
  if (found != _costs.end() && (!found->second.stopped || found->second.points > limit)) {
    return std::min(found->second.points, limit + 1);
  }
  if (glyph >= _glyphs) return 0;
  Walk walk(*this, face, limit);
  walk.glyphRun(glyph);
  const Cost result{walk.stopped ? limit + 1 : walk.cost, walk.stopped};
  _costs[glyph] = result;
  return result.points;
}

}  // namespace kite
