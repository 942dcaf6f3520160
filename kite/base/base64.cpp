/*
 * Converts between bytes and standard base64 text using one shared alphabet. Decoding builds a
 * reverse lookup once, packs six bits per character into 24-bit groups and finishes a padded tail.
 * base64Decode sizes a malloc buffer for that and frees it again on malformed input. base64Encode
 * writes whole groups of three bytes, then a padded tail, and zero-terminates.
 */
#include "base/base64.h"

#include <cstdio>
#include <cstdlib>

namespace kite {

namespace base64_detail {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace base64_detail

int _base64Decode(const unsigned char* input, unsigned int length, unsigned char* output,
                  unsigned int* outLength) {
  // Character to 6-bit value; -1 for characters outside the alphabet.
  static const auto reverse = [] {
    struct {
      signed char value[256];
    } table{};
    for (int i = 0; i < 256; ++i) table.value[i] = -1;
    for (int i = 0; i < 64; ++i)
      table.value[static_cast<unsigned char>(base64_detail::kAlphabet[i])] = static_cast<signed char>(i);
    return table;
  }();

  unsigned int written = 0;
  unsigned int bits = 0;
  int pending = 0;
  bool sawPad = false;
  for (unsigned int i = 0; i < length; ++i) {
    const unsigned char c = input[i];
    if (c == '=') {
      sawPad = true;
      break;
    }
    const int v = reverse.value[c];
    if (v < 0) continue;
    // Four characters fill 24 bits, which split into three bytes from high to low.
    bits = (bits << 6) | static_cast<unsigned int>(v);
    if (++pending == 4) {
      output[written++] = static_cast<unsigned char>(bits >> 16);
      output[written++] = static_cast<unsigned char>(bits >> 8);
      output[written++] = static_cast<unsigned char>(bits);
      bits = 0;
      pending = 0;
    }
  }

  if (sawPad) {
    // Three characters hold 18 bits: two bytes, plus two spare bits dropped by the shifts. "TWE="
    // gives bits 79236, so bytes 77 and 97, "Ma".
    if (pending == 3) {
      output[written++] = static_cast<unsigned char>(bits >> 10);
      output[written++] = static_cast<unsigned char>(bits >> 2);
    } else if (pending == 2) {
      output[written++] = static_cast<unsigned char>(bits >> 4);
    } else if (pending == 1) {
      fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing");
      *outLength = written;
      return 1;
    }
  }
  // Without "=", a group cut short loses its pending bits but still decodes.
  *outLength = written;
  return 0;
}

int base64Decode(const unsigned char* input, unsigned int length, unsigned char** out) {
  // Three bytes per four characters plus one, so 8 characters reserve 7 bytes.
  const size_t capacity = static_cast<size_t>(length) * 3 / 4 + 1;
  *out = static_cast<unsigned char*>(malloc(capacity));
  if (*out == nullptr) return 0;

  unsigned int outLength = 0;
  if (_base64Decode(input, length, *out, &outLength) != 0) {
    printf("Base64Utils: error decoding");
    free(*out);
    *out = nullptr;
    return 0;
  }
  return static_cast<int>(outLength);
}

int base64Encode(const unsigned char* input, unsigned int length, char** out) {
  // Every started group of three bytes becomes four characters, so 5 bytes give 8.
  const size_t encoded = (static_cast<size_t>(length) + 2) / 3 * 4;
  *out = static_cast<char*>(malloc(encoded + 1));
  if (*out == nullptr) return 0;

  char* p = *out;
  unsigned int i = 0;
  for (; i + 2 < length; i += 3) {
    const unsigned int v = (input[i] << 16) | (input[i + 1] << 8) | input[i + 2];
    *p++ = base64_detail::kAlphabet[(v >> 18) & 63];
    *p++ = base64_detail::kAlphabet[(v >> 12) & 63];
    *p++ = base64_detail::kAlphabet[(v >> 6) & 63];
    *p++ = base64_detail::kAlphabet[v & 63];
  }
  if (i < length) {
    // One leftover byte ends with "==", two leftover bytes with a single "=".
    const bool two = i + 1 < length;
    const unsigned int v = (input[i] << 16) | (two ? input[i + 1] << 8 : 0);
    *p++ = base64_detail::kAlphabet[(v >> 18) & 63];
    *p++ = base64_detail::kAlphabet[(v >> 12) & 63];
    *p++ = two ? base64_detail::kAlphabet[(v >> 6) & 63] : '=';
    *p++ = '=';
  }
  *p = '\0';
  return static_cast<int>(p - *out);
}

}  // namespace kite
