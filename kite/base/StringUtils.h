#pragma once
// Text helpers: UTF-8 <-> UTF-16 conversion, the character tests used by
// text layout, and printf-style formatting into a std::string.
// Conversions are strict: ill-formed input makes them report false.
#include <cstdint>
#include <string>
#include <vector>

namespace kite {
namespace StringUtils {

// Largest formatted text `format` produces, terminator included.
constexpr size_t kMaxFormatLength = 100 * 1024;

// printf-style formatting; output longer than kMaxFormatLength - 1
// characters is cut.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// On ill-formed or cut-off input returns false and leaves `out` untouched.
// The result stops at the first U+0000 of the input.
bool UTF8ToUTF16(const std::string& in, std::u16string& out);

// A run of input bytes that are not well-formed UTF-8.
struct ByteRun {
  size_t offset = 0;
  size_t length = 0;
};

// Converts what is well-formed and leaves the rest out: each run of
// ill-formed bytes (an encoded surrogate, a cut or overlong sequence, a
// stray byte) is skipped and, when `dropped` is given, appended to it.
// Stops at the first U+0000, as UTF8ToUTF16 does.
void UTF8ToUTF16Lenient(const std::string& in, std::u16string& out, std::vector<ByteRun>* dropped = nullptr);

// A leading 0xFFFE marks byte-swapped input; a leading 0xFEFF is skipped.
// On unpaired surrogates returns false and clears `out`.
bool UTF16ToUTF8(const std::u16string& in, std::string& out);

// The characters of UTF-16 text as code points, a surrogate pair read as
// the one character it encodes. Lenient, unlike the conversions above: a
// lone surrogate stays the unit it is, so that every unit of any text is
// kept and codePointsToUTF16 gives back the units read.

// The character at `index`, which must lie inside the text; `index` moves
// past it.
char32_t nextCodePoint(const std::u16string& text, size_t& index);
size_t countCodePoints(const std::u16string& text);
// `out` is replaced, its storage reused.
void UTF16ToCodePoints(const std::u16string& in, std::u32string& out);
std::u16string codePointsToUTF16(const std::u32string& in);

// True when the whole text is well-formed UTF-8 (the strict rules of the
// conversions above).
bool isValidUTF8(const char* text, size_t length);

// Characters up to the first zero byte; 0 for text that is not well-formed.
int32_t getCharacterCountInUTF8String(const std::string& text);

bool isUnicodeSpace(char16_t unit);
bool isCJKUnicode(char16_t unit);
// Unicode's Default_Ignorable_Code_Point: characters that draw nothing by
// definition (the byte-order mark, zero-width spaces and joiners, variation
// selectors, tags, bidi marks, the soft hyphen).
bool isDefaultIgnorable(char32_t letter);

// Appends the UTF-8 bytes of one code point that is no surrogate.
void appendUTF8(char32_t letter, std::string& out);

// Removes the run of Unicode spaces at the end.
void trimUTF16Vector(std::vector<char16_t>& units);
void trimUTF16Vector(std::u16string& units);

}  // namespace StringUtils
}  // namespace kite
