// The PNG reader and writer of Image, through libpng.
#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"

namespace kite {
namespace image_detail {
namespace {

// How a PNG is read to its end. After the last row libpng would inflate
// the rest of the image stream, however long a file makes it, only to find
// its end. It goes on for at most kPngStreamEndBytes more (chunk headers
// and CRCs counted): an honest stream has only the end of its last block
// and its 4-byte checksum left. Within them, data running out before the
// stream's end (its last block or checksum missing) or a zlib error (a
// wrong checksum) refuses the file; data past the rows is let be, as
// libpng lets it. A stream still going on past them is not inflated
// further. Then the chunks left are walked raw to IEND, each CRC checked.
constexpr uint64_t kPngStreamEndBytes = 16 << 10;

// IDAT's chunk type, as libpng names chunks.
constexpr png_uint_32 kPngIdat = 0x49444154;

struct PngSource {
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
  const std::atomic<bool>* stop = nullptr;
  // A flat picture inflates megabytes of rows from one read: the rows pause
  // too.
  LoopPause rowPause{nullptr};
  // Rows libpng has yet to hand over, each pass's of an interlaced picture
  // counted; at 0 the stream is only finished.
  uint64_t rowsLeft = 1;
  bool premultiply = false;
  // The image data and chunk headers read, and their bound (pngMostStreamBytes).
  uint64_t streamRead = 0;
  uint64_t streamBound = UINT64_MAX;
  // Set where a read passes the bound before the last row.
  bool pastBound = false;
  // What libpng has read since the last row, and whether the read stopped
  // at kPngStreamEndBytes of it.
  uint64_t endRead = 0;
  bool stopped = false;
};

// The rows libpng inflates for a picture: every pass's that has columns.
uint64_t pngRowsToRead(png_uint_32 width, png_uint_32 height, bool interlaced) {
  if (!interlaced) return height;
  uint64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass) {
    if (PNG_PASS_COLS(width, pass) > 0) rows += PNG_PASS_ROWS(height, pass);
  }
  return rows;
}

uint32_t pngBigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

uint64_t pngStreamBytes(const unsigned char* data, size_t size) {
  uint64_t width = 0, height = 0;
  if (size < 29 || !pngHeaderSides(data, size, &width, &height)) return 0;
  // Samples a pixel by colour type: grey, -, RGB, palette, grey + alpha, -, RGBA.
  static const uint64_t kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
  const uint64_t bits = uint64_t(data[24]) * (data[25] < 7 ? kSamples[data[25]] : 0);
  const auto rowBytes = [bits](uint64_t columns) { return 1 + (columns * bits + 7) / 8; };
  if (data[28] == PNG_INTERLACE_NONE) return height * rowBytes(width);
  uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const uint64_t columns = PNG_PASS_COLS(width, pass);
    if (columns > 0) total += PNG_PASS_ROWS(height, pass) * rowBytes(columns);
  }
  return total;
}

uint64_t pngMostStreamBytes(uint64_t streamBytes) { return 2 * streamBytes + kCompressedSlackBytes; }

namespace {

// Why the chunks of a PNG from byte `from` to its IEND do not end the file
// whole ("" when they do), walked raw: nothing is inflated. Every chunk
// that ends past `from` has its CRC (over type and data) checked; libpng
// read and checked the ones before. Once libpng has finished the stream,
// no IDAT chunk may bring more of it.
std::string pngEndFailure(const unsigned char* data, size_t size, size_t from, bool finished) {
  for (size_t at = 8;;) {
    if (size - at < 12) return "the file ends before its IEND chunk";
    const uint32_t length = pngBigEndian32(data + at);
    if (length > PNG_UINT_31_MAX) return "a chunk after its rows has a length out of range";
    if (length > size - at - 12) return "the file ends before its IEND chunk";
    const unsigned char* type = data + at + 4;
    const size_t end = at + 12 + length;
    if (end > from) {
      if (crc32(crc32(0, nullptr, 0), type, uInt(4 + length)) != pngBigEndian32(data + end - 4)) {
        const bool named = std::all_of(type, type + 4, [](unsigned char c) { return std::isalpha(c) != 0; });
        return named ? "its " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk fails its CRC"
                     : std::string("a chunk after its rows fails its CRC");
      }
      if (finished && length > 0 && pngBigEndian32(type) == kPngIdat) return "IDAT data follows its image stream's end";
    }
    if (memcmp(type, "IEND", 4) == 0) return std::string();
    at = end;
  }
}

// Ancillary chunks libpng may keep, and the bytes of any one chunk it
// allocates (a palette takes 768).
constexpr png_uint_32 kPngChunkCacheMax = 32;
constexpr png_alloc_size_t kPngChunkMallocMax = png_alloc_size_t{1} << 20;

// Whether a read libpng makes is of the image stream: IDAT data, or any
// chunk's header or CRC (a file of millions of empty chunks costs libpng
// as much as its data would). Other chunks' data is skipped unread.
bool pngReadsStream(png_structp png) {
  const png_uint_32 state = png_get_io_state(png) & PNG_IO_MASK_LOC;
  if (state == PNG_IO_CHUNK_DATA) return png_get_io_chunk_type(png) == kPngIdat;
  return state == PNG_IO_CHUNK_HDR || state == PNG_IO_CHUNK_CRC;
}

void pngReadCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (stopRequested(source->stop)) png_error(png, "stopped");
  if (pngReadsStream(png)) {
    if (source->rowsLeft == 0) {
      // Past the rows libpng would inflate the rest of the stream, however
      // long a file makes it, only to find its end: it is followed this far.
      source->endRead += length;
      if (source->endRead > kPngStreamEndBytes) {
        source->stopped = true;
        png_longjmp(png, 1);
      }
    } else if (source->streamRead >= source->streamBound) {
      // Rows still wanted after the bound was read (libpng reads ahead, so
      // the read that crosses it may hold the last rows).
      source->pastBound = true;
      png_error(png, "too much image data");
    }
    source->streamRead += length;
  }
  if (length > source->size - source->offset) png_error(png, "the file ends early");
  memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

// Errors leave through the long jump; nothing is printed. The first one's
// words are kept where the error pointer says, for the picture's line.
void pngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<std::string*>(png_get_error_ptr(png));
  if (failure != nullptr && failure->empty()) *failure = std::string("libpng: ") + message;
  png_longjmp(png, 1);
}
// Warnings pass, but for those libpng gives while it finishes the stream
// after the last row: there a zlib error (a wrong checksum, a bad block) is
// the witness of damage. Data the stream holds past the rows is let be.
// Nothing here may need a destructor: pngError jumps out.
bool pngEndsWith(const char* text, const char* tail) {
  const size_t length = strlen(text), tailLength = strlen(tail);
  return length >= tailLength && strcmp(text + length - tailLength, tail) == 0;
}

void pngWarning(png_structp png, png_const_charp message) {
  const auto* source = static_cast<const PngSource*>(png_get_io_ptr(png));
  if (source == nullptr || source->rowsLeft > 0) return;
  if (!pngEndsWith(message, "Too much image data") && !pngEndsWith(message, "Extra compressed data")) {
    pngError(png, message);
  }
}

// Each row (of a pass) as libpng hands it over, all other transforms done:
// premultiplied while it is still in cache, and counted.
void pngRowRead(png_structp png, png_row_infop row, png_bytep pixels) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->premultiply) premultiplyAlpha(pixels, row->width);
  if (source->rowsLeft > 0) --source->rowsLeft;
  if (!source->rowPause.goOnAfter(row->rowbytes)) png_error(png, "stopped");
}

// The render format of a colour type after the reader's transforms; NONE
// for any other.
Texture2D::PixelFormat pngRenderFormat(png_byte colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return Texture2D::PixelFormat::I8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return Texture2D::PixelFormat::AI88;
    case PNG_COLOR_TYPE_RGB:
      return Texture2D::PixelFormat::RGB888;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return Texture2D::PixelFormat::RGBA8888;
    default:
      return Texture2D::PixelFormat::NONE;
  }
}

void pngWriteWarning(png_structp, png_const_charp) {}

void pngWriteCallback(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}

void pngFlushCallback(png_structp) {}

bool encodePNG(const unsigned char* pixels, int width, int height, bool withAlpha, std::vector<unsigned char>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWriteWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    free(rows);
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, pngWriteCallback, pngFlushCallback);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowBytes = size_t(width) * (withAlpha ? 4 : 3);
  rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * size_t(height)));
  if (!rows) png_error(png, "out of memory");
  for (int y = 0; y < height; ++y) rows[y] = const_cast<unsigned char*>(pixels) + size_t(y) * rowBytes;
  png_write_image(png, rows);
  png_write_end(png, info);
  free(rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace
}  // namespace image_detail

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
  if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  // The sides are checked before libpng reads them: its own limit on them
  // fails the header without a word.
  uint64_t width = 0, height = 0;
  if (!image_detail::pngHeaderSides(data, size_t(dataLen), &width, &height)) {
    noteLibraryFailure("its first chunk is not a header");
    return false;
  }
  if (!admitsSize(width, height)) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &_libraryFailure, image_detail::pngError, image_detail::pngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // On the heap, so that what the reading changes in it is still known
  // after a jump back.
  auto source = std::make_unique<image_detail::PngSource>();
  source->data = data;
  source->size = size_t(dataLen);
  source->stop = _stop;
  source->rowPause = image_detail::LoopPause(_stop);
  // The stream's data and chunk headers are held to what its rows can be
  // compressed to: past that, libpng would inflate for nothing (empty
  // deflate blocks cost it the most).
  const uint64_t streamBytes = image_detail::pngStreamBytes(data, size_t(dataLen));
  source->streamBound = image_detail::pngMostStreamBytes(streamBytes);
  // Written between the jump point and a possible jump back, so volatile.
  unsigned char* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  const auto fail = [&] {
    free(pixels);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  };
  // The jump back where the read stops after the last row has every pixel.
  if (setjmp(png_jmpbuf(png)) && !source->stopped) {
    if (source->pastBound) {
      logDecoderRefusal("has image data past the budget of " + std::to_string(source->streamBound) +
                        " bytes its rows allow (2 x their " + std::to_string(streamBytes) + " bytes + " +
                        std::to_string(image_detail::kCompressedSlackBytes) + ")");
    }
    return fail();
  }
  if (!source->stopped) {
    png_set_read_fn(png, source.get(), image_detail::pngReadCallback);
    // Only IHDR, PLTE, tRNS, IDAT and IEND are read: every other chunk is
    // skipped unread, so that text or profiles deflated a thousandfold cost
    // nothing. The limits bound what libpng would still keep.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, png_uint_32(getMaxTextureSide()), png_uint_32(getMaxTextureSide()));
    png_set_chunk_cache_max(png, image_detail::kPngChunkCacheMax);
    png_set_chunk_malloc_max(png, image_detail::kPngChunkMallocMax);
    // A damaged chunk refuses the file, whichever it is.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height) {
      png_error(png, "the header was read differently");
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const png_byte colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    // Multi-pass (interlaced) images are assembled by libpng.
    png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, image_detail::pngRowRead);
    png_read_update_info(png, info);
    if (image_detail::pngRenderFormat(png_get_color_type(png, info)) == Texture2D::PixelFormat::NONE) {
      png_error(png, "unexpected colour type");
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    const uint64_t size = uint64_t(rowBytes) * height;
    if (size == 0 || size > image_detail::kMaxDecodedBytes) png_error(png, "image too large");
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    pixels = static_cast<unsigned char*>(malloc(size_t(size)));
    if (!pixels || !rows) png_error(png, "out of memory");
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    source->rowsLeft = image_detail::pngRowsToRead(png_uint_32(width), png_uint_32(height), interlaced);
    source->premultiply = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA;
    for (uint64_t y = 0; y < height; ++y) rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows);
  }
  // The file is read to its IEND, without inflating what follows the end
  // libpng was let to see.
  const std::string endFailure =
      image_detail::pngEndFailure(data, size_t(dataLen), source->offset, !source->stopped);
  if (!endFailure.empty()) {
    noteLibraryFailure(endFailure);
    return fail();
  }
  const Texture2D::PixelFormat format = image_detail::pngRenderFormat(png_get_color_type(png, info));
  const size_t size = png_get_rowbytes(png, info) * size_t(height);
  png_destroy_read_struct(&png, &info, nullptr);
  free(rows);

  setPixels(pixels, ssize_t(size));
  _width = int(width);
  _height = int(height);
  _renderFormat = format;
  _hasPremultipliedAlpha = format == Texture2D::PixelFormat::RGBA8888;
  return true;
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB) {
  const bool sourceHasAlpha = _renderFormat == Texture2D::PixelFormat::RGBA8888;
  const bool withAlpha = sourceHasAlpha && !isToRGB;
  const size_t count = size_t(_width) * size_t(_height);
  std::vector<unsigned char> rgb;
  const unsigned char* pixels = _data;
  if (sourceHasAlpha && !withAlpha) {
    rgb = image_detail::toRGB(_data, count, true);
    pixels = rgb.data();
  }
  std::vector<unsigned char> encoded;
  if (!image_detail::encodePNG(pixels, _width, _height, withAlpha, &encoded)) return false;
  return writeFileAtomically(filePath, encoded.data(), encoded.size());
}

}  // namespace kite
