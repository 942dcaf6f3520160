// The TIFF reader of Image, through libtiff.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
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
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  image_detail::TiffErrors errors;
  TIFFOpenOptionsSetErrorHandlerExtR(options, image_detail::tiffCountingErrorHandler, &errors);
  TIFFOpenOptionsSetWarningHandlerExtR(options, image_detail::tiffSilentHandler, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxDecoderBufferBytes));
  TIFF* tiff = TIFFClientOpenExt("file.tif", "r", &source, image_detail::tiffRead, image_detail::tiffWrite,
                                 image_detail::tiffSeek, image_detail::tiffClose, image_detail::tiffSize,
                                 image_detail::tiffMap, image_detail::tiffUnmap, options);
  TIFFOpenOptionsFree(options);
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
  // A raster that cannot be read whole fails the load rather than handing
  // out unfilled pixels; only errors of the read itself count.
  errors = image_detail::TiffErrors();
  ok = pixels &&
       TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(pixels), ORIENTATION_TOPLEFT, 0) != 0 &&
       errors.count == 0;
  TIFFClose(tiff);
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
