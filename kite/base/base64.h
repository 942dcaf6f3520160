#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding), as embedded in tile maps
// and particle files.
//
// Decoding skips characters outside the alphabet (line breaks, blanks) and
// stops at the first "=". One dangling character before "=" is malformed.
// Output buffers come from malloc; the caller frees them.

namespace kite {

// Decodes into `output` (room for at least length * 3 / 4 + 1 bytes).
// Returns 0 on success and 1 on malformed input; `outLength` is always set.
int _base64Decode(const unsigned char* input, unsigned int length, unsigned char* output,
                  unsigned int* outLength);

// Decoded length, or 0 with `*out` null on failure.
int base64Decode(const unsigned char* input, unsigned int length, unsigned char** out);

// Encoded length (without the terminator), or 0 with `*out` null on failure.
// `*out` is zero-terminated.
int base64Encode(const unsigned char* input, unsigned int length, char** out);

}  // namespace kite
