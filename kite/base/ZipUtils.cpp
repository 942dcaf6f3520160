#include "base/ZipUtils.h"

#include <unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace zip_utils_detail {

// deflate cannot expand its input by more than about 1032:1, so a declared
// size beyond that bound is a lie; refusing it keeps hostile headers from
// making us allocate gigabytes for nothing.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kSizeSlack = 1024;

uint64_t plausibleInflatedSize(uint64_t compressed) {
  return compressed * kMaxDeflateRatio + kSizeSlack;
}

uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

constexpr ssize_t kKTZHeaderSize = 16;

}  // namespace zip_utils_detail

namespace ZipUtils {

int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                          ssize_t* outLength, ssize_t hint, ssize_t maxLength) {
  *out = nullptr;
  *outLength = 0;
  if (in == nullptr || inLength < 0 || inLength > UINT_MAX || maxLength < 0) return Z_DATA_ERROR;
  // One byte past the limit tells a stream that ends right at it from one
  // that goes on.
  const size_t capacity = static_cast<size_t>(maxLength) + 1;
  size_t bufferSize = std::min(hint > 0 ? static_cast<size_t>(hint) : size_t{1}, capacity);
  unsigned char* buffer = static_cast<unsigned char*>(malloc(bufferSize));
  if (buffer == nullptr) return Z_MEM_ERROR;

  z_stream stream{};
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = static_cast<uInt>(inLength);
  stream.next_out = buffer;
  stream.avail_out = static_cast<uInt>(bufferSize > UINT_MAX ? UINT_MAX : bufferSize);

  // 15 window bits plus 32: zlib and gzip headers are both detected.
  int err = inflateInit2(&stream, 15 + 32);
  if (err != Z_OK) {
    free(buffer);
    return err;
  }

  for (;;) {
    err = inflate(&stream, Z_NO_FLUSH);
    if (err == Z_STREAM_END) {
      if (stream.total_out > static_cast<uLong>(maxLength)) {
        err = kOverLimit;
        break;
      }
      *outLength = static_cast<ssize_t>(stream.total_out);
      *out = buffer;
      return inflateEnd(&stream);
    }
    if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
    // No progress with room left to write, or no input left before the end
    // marker: the stream was cut short. Growing the buffer would never help.
    if (err == Z_BUF_ERROR && (stream.avail_in == 0 || stream.avail_out != 0)) break;
    if (err != Z_OK && err != Z_BUF_ERROR) break;
    if (stream.avail_out != 0) continue;

    // Output buffer full: past the limit, or double it (up to one byte past
    // the limit), keeping what was produced.
    if (bufferSize >= capacity) {
      err = kOverLimit;
      break;
    }
    const size_t grownSize = bufferSize > capacity / 2 ? capacity : bufferSize * 2;
    unsigned char* grown = static_cast<unsigned char*>(realloc(buffer, grownSize));
    if (grown == nullptr) {
      err = Z_MEM_ERROR;
      break;
    }
    buffer = grown;
    bufferSize = grownSize;
    const size_t produced = stream.total_out;
    const size_t room = bufferSize - produced;
    stream.next_out = buffer + produced;
    stream.avail_out = static_cast<uInt>(room > UINT_MAX ? UINT_MAX : room);
  }

  inflateEnd(&stream);
  free(buffer);
  return err;
}

ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                              ssize_t hint, ssize_t maxLength) {
  ssize_t outLength = 0;
  if (inflateMemoryWithHint(in, inLength, out, &outLength, hint, maxLength) != Z_OK) {
    free(*out);
    *out = nullptr;
    return 0;
  }
  return outLength;
}

ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t maxLength) {
  return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, maxLength);
}

int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                          ssize_t* outLength, ssize_t hint) {
  const int err = inflateMemoryWithHint(in, inLength, out, outLength, hint, kDefaultMaxInflateLength);
  return err == kOverLimit ? Z_MEM_ERROR : err;
}

ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t hint) {
  return inflateMemoryWithHint(in, inLength, out, hint, kDefaultMaxInflateLength);
}

ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out) {
  return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, kDefaultMaxInflateLength);
}

bool isKTZBuffer(const unsigned char* buffer, ssize_t length) {
  return buffer != nullptr && length >= zip_utils_detail::kKTZHeaderSize && buffer[0] == 'K' &&
         buffer[1] == 'T' && buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

bool isGZipBuffer(const unsigned char* buffer, ssize_t length) {
  return buffer != nullptr && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

std::vector<unsigned char> inflateHead(const unsigned char* in, size_t inLength, size_t headLength) {
  std::vector<unsigned char> head(headLength);
  z_stream stream{};
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = static_cast<uInt>(std::min<size_t>(inLength, UINT_MAX));
  stream.next_out = head.data();
  stream.avail_out = static_cast<uInt>(head.size());
  // 15 + 32: either header, detected.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return {};
  int err = Z_OK;
  while (err == Z_OK && stream.avail_out != 0) err = inflate(&stream, Z_SYNC_FLUSH);
  head.resize(err == Z_OK || err == Z_STREAM_END || err == Z_BUF_ERROR ? stream.total_out : 0);
  inflateEnd(&stream);
  return head;
}

int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out, ssize_t maxLength) {
  using namespace zip_utils_detail;
  // Shorter than its header: nothing to read the fields from.
  if (!isKTZBuffer(buffer, length)) return -1;
  const uint16_t compressionType = readBigEndian16(buffer + 4);
  const uint16_t version = readBigEndian16(buffer + 6);
  if (compressionType != 0) return -1;
  if (buffer[3] == '!') {
    if (version > 2) return -1;
  } else {
    // "KTZp": the body is enciphered with a key the application would have to
    // supply. None is ever supplied, so the container cannot be read.
    return -1;
  }

  const uint32_t declared = readBigEndian32(buffer + 12);
  const uint64_t bodyLength = static_cast<uint64_t>(length - kKTZHeaderSize);
  if (declared > plausibleInflatedSize(bodyLength)) return -1;
  if (maxLength < 0 || declared > static_cast<uint64_t>(maxLength)) return kOverLimit;

  unsigned char* data = static_cast<unsigned char*>(malloc(declared > 0 ? declared : 1));
  if (data == nullptr) {
    *out = nullptr;
    return -1;
  }
  uLongf produced = declared;
  const int err = uncompress(data, &produced, buffer + kKTZHeaderSize, static_cast<uLong>(bodyLength));
  // A body that unpacks to fewer bytes than declared would leave the tail of
  // the buffer uninitialised.
  if (err != Z_OK || produced != declared) {
    free(data);
    *out = nullptr;
    return -1;
  }
  *out = data;
  return static_cast<int>(declared);
}

int inflateKTZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out) {
  const int result = inflateKTZBuffer(buffer, length, out, kDefaultMaxInflateLength);
  return result == kOverLimit ? -1 : result;
}

unsigned char* readZipEntry(const std::string& archivePath, const std::string& entryName,
                            ssize_t* size) {
  using namespace zip_utils_detail;
  *size = 0;
  if (archivePath.empty()) return nullptr;
  struct stat archiveInfo;
  if (stat(archivePath.c_str(), &archiveInfo) != 0) return nullptr;
  const uint64_t archiveSize = static_cast<uint64_t>(archiveInfo.st_size);
  unzFile archive = unzOpen(archivePath.c_str());
  if (archive == nullptr) return nullptr;

  unsigned char* buffer = nullptr;
  do {
    // Case-sensitive comparison.
    if (unzLocateFile(archive, entryName.c_str(), 1) != UNZ_OK) break;
    char name[260];
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // An entry cannot be larger than its archive, nor unpack to more than
    // deflate allows; sizes beyond that come from a damaged or hostile file.
    if (info.compressed_size > archiveSize || info.uncompressed_size > INT_MAX ||
        info.uncompressed_size > plausibleInflatedSize(info.compressed_size))
      break;
    if (unzOpenCurrentFile(archive) != UNZ_OK) break;

    const unsigned expected = static_cast<unsigned>(info.uncompressed_size);
    buffer = static_cast<unsigned char*>(malloc(expected > 0 ? expected : 1));
    int read = buffer != nullptr ? unzReadCurrentFile(archive, buffer, expected) : -1;
    // The declared size only counts when that many bytes really came out,
    // and the entry's checksum is checked when it is closed.
    if (unzCloseCurrentFile(archive) != UNZ_OK) read = -1;
    if (read < 0 || static_cast<unsigned>(read) != expected) {
      free(buffer);
      buffer = nullptr;
      break;
    }
    *size = static_cast<ssize_t>(expected);
  } while (false);

  unzClose(archive);
  return buffer;
}

}  // namespace ZipUtils

}  // namespace kite
