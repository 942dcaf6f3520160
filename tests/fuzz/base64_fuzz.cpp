// base64 text embedded in tile maps and particle files.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char* decoded = nullptr;
  const int length = kite::base64Decode(data, static_cast<unsigned>(size), &decoded);
  if (decoded == nullptr) return 0;
  // Decoded bytes encode and decode back to themselves.
  char* encoded = nullptr;
  const int encodedLength = kite::base64Encode(decoded, static_cast<unsigned>(length), &encoded);
  unsigned char* again = nullptr;
  const int againLength =
      kite::base64Decode(reinterpret_cast<unsigned char*>(encoded), static_cast<unsigned>(encodedLength), &again);
  if (againLength != length || (length > 0 && memcmp(again, decoded, static_cast<size_t>(length)) != 0)) abort();
  free(again);
  free(encoded);
  free(decoded);
  return 0;
}
