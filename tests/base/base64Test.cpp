/*
 * Tests base64Decode and base64Encode against a table of decodings, a malformed input and round
 * trips. The malformed case must print errors to stdout and stderr and leave the output pointer
 * null. Round trips break the encoded text into lines of 76 characters, which decoding must
 * ignore.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base64.h"

namespace kite {
namespace base64_test {

// Decodes into a malloc'd buffer and copies the bytes into a string. A null buffer gives an empty
// string, and *length keeps the decoded count.
std::string decode(const std::string& text, int* length) {
  unsigned char* out = nullptr;
  *length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<unsigned>(text.size()), &out);
  std::string result;
  if (out != nullptr) result.assign(reinterpret_cast<char*>(out), static_cast<size_t>(*length));
  free(out);
  return result;
}

TEST(Base64, DecodeTable) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // For each case the returned length must also equal strlen of the expected text.
  const Case cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TW\nF u", "Man"},         // characters outside the alphabet are skipped
      {"TWFuTQ", "Man"},          // unpadded tail: complete groups only
      {"TWE=garbage", "Ma"},      // stops at the first pad
  };
  for (const Case& c : cases) {
    int length = -1;
    EXPECT_EQ(decode(c.text, &length), c.expected) << c.text;
    EXPECT_EQ(length, static_cast<int>(strlen(c.expected))) << c.text;
  }
}

TEST(Base64, OneDanglingCharacterIsMalformed) {
  // Set to a non-null dummy so the test can see base64Decode write nullptr.
  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // "T" before the pad gives only 6 bits, too few for one byte.
  EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>("T="), 2, &out), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Base64Utils: error decoding");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "base64Decode: encoding incomplete: at least 2 bits missing");
  EXPECT_EQ(out, nullptr);

  unsigned char buffer[4];
  unsigned int length = 99;
  // Decodes into the caller's buffer; empty input must set length to 0.
  EXPECT_EQ(_base64Decode(reinterpret_cast<const unsigned char*>(""), 0, buffer, &length), 0);
  EXPECT_EQ(length, 0u);
}

TEST(Base64, RoundTripWithLineBreaks) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 3));
  for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), bytes.size()}) {
    char* encoded = nullptr;
    const int encodedLength =
        base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(n), &encoded);
    ASSERT_NE(encoded, nullptr);
    // Every started group of three bytes becomes four characters: n = 1 gives 4, n = 1000 gives
    // 1336.
    ASSERT_EQ(encodedLength, static_cast<int>((n + 2) / 3 * 4));
    std::string wrapped;
    for (int i = 0; i < encodedLength; ++i) {
      wrapped.push_back(encoded[i]);
      // Inserts a newline after every 76th character. The decoder skips it as outside the
      // alphabet.
      if (i % 76 == 75) wrapped.push_back('\n');
    }
    free(encoded);
    int length = 0;
    EXPECT_EQ(decode(wrapped, &length), bytes.substr(0, n)) << n;
  }
}

}  // namespace base64_test
}  // namespace kite
