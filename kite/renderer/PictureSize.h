#pragma once
// The size a picture file declares in its header, read without decoding:
// what the texture cache checks before it decodes a file, and what a load
// draws for a picture that something it built will show later. Every
// format the decoder reads, plain or wrapped in gzip or KTZ; only the first
// bytes of a file are read, and the few records a JPEG or TIFF header
// points to.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kite {

class PictureSize {
 public:
  uint64_t width = 0;
  uint64_t height = 0;

  // False when nothing readable declares a size: the file is missing, is
  // no regular file, or is no picture the decoder reads.
  bool known() const { return width > 0 && height > 0; }
  uint64_t pixels() const { return width * height; }

  // Of a file by its full path.
  static PictureSize ofFile(const std::string& fullPath);
  // Of a file's first bytes; records past them read as absent.
  static PictureSize ofBytes(const unsigned char* data, size_t length);
};

}  // namespace kite
