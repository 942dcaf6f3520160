#pragma once
// Unpacking of the compressed forms in which images and embedded data arrive:
// plain zlib or gzip streams, the engine's KTZ container, and single entries
// of zip archives.
//
// KTZ container, all fields big-endian:
//   0  4  signature  "KTZ!" (plain) or "KTZp" (enciphered)
//   4  2  compression type (0 = zlib, nothing else)
//   6  2  version (at most 2 for "KTZ!", exactly 0 for "KTZp")
//   8  4  reserved
//   12 4  uncompressed length
//   16 .. one zlib stream
//
// Output buffers come from malloc; the caller releases them with free.
// Every function is stateless and may run on any thread.
//
// Every inflate has a most output its caller can use, `maxLength`: a few
// kilobytes of deflate data can unpack to gigabytes, so the stream is
// stopped, and refused, as soon as it passes that. The plain forms without
// `maxLength` use a default budget.
#include <sys/types.h>

#include <string>
#include <vector>

namespace kite {

namespace ZipUtils {

// Default first guess of the output size of `inflateMemory`.
constexpr ssize_t kDefaultInflateHint = 256 * 1024;

// Returned by the bounded inflate core form and inflateKTZBuffer when the output
// would pass the caller's `maxLength`; apart from every zlib code.
constexpr int kOverLimit = -100;

// Inflates a zlib or gzip stream (header detected automatically) into a
// buffer that starts at `hint` bytes and doubles while output remains, up
// to `maxLength` bytes. Returns a zlib code, or kOverLimit when the stream
// holds more than `maxLength` bytes; on Z_OK `*out` holds `*outLength`
// bytes. A stream that ends before its end marker gives Z_BUF_ERROR; one
// that needs a preset dictionary counts as corrupt (Z_DATA_ERROR). On error
// `*out` is null.
int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                          ssize_t* outLength, ssize_t hint, ssize_t maxLength);

// As above, returning the output length; 0 on any failure with `*out` null.
ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                              ssize_t hint, ssize_t maxLength);
ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t maxLength);

// The plain forms, for callers that have no budget of their own: each is
// its bounded form above with kDefaultMaxInflateLength as `maxLength`.
// Output past it fails as a failed allocation would: Z_MEM_ERROR from the
// core form, 0 with `*out` null from the length forms, -1 from
// inflateKTZBuffer. The engine's own readers pass their budgets instead.
// As much as the largest decoded image (4096 x 4096 x 4 bytes).
constexpr ssize_t kDefaultMaxInflateLength = ssize_t{64} << 20;

int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                          ssize_t* outLength, ssize_t hint);
ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t hint);
// With a first guess of kDefaultInflateHint.
ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);
int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out);

// At least 16 bytes starting with "KTZ!" or "KTZp".
bool isKTZBuffer(const unsigned char* buffer, ssize_t length);
// At least 2 bytes starting with 0x1F 0x8B.
bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

// The first `headLength` bytes a zlib or gzip stream unpacks to (fewer when
// it holds fewer), for reading a header without unpacking the rest; empty
// when the stream is corrupt from the start.
std::vector<unsigned char> inflateHead(const unsigned char* in, size_t inLength, size_t headLength);

// Unpacks a KTZ container; the unpacked length, or -1. An enciphered
// ("KTZp") container needs a key that the engine never has, so it is refused.
// A body that inflates to more or fewer bytes than the header says is
// rejected. A declared length above `maxLength` gives kOverLimit before
// anything is allocated.
int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out, ssize_t maxLength);

// Reads one entry (case-sensitive name) of a zip archive whole. Null with
// `*size` 0 when the archive or entry cannot be opened or the entry cannot be
// read in full.
unsigned char* readZipEntry(const std::string& archivePath, const std::string& entryName,
                            ssize_t* size);

}  // namespace ZipUtils

}  // namespace kite
