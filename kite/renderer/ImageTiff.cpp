// The TIFF reader of Image, through libtiff.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"
#include "renderer/TiffDirectory.h"

namespace kite {
namespace image_detail {

struct TiffSource {
  const unsigned char* data;
  toff_t size;
  toff_t offset;
  const std::atomic<bool>* stop = nullptr;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size) {
  auto* source = static_cast<TiffSource*>(handle);
  // Each strip or tile is read here before it is decoded.
  if (stopRequested(source->stop) || size <= 0 || source->offset >= source->size) return 0;
  toff_t count = std::min<toff_t>(toff_t(size), source->size - source->offset);
  memcpy(buffer, source->data + source->offset, count);
  source->offset += count;
  return tmsize_t(count);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TiffSource*>(handle);
  toff_t target;
  switch (whence) {
    case SEEK_CUR:
      target = source->offset + offset;
      break;
    case SEEK_END:
      target = source->size + offset;
      break;
    default:
      target = offset;
      break;
  }
  if (target >= source->size) return toff_t(-1);
  source->offset = target;
  return target;
}

int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }
// The file is in memory already: mapped, libtiff decodes a strip where it
// lies instead of copying it into a buffer of its own first (megabytes for
// a picture of one strip). It only reads what is mapped.
int tiffMap(thandle_t handle, void** base, toff_t* size) {
  auto* source = static_cast<TiffSource*>(handle);
  *base = const_cast<unsigned char*>(source->data);
  *size = source->size;
  return 1;
}
void tiffUnmap(thandle_t, void*, toff_t) {}
int tiffSilentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff reports a strip it could not decode only here and still returns
// success from the RGBA read, so errors are counted and fail the load.
struct TiffErrors {
  int count = 0;
  // An allocation passed the limit set in the open options: libtiff's
  // allocators report it under their own names.
  bool overLimit = false;
  // libtiff's words on its first error, for the picture's line.
  std::string first;
};

int tiffCountingErrorHandler(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto* errors = static_cast<TiffErrors*>(user);
  ++errors->count;
  if (module != nullptr && strncmp(module, "_TIFF", 5) == 0 && strstr(module, "allocExt") != nullptr) {
    errors->overLimit = true;
  }
  if (errors->first.empty() && format != nullptr) {
    char message[256];
    vsnprintf(message, sizeof message, format, arguments);
    errors->first = std::string("libtiff: ") + message;
  }
  return 1;
}

// What the RGBA reader holds besides the raster: one strip or tile, as it
// decodes (rows x width x samples x bytes a sample), and up to four of them
// when the samples lie in separate planes.
uint64_t tiffReadBufferBytes(TIFF* tiff) {
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  const uint64_t unit = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  return planar == PLANARCONFIG_SEPARATE ? unit * 4 : unit;
}

// How the file's rows turn to come out top row first, left column first, as
// libtiff's RGBA reader turns them.
constexpr int kFlipVertically = 1;
constexpr int kFlipHorizontally = 2;
int tiffFlipsToTopLeft(uint16_t orientation) {
  switch (orientation) {
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_RIGHTTOP:
      return kFlipHorizontally;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_RIGHTBOT:
      return kFlipHorizontally | kFlipVertically;
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_LEFTBOT:
      return kFlipVertically;
    default:
      return 0;
  }
}

// libtiff's RGBA reader decodes a strip whole, however tall: a picture
// written as one strip would decode and convert all of it with no pause.
// Strips of samples side by side are read here a few rows at a time
// through the scanline reader instead, which inflates a strip as far as
// the rows asked for, and converted by the RGBA reader's own routine.
// Tiles, planes apart and YCbCr that libtiff's JPEG codec does not turn to
// RGB stay with the RGBA reader, which pauses at each strip or tile it
// reads (the file then not mapped).
bool tiffReadsByRows(TIFF* tiff) {
  uint16_t planar = PLANARCONFIG_CONTIG, samples = 1, photometric = 0, compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  return !TIFFIsTiled(tiff) && (planar == PLANARCONFIG_CONTIG || samples == 1) &&
         (photometric != PHOTOMETRIC_YCBCR || compression == COMPRESSION_JPEG);
}

int tiffReadRowsTopLeft(TIFFRGBAImage* image, uint32_t* raster, LoopPause* pause) {
  TIFF* tiff = image->tif;
  const uint32_t width = image->width, height = image->height;
  const tmsize_t scanline = TIFFScanlineSize(tiff);
  // Enough rows for one pause point.
  const uint32_t band =
      uint32_t(std::min<uint64_t>((kPauseStrideBytes + uint64_t(scanline) - 1) / uint64_t(scanline), height));
  std::vector<unsigned char> rows(size_t(scanline) * band);
  const int flips = tiffFlipsToTopLeft(image->orientation);
  const bool upward = (flips & kFlipVertically) != 0;
  // The put routine writes each row after the last; upward, it steps back
  // two rows after each.
  const int32_t toSkew = upward ? -int32_t(2 * width) : 0;
  int ok = 1;
  for (uint32_t first = 0; ok && first < height; first += band) {
    const uint32_t count = std::min(band, height - first);
    for (uint32_t i = 0; ok && i < count; ++i) {
      ok = TIFFReadScanline(tiff, &rows[size_t(i) * size_t(scanline)], first + i, 0) == 1;
    }
    if (!ok) break;
    const uint32_t to = upward ? height - 1 - first : first;
    image->put.contig(image, raster + size_t(to) * width, 0, to, width, count, 0, toSkew, rows.data());
    ok = pause->goOnAfter(uint64_t(scanline) * count);
  }
  if (ok && (flips & kFlipHorizontally) != 0) {
    for (uint32_t y = 0; ok && y < height; ++y) {
      std::reverse(raster + size_t(y) * width, raster + size_t(y + 1) * width);
      ok = pause->goOnAfter(uint64_t(width) * 4);
    }
  }
  return ok;
}

// The picture as RGBA rows, top row first (TIFFReadRGBAImageOriented's
// answer), read by rows where tiffReadsByRows says, with `pause` asked
// between them.
int tiffReadTopLeft(TIFF* tiff, bool byRows, uint32_t* raster, LoopPause* pause) {
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 0, message)) {
    TIFFErrorExtR(tiff, TIFFFileName(tiff), "%s", message);
    return 0;
  }
  image.req_orientation = ORIENTATION_TOPLEFT;
  const bool rows = byRows && image.put.contig != nullptr && TIFFScanlineSize(tiff) > 0;
  const int ok = rows ? tiffReadRowsTopLeft(&image, raster, pause)
                      : TIFFRGBAImageGet(&image, raster, image.width, image.height);
  TIFFRGBAImageEnd(&image);
  return ok;
}

// Opens the TIFF of `source` with libtiff's errors counted in `errors`,
// mapped (mode "r") or read through tiffRead ("rm").
TIFF* tiffOpen(TiffSource* source, TiffErrors* errors, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffCountingErrorHandler, errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffSilentHandler, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(Image::kMaxDecoderBufferBytes));
  source->offset = 0;
  TIFF* tiff = TIFFClientOpenExt("file.tif", mode, source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                 tiffMap, tiffUnmap, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

}  // namespace image_detail

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
  // libtiff copies every tag value inside the open, before a side can be
  // checked: their sum is bounded from the entries first.
  const TiffDirectory directory = TiffDirectory::read(data, size_t(dataLen));
  const uint64_t claimedPixels =
      std::min(std::min(directory.width, kMaxDecodedPixels) * std::min(directory.height, kMaxDecodedPixels),
               kMaxDecodedPixels);
  // Values that lie side by side in the file (a colour profile of
  // megabytes) take no more than its bytes; only values that name the same
  // bytes again take more.
  const uint64_t tagBudget =
      std::max(kTiffTagBytesAllowance + claimedPixels * kTiffTagBytesPerPixel, uint64_t(dataLen));
  if (directory.valueBytes > tagBudget) {
    logDecoderRefusal("holds " + std::to_string(directory.valueBytes) + " bytes of tag values, past the budget of " +
                      std::to_string(tagBudget) + " bytes");
    return false;
  }
  // libtiff decodes every byte a strip claims, whatever it decodes to, and
  // strips may share their bytes: each is held to what it decodes to, and
  // all of them to the file.
  if (directory.largestUnitBytes > directory.unitBytesBound()) {
    logDecoderRefusal("has a strip or tile of " + std::to_string(directory.largestUnitBytes) +
                      " compressed bytes, past the budget of " + std::to_string(directory.unitBytesBound()) +
                      " bytes for the " + std::to_string(directory.unitDecodedBytes) + " bytes it decodes to");
    return false;
  }
  if (directory.unitBytesSum > uint64_t(dataLen)) {
    logDecoderRefusal("has strips or tiles of " + std::to_string(directory.unitBytesSum) +
                      " compressed bytes in all, past the budget of the file's " + std::to_string(dataLen) + " bytes");
    return false;
  }
  image_detail::TiffSource source{data, toff_t(dataLen), 0, _stop};
  image_detail::TiffErrors errors;
  TIFF* tiff = image_detail::tiffOpen(&source, &errors, "r");
  const auto logOverLimit = [this, &errors] {
    if (!errors.overLimit) return;
    logDecoderRefusal("needs a libtiff working buffer past the budget of " + std::to_string(kMaxDecoderBufferBytes) +
                      " bytes");
  };
  if (!tiff) {
    logOverLimit();
    noteLibraryFailure(errors.first);
    return false;
  }

  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  const uint64_t size = uint64_t(width) * height * 4;
  // The strip the reader unpacks at once is set by the header, apart from
  // the pixels: a strip of many 16-bit samples a pixel can be eight times
  // the raster. It is held to the peak before anything is read.
  bool ok = size > 0 &&
            admitsSize(width, height, image_detail::tiffReadBufferBytes(tiff) + directory.valueBytes) &&
            size <= image_detail::kMaxDecodedBytes;
  unsigned char* pixels = ok ? static_cast<unsigned char*>(malloc(size_t(size))) : nullptr;
  // What the RGBA reader reads itself is read through tiffRead, which
  // pauses: the file is opened again unmapped for it.
  const bool byRows = image_detail::tiffReadsByRows(tiff);
  if (ok && !byRows) {
    TIFFClose(tiff);
    tiff = image_detail::tiffOpen(&source, &errors, "rm");
    ok = tiff != nullptr;
  }
  // A raster that cannot be read whole fails the load rather than handing
  // out unfilled pixels; only errors of the read itself count.
  errors = image_detail::TiffErrors();
  image_detail::LoopPause pause(_stop);
  ok = ok && pixels &&
       image_detail::tiffReadTopLeft(tiff, byRows, reinterpret_cast<uint32_t*>(pixels), &pause) != 0 &&
       errors.count == 0;
  if (tiff != nullptr) TIFFClose(tiff);
  logOverLimit();
  if (!ok) {
    noteLibraryFailure(errors.first);
    free(pixels);
    return false;
  }
  setPixels(pixels, ssize_t(size));
  _width = int(width);
  _height = int(height);
  _renderFormat = Texture2D::PixelFormat::RGBA8888;
  // The RGBA reader associates alpha with the colours.
  _hasPremultipliedAlpha = true;
  return true;
}

}  // namespace kite
