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
// Every stream is inflated by one function, inflateStream, in pieces, and
// held both ways as it goes:
// - its output to the most its caller can use, `maxLength`: a few kilobytes
//   of deflate data can unpack to gigabytes (kOverLimit past it);
// - the compressed bytes it has consumed to kCompressedFactor x what it has
//   produced + kCompressedSlackBytes: a stream of empty blocks costs time to
//   inflate to nothing (kPadded past it).
// So the work is linear in the output, whatever the stream holds. Between
// pieces it calls the caller's `betweenPieces`, where a background decode
// pauses for loads, or ends the inflate (kStopped). Every other form below
// is a thin form of it; the plain forms without `maxLength` use a default
// budget. None names a file: its caller logs the one line.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kite {

namespace ZipUtils {

// Default first guess of the output size of `inflateMemory`.
constexpr ssize_t kDefaultInflateHint = 256 * 1024;
// The most output of the plain forms below: as much as the largest decoded
// image (4096 x 4096 x 4 bytes).
constexpr ssize_t kDefaultMaxInflateLength = ssize_t{64} << 20;

// Returned by the bounded inflate core form and inflateKTZBuffer when the output
// would pass the caller's `maxLength`; apart from every zlib code.
constexpr int kOverLimit = -100;
// Returned when the compressed bytes consumed pass kCompressedFactor x the
// bytes produced + kCompressedSlackBytes.
constexpr int kPadded = -101;
// Returned when `betweenPieces` answered false.
constexpr int kStopped = -102;

// What no valid deflate stream needs beyond twice its output: deflate adds
// a few bytes a 64 KiB block, and its header and checksum. Every reader of
// compressed data holds its bytes to this rule.
constexpr uint64_t kCompressedFactor = 2;
constexpr uint64_t kCompressedSlackBytes = 4096;

// The most compressed bytes a stream that produced `produced` bytes may take.
constexpr uint64_t mostCompressedBytes(uint64_t produced) {
  return kCompressedFactor * produced + kCompressedSlackBytes;
}

// The most a piece takes in and gives out: what a pause waits for at most.
constexpr size_t kPieceInBytes = 16 * 1024;
constexpr size_t kPieceOutBytes = 64 * 1024;

enum class StreamForm {
  ZLIB,
  // Either header, told apart by its first bytes.
  ZLIB_OR_GZIP,
  // No header nor checksum: a zip entry's data.
  RAW_DEFLATE,
};

struct InflateOptions {
  StreamForm form = StreamForm::ZLIB_OR_GZIP;
  // The most output taken; one byte more is kOverLimit.
  size_t maxLength = size_t(kDefaultMaxInflateLength);
  // First size of the output buffer, which doubles up to maxLength.
  size_t hint = size_t(kDefaultInflateHint);
  // Called between pieces; false ends the inflate with kStopped. Empty: never.
  std::function<bool()> betweenPieces;
};

struct Inflated {
  // Z_OK, a zlib code (Z_BUF_ERROR: cut short, Z_DATA_ERROR: damaged or
  // needing a preset dictionary, Z_MEM_ERROR), kOverLimit, kPadded or
  // kStopped.
  int code = 0;
  // Output (malloc'd, the caller frees it) on Z_OK only; null otherwise.
  unsigned char* data = nullptr;
  size_t length = 0;
  // Compressed bytes taken, and produced, when it ended: with kPadded,
  // what passed the rule.
  uint64_t consumed = 0;
  uint64_t produced = 0;
};

// Inflates one stream of `form` from `in`; what follows its end is left.
Inflated inflateStream(const unsigned char* in, size_t inLength, const InflateOptions& options);

// As above, into the caller's `capacity` bytes at `into` (maxLength is
// `capacity`, nothing is allocated; `data` stays null).
Inflated inflateStreamInto(const unsigned char* in, size_t inLength, const InflateOptions& options,
                           unsigned char* into, size_t capacity);

// Why `result` failed, to read after "it" in a refusal line, `stream`
// naming what held the stream: "has a compressed stream past the budget of
// 8192 bytes its output allows (2 x the 2048 bytes it gave + 4096)", "has a
// compressed stream that is cut short", ...; `maxLength` is the bound
// kOverLimit names.
std::string refusalReason(const Inflated& result, size_t maxLength,
                          const std::string& stream = "compressed stream");

// Inflates a zlib or gzip stream (header detected automatically) into a
// buffer that starts at `hint` bytes and doubles while output remains, up
// to `maxLength` bytes: inflateStream's int form. Returns a zlib code,
// kOverLimit when the stream holds more than `maxLength` bytes, or kPadded; on Z_OK `*out` holds `*outLength`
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

// Unpacks a KTZ container with inflateStream (options.maxLength its most
// output, options.form unused). An enciphered ("KTZp") container needs a
// key that the engine never has, so it is refused, as is a header it does
// not read (Z_DATA_ERROR, with nothing consumed). A body that inflates to
// more or fewer bytes than the header says is rejected (Z_DATA_ERROR). A
// declared length above maxLength gives kOverLimit before anything is
// allocated.
Inflated inflateKTZ(const unsigned char* buffer, size_t length, const InflateOptions& options);

// Its int form: the unpacked length, kOverLimit, kPadded, or -1.
int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out, ssize_t maxLength);

// The most records a zip archive's directory may hold: a lookup by name
// reads every record before the one it finds, twice each (about 1 us), so
// this many cost about 0.07 s. It is the most the classic directory
// counts; only the wider form of larger archives goes past it.
constexpr uint64_t kMaxZipEntries = 65535;
// The fewest bytes a directory record takes (its fixed fields).
constexpr uint64_t kLeastDirectoryRecordBytes = 46;
// The most bytes of records a lookup walks: kMaxZipEntries records of 256
// bytes each on average (a record is its fixed fields, name, extra field
// and comment). Each block of an extra field costs the walk a step of its
// own, however small: 16 MiB of 4-byte blocks walk in about 0.3 s.
constexpr uint64_t kMaxZipDirectoryBytes = kMaxZipEntries * 256;

// Reads one entry (case-sensitive name) of a zip archive whole: stored, or
// deflated and inflated by inflateStream, its size and CRC-32 checked. Null
// with `*size` 0 when the archive or entry cannot be opened or the entry
// cannot be read in full; `why`, when given, then says why ("" when the
// archive or the entry is missing), to read after "it". Refused: a path
// that is no regular file (a named pipe, a folder, a device), before it is
// opened and in the words every read by path gives; an
// archive that is there but cannot be opened (unreadable, or without an
// end record naming a directory the file holds: garbage, cut short); a
// directory whose records cannot be read as many as it counts (an offset
// pointing at anything but records). Refused before any
// record is read: a directory that counts more than kMaxZipEntries records,
// or more than the archive's bytes can hold; as the lookup walks: one that
// goes on past kMaxZipEntries records or kMaxZipDirectoryBytes, whatever it
// counts (an end record counting 0xFFFF is walked until the records end);
// before anything is allocated: an entry whose declared size passes
// `maxLength`.
unsigned char* readZipEntry(const std::string& archivePath, const std::string& entryName,
                            ssize_t* size, std::string* why = nullptr,
                            uint64_t maxLength = uint64_t(kDefaultMaxInflateLength));

}  // namespace ZipUtils

}  // namespace kite
