/*
 * Converts text between UTF-8, UTF-16 and code points, and answers character-class questions for
 * text layout. Every UTF-8 reader goes through decodeUTF8, which enforces the strict rules, so the
 * strict converter, the lenient converter, the validity check and the character count all agree on
 * what is ill-formed. UTF-16 is read either strictly (UTF16ToUTF8 rejects lone surrogates) or
 * leniently (nextCodePoint keeps them), and appendUTF16 and appendUTF8 write the results back out.
 */
#include "base/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kite {
namespace string_utils_detail {

// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one well-formed UTF-8 sequence (shortest form, no surrogates,
// nothing above U+10FFFF). Returns its length, or 0 when the sequence is
// ill-formed or runs past `end`.
size_t decodeUTF8(const unsigned char* p, const unsigned char* end, char32_t& codePoint) {
  const unsigned char lead = p[0];
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = 0;
  // Bounds of the second byte rule out overlong forms, surrogates and
  // code points above U+10FFFF.
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only encode values below 0x80; a continuation
  // byte or a byte from 0xF5 up used as a lead byte falls to the final else.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) secondMin = 0xA0;
    if (lead == 0xED) secondMax = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) secondMin = 0x90;
    if (lead == 0xF4) secondMax = 0x8F;
  } else {
    return 0;
  }
  // This check must come before p[1] is read; otherwise a lead byte at the end of the input would
  // read past it.
  if (static_cast<size_t>(end - p) < length) return 0;
  if (p[1] < secondMin || p[1] > secondMax) return 0;
  // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(p[i])) return 0;
    codePoint = (codePoint << 6) | (p[i] & 0x3F);
  }
  return length;
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char32_t combineSurrogates(char16_t high, char16_t low) {
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

// Appends one unit below U+10000, a surrogate pair above it.
void appendUTF16(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // 0x1F600 - 0x10000 = 0xF600, which is split into 0x3D and 0x200, giving D83D DE00.
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
}

template <typename Units>
void trimTrailingSpaces(Units& units) {
  // Needs only size, indexing and resize, so it serves both the vector and the u16string; empty
  // input stays empty.
  size_t keep = units.size();
  while (keep > 0 && StringUtils::isUnicodeSpace(units[keep - 1])) --keep;
  units.resize(keep);
}

}  // namespace string_utils_detail

namespace StringUtils {

std::string format(const char* fmt, ...) {
  std::string result;
  // A heap buffer keeps large texts off the stack.
  char* buffer = static_cast<char*>(malloc(kMaxFormatLength));
  // On allocation failure the caller gets an empty string.
  if (buffer == nullptr) return result;
  va_list args;
  va_start(args, fmt);
  // vsnprintf writes at most kMaxFormatLength bytes including the terminator, so the copy below
  // always finds a zero.
  vsnprintf(buffer, kMaxFormatLength, fmt, args);
  va_end(args);
  result = buffer;
  free(buffer);
  return result;
}

bool UTF8ToUTF16(const std::string& in, std::u16string& out) {
  using namespace string_utils_detail;
  if (in.empty()) {
    out.clear();
    return true;
  }
  // Converting into a local copy keeps `out` unchanged on failure. in.size() units always suffice,
  // because no UTF-8 byte yields more than one UTF-16 unit.
  std::u16string converted;
  converted.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  bool zeroSeen = false;
  while (p < end) {
    char32_t c = 0;
    const size_t length = decodeUTF8(p, end, c);
    if (length == 0) return false;
    p += length;
    // The text ends at its first U+0000, but the rest must still be valid.
    if (c == 0) zeroSeen = true;
    if (zeroSeen) continue;
    appendUTF16(c, converted);
  }
  out = std::move(converted);
  return true;
}

void UTF8ToUTF16Lenient(const std::string& in, std::u16string& out, std::vector<ByteRun>* dropped) {
  using namespace string_utils_detail;
  out.clear();
  out.reserve(in.size());
  const auto* begin = reinterpret_cast<const unsigned char*>(in.data());
  const auto* p = begin;
  const auto* end = p + in.size();
  while (p < end) {
    char32_t c = 0;
    const size_t length = decodeUTF8(p, end, c);
    if (length == 0) {
      // One byte at a time: no continuation byte starts a sequence, so the
      // next letter is found where a whole-sequence skip would find it.
      const size_t offset = static_cast<size_t>(p - begin);
      if (dropped != nullptr) {
        // `dropped` is appended to, never cleared. Bad bytes at offsets 3 and 4 become one run {3,
        // 2}, not two runs.
        if (!dropped->empty() && dropped->back().offset + dropped->back().length == offset) {
          ++dropped->back().length;
        } else {
          dropped->push_back(ByteRun{offset, 1});
        }
      }
      ++p;
      continue;
    }
    // A zero byte decodes as length 1 with c == 0, so conversion stops there and the bytes after
    // it are neither converted nor checked.
    if (c == 0) break;
    p += length;
    appendUTF16(c, out);
  }
}

bool UTF16ToUTF8(const std::u16string& in, std::string& out) {
  using namespace string_utils_detail;
  out.clear();
  if (in.empty()) return true;

  std::u16string swapped;
  const std::u16string* units = &in;
  // After the swap, the leading 0xFFFE reads as 0xFEFF and is skipped just below.
  if (in[0] == 0xFFFE) {
    swapped = in;
    for (char16_t& u : swapped) u = static_cast<char16_t>((u << 8) | (u >> 8));
    units = &swapped;
  }
  size_t i = ((*units)[0] == 0xFEFF) ? 1 : 0;

  out.reserve(4 * in.size() + 1);
  for (; i < units->size(); ++i) {
    const char16_t u = (*units)[i];
    char32_t c = u;
    if (isHighSurrogate(u)) {
      // A high surrogate at the end of the text, or one followed by anything but a low surrogate,
      // fails the whole conversion.
      if (i + 1 >= units->size() || !isLowSurrogate((*units)[i + 1])) {
        out.clear();
        return false;
      }
      c = combineSurrogates(u, (*units)[i + 1]);
      ++i;
    } else if (isLowSurrogate(u)) {
      out.clear();
      return false;
    }
    appendUTF8(c, out);
  }
  return true;
}

char32_t nextCodePoint(const std::u16string& text, size_t& index) {
  using namespace string_utils_detail;
  const char16_t u = text[index++];
  // A lone surrogate is returned unchanged, and index moves by one.
  if (isHighSurrogate(u) && index < text.size() && isLowSurrogate(text[index])) {
    return combineSurrogates(u, text[index++]);
  }
  return u;
}

size_t countCodePoints(const std::u16string& text) {
  size_t count = 0;
  // nextCodePoint advances i by one or two units, so "a" followed by D83D DE00 counts 2.
  for (size_t i = 0; i < text.size(); ++count) nextCodePoint(text, i);
  return count;
}

void UTF16ToCodePoints(const std::u16string& in, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < in.size();) out.push_back(nextCodePoint(in, i));
}

std::u16string codePointsToUTF16(const std::u32string& in) {
  std::u16string out;
  out.reserve(in.size());
  for (char32_t c : in) string_utils_detail::appendUTF16(c, out);
  return out;
}

bool isValidUTF8(const char* text, size_t length) {
  using namespace string_utils_detail;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + length;
  // Empty input is valid.
  while (p < end) {
    char32_t c = 0;
    const size_t step = decodeUTF8(p, end, c);
    if (step == 0) return false;
    p += step;
  }
  return true;
}

int32_t getCharacterCountInUTF8String(const std::string& text) {
  using namespace string_utils_detail;
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  // Bytes after an embedded zero are not counted.
  const auto* end = p;
  while (*end != 0) ++end;
  int32_t count = 0;
  while (p < end) {
    char32_t c = 0;
    const size_t length = decodeUTF8(p, end, c);
    // Also 0 for empty text, so callers cannot tell empty text from ill-formed text.
    if (length == 0) return 0;
    p += length;
    ++count;
  }
  return count;
}

bool isUnicodeSpace(char16_t unit) {
  return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 || unit == 0x00A0 ||
         unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
         unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

bool isCJKUnicode(char16_t unit) {
  return (unit >= 0x4E00 && unit <= 0x9FBF) || (unit >= 0x2E80 && unit <= 0x2FDF) ||
         (unit >= 0x2FF0 && unit <= 0x30FF) || (unit >= 0x3100 && unit <= 0x31BF) ||
         (unit >= 0xAC00 && unit <= 0xD7AF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
         (unit >= 0xFE30 && unit <= 0xFE4F) || (unit >= 0x31C0 && unit <= 0x4DFF);
}

bool isDefaultIgnorable(char32_t letter) {
  // Unicode 15's Default_Ignorable_Code_Point, adjacent ranges merged.
  struct Range {
    char32_t first;
    char32_t last;
  };
  static constexpr Range kIgnorable[] = {
      {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
      {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
      {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  // Most text is below the first range.
  if (letter < 0x00AD) return false;
  // The early exit depends on the table being sorted: 0x2010 passes the 200B..200F range, meets
  // 202A, and returns false.
  for (const Range& range : kIgnorable) {
    if (letter < range.first) return false;
    if (letter <= range.last) return true;
  }
  return false;
}

void appendUTF8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Both overloads share the template, so they trim by the same rule.
void trimUTF16Vector(std::vector<char16_t>& units) { string_utils_detail::trimTrailingSpaces(units); }

void trimUTF16Vector(std::u16string& units) { string_utils_detail::trimTrailingSpaces(units); }

}  // namespace StringUtils
}  // namespace kite
