// The PNG reader and writer of Image, through libpng.
#include <png.h>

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

struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t offset;
  const std::atomic<bool>* stop = nullptr;
  // Rows libpng has yet to hand over, each pass's of an interlaced picture
  // counted; at 0 the read stops.
  uint64_t rowsLeft;
  bool premultiply;
  // Set where the read stops after the last row.
  bool stopped;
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

// Ancillary chunks libpng may keep, and the bytes of any one chunk it
// allocates (a palette takes 768).
constexpr png_uint_32 kPngChunkCacheMax = 32;
constexpr png_alloc_size_t kPngChunkMallocMax = png_alloc_size_t{1} << 20;

void pngReadCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // After the last row libpng would inflate the rest of the image stream,
  // however long a file makes it, only to find its end: the read stops
  // here instead, with every pixel in place.
  if (source->rowsLeft == 0) {
    source->stopped = true;
    png_longjmp(png, 1);
  }
  if (stopRequested(source->stop)) png_error(png, "stopped");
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
void pngWarning(png_structp, png_const_charp) {}

// Each row (of a pass) as libpng hands it over, all other transforms done:
// premultiplied while it is still in cache, and counted.
void pngRowRead(png_structp png, png_row_infop row, png_bytep pixels) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->premultiply) premultiplyAlpha(pixels, row->width);
  if (source->rowsLeft > 0) --source->rowsLeft;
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

void pngWriteCallback(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}

void pngFlushCallback(png_structp) {}

bool encodePNG(const unsigned char* pixels, int width, int height, bool withAlpha, std::vector<unsigned char>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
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
  auto source =
      std::make_unique<image_detail::PngSource>(image_detail::PngSource{data, size_t(dataLen), 0, _stop, 1, false, false});
  // Written between the jump point and a possible jump back, so volatile.
  unsigned char* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  // The jump back where the read stops after the last row has every pixel.
  if (setjmp(png_jmpbuf(png)) && !source->stopped) {
    free(pixels);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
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
  // The file is read no further than its last row: what follows (the end
  // of the stream, later chunks) holds no pixel.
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
