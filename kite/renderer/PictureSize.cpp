#include "renderer/PictureSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/decode.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/ZipUtils.h"
#include "renderer/Image.h"
#include "renderer/etc1.h"

namespace kite {

namespace picture_size_detail {

// Bytes read from the start of a file, and unpacked from a wrapper: every
// fixed header fits many times over, and so do the records before a JPEG's
// frame header in any real file.
constexpr size_t kHeadBytes = 256 * 1024;
// A JPEG walks its segments, a TIFF its directory entries: both stop here.
constexpr int kMaxRecords = 4096;
constexpr size_t kKTZHeaderSize = 16;

// The head of a picture, and the file behind it for records past the head
// (a TIFF directory at the end of the file); no file behind a wrapper's
// unpacked head.
class Source {
 public:
  Source(const unsigned char* head, size_t length, int fd = -1) : _head(head), _length(length), _fd(fd) {}

  bool read(uint64_t offset, size_t count, unsigned char* out) const {
    if (offset <= _length && count <= _length - offset) {
      std::memcpy(out, _head + offset, count);
      return true;
    }
    if (_fd < 0 || offset > uint64_t(LLONG_MAX)) return false;
    return pread(_fd, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }
  const unsigned char* head() const { return _head; }
  size_t length() const { return _length; }

 private:
  const unsigned char* _head;
  size_t _length;
  int _fd;
};

uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char* p) { return le16(p) | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char* p) { return be16(p) << 16 | be16(p + 2); }

PictureSize sized(uint64_t width, uint64_t height) {
  PictureSize size;
  size.width = width;
  size.height = height;
  return size;
}

// The first frame header (SOF0 to SOF15; C4, C8 and CC are other tables).
PictureSize jpegSize(const Source& source) {
  uint64_t at = 2;
  unsigned char marker[4];
  for (int records = 0; records < kMaxRecords; ++records) {
    if (!source.read(at, 2, marker) || marker[0] != 0xFF) return {};
    if (marker[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const unsigned char code = marker[1];
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {  // no length
      at += 2;
      continue;
    }
    if (code == 0xD9 || code == 0xDA) return {};  // the image starts without a frame header
    if (!source.read(at + 2, 2, marker)) return {};
    const uint32_t length = be16(marker);
    if (length < 2) return {};
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      unsigned char frame[5];
      if (!source.read(at + 5, 5, frame)) return {};
      return sized(be16(frame + 2), be16(frame));
    }
    at += 2 + uint64_t(length);
  }
  return {};
}

// The width and length tags of the first directory, as the decoder reads
// the first image.
PictureSize tiffSize(const Source& source) {
  const bool little = source.head()[0] == 'I';
  auto u16 = [little](const unsigned char* p) { return little ? le16(p) : be16(p); };
  auto u32 = [little](const unsigned char* p) { return little ? le32(p) : be32(p); };
  unsigned char bytes[12];
  if (!source.read(4, 4, bytes)) return {};
  const uint64_t directory = u32(bytes);
  if (!source.read(directory, 2, bytes)) return {};
  const uint32_t entries = std::min<uint32_t>(u16(bytes), kMaxRecords);
  uint64_t width = 0;
  uint64_t height = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    if (!source.read(directory + 2 + uint64_t(i) * 12, 12, bytes)) return {};
    const uint32_t tag = u16(bytes);
    if (tag != 256 && tag != 257) continue;
    const uint32_t type = u16(bytes + 2);
    const uint64_t value = type == 3 ? u16(bytes + 8) : type == 4 ? u32(bytes + 8) : 0;
    (tag == 256 ? width : height) = value;
  }
  return sized(width, height);
}

// The TGA header, as the decoder takes it when no signature matched.
PictureSize tgaSize(const Source& source) {
  const unsigned char* h = source.head();
  if (source.length() < 18 || (h[2] != 2 && h[2] != 3 && h[2] != 10)) return {};
  const auto width = int16_t(le16(h + 12));
  const auto height = int16_t(le16(h + 14));
  if (width <= 0 || height <= 0) return {};
  return sized(uint64_t(width), uint64_t(height));
}

PictureSize plainSize(const Source& source) {
  const unsigned char* h = source.head();
  const size_t n = source.length();
  switch (Image::detectFormat(h, static_cast<ssize_t>(n))) {
    case Image::Format::PNG:
      if (n < 24 || std::memcmp(h + 12, "IHDR", 4) != 0) return {};
      return sized(be32(h + 16), be32(h + 20));
    case Image::Format::JPG:
      return jpegSize(source);
    case Image::Format::TIFF:
      return tiffSize(source);
    case Image::Format::WEBP: {
      int width = 0;
      int height = 0;
      if (!WebPGetInfo(h, n, &width, &height)) return {};
      return sized(uint64_t(width), uint64_t(height));
    }
    case Image::Format::PVR:
      if (std::memcmp(h + 44, "PVR!", 4) == 0) return sized(le32(h + 8), le32(h + 4));
      return sized(le32(h + 28), le32(h + 24));
    case Image::Format::ETC:
      return sized(etc1PkmGetWidth(h), etc1PkmGetHeight(h));
    case Image::Format::S3TC:
      if (n < 20) return {};
      return sized(le32(h + 16), le32(h + 12));
    case Image::Format::ATITC:
      if (n < 44) return {};
      return sized(le32(h + 36), le32(h + 40));
    default:
      return tgaSize(source);
  }
}

PictureSize sizeOf(const Source& source) {
  const unsigned char* h = source.head();
  const auto n = static_cast<ssize_t>(source.length());
  std::vector<unsigned char> head;
  if (ZipUtils::isKTZBuffer(h, n)) {
    head = ZipUtils::inflateHead(h + kKTZHeaderSize, source.length() - kKTZHeaderSize, kHeadBytes);
  } else if (ZipUtils::isGZipBuffer(h, n)) {
    head = ZipUtils::inflateHead(h, source.length(), kHeadBytes);
  } else {
    return plainSize(source);
  }
  return plainSize(Source(head.data(), head.size()));
}

}  // namespace picture_size_detail

PictureSize PictureSize::ofBytes(const unsigned char* data, size_t length) {
  if (data == nullptr || length == 0) return {};
  return picture_size_detail::sizeOf(picture_size_detail::Source(data, length));
}

PictureSize PictureSize::ofFile(const std::string& fullPath) {
  using picture_size_detail::kHeadBytes;
  // Not blocking: a named pipe must not stall the caller before the type is
  // known.
  const int fd = open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info;
  PictureSize size;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    std::vector<unsigned char> head(std::min<uint64_t>(uint64_t(info.st_size), kHeadBytes));
    const ssize_t got = pread(fd, head.data(), head.size(), 0);
    if (got > 0) size = picture_size_detail::sizeOf(picture_size_detail::Source(head.data(), size_t(got), fd));
  }
  close(fd);
  return size;
}

}  // namespace kite
