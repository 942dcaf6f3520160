#pragma once
// Text as a long dialogue holds it, for tests and benches of labels.
#include <iconv.h>

#include <cstdint>
#include <string>

namespace kite_test {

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
    char in[2] = {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
    if (i % 11 == 10) in[0] = static_cast<char>(0xA3), in[1] = static_cast<char>(0xAC);  // ，
    if (i % 29 == 28) in[0] = static_cast<char>(0xA1), in[1] = static_cast<char>(0xA3);  // 。
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof(in);
    size_t outLeft = sizeof(out);
    if (iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
      text.append(out, sizeof(out) - outLeft);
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
    // 94 cells a row from 0xB0A1; the last row ends at 0xD7F9.
    char in[2] = {static_cast<char>(0xB0 + i / 94), static_cast<char>(0xA1 + i % 94)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof(in);
    size_t outLeft = sizeof(out);
    if (iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
      text.append(out, sizeof(out) - outLeft);
    }
  }
  iconv_close(toUtf8);
  return text;
}

}  // namespace kite_test
