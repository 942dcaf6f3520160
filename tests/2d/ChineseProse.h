#pragma once
// Text as a long dialogue holds it, for tests and benches of labels.
#include <iconv.h>

#include <cstdint>
#include <string>

namespace kite_test {

// Appends the GB2312 character of bytes `high`, `low` to `text`, in UTF-8.
inline void appendGb2312(iconv_t toUtf8, char high, char low, std::string* text) {
  char in[2] = {high, low};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = sizeof(in);
  size_t outLeft = sizeof(out);
  if (iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
    text->append(out, sizeof(out) - outLeft);
  }
}

// GB2312's common characters lie 94 a row from 0xB0A1; the 3,755th ends
// the last row at 0xD7F9.
inline char commonHigh(unsigned index) { return static_cast<char>(0xB0 + index / 94); }
inline char commonLow(unsigned index) { return static_cast<char>(0xA1 + index % 94); }

// `count` characters of Chinese prose: the common characters of GB2312
// drawn at random from the first 1,500 (about 1,300 distinct over 3,000),
// with a comma or full stop every few characters.
inline std::string chineseProse(int count, uint32_t seed) {
  iconv_t toUtf8 = iconv_open("UTF-8", "GB2312");
  std::string text;
  uint32_t state = seed;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    const unsigned index = (state >> 8) % 1500;
    if (i % 29 == 28) {
      appendGb2312(toUtf8, static_cast<char>(0xA1), static_cast<char>(0xA3), &text);  // 。
    } else if (i % 11 == 10) {
      appendGb2312(toUtf8, static_cast<char>(0xA3), static_cast<char>(0xAC), &text);  // ，
    } else {
      appendGb2312(toUtf8, commonHigh(index), commonLow(index), &text);
    }
  }
  iconv_close(toUtf8);
  return text;
}

// `count` distinct characters of GB2312's common set (3,755 of them), from
// the `first`th on, without punctuation: text in which every character is a
// new glyph.
inline std::string distinctChinese(int count, int first = 0) {
  iconv_t toUtf8 = iconv_open("UTF-8", "GB2312");
  std::string text;
  for (int i = first; i < first + count && i < 3755; ++i) {
    appendGb2312(toUtf8, commonHigh(unsigned(i)), commonLow(unsigned(i)), &text);
  }
  iconv_close(toUtf8);
  return text;
}

}  // namespace kite_test
