// The WebP reader of Image, through libwebp.
#include <webp/decode.h>

#include <cstdlib>
#include <string>

#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"
#include "renderer/WebpPrefixGroups.h"

namespace kite {
namespace image_detail {
std::string webpStatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "libwebp: out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "libwebp: invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "libwebp: bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "libwebp: unsupported feature";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "libwebp: the file ends early";
    default:
      return "libwebp: status " + std::to_string(int(status));
  }
}

}  // namespace image_detail

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  const VP8StatusCode features = WebPGetFeatures(data, size_t(dataLen), &config.input);
  if (features != VP8_STATUS_OK) {
    noteLibraryFailure(image_detail::webpStatusText(features));
    return false;
  }
  if (config.input.has_animation) {
    logDecoderRefusal("is an animated WebP, which the reader does not decode");
    return false;
  }
  const int width = config.input.width;
  const int height = config.input.height;
  if (width <= 0 || height <= 0 || !admitsSides(uint64_t(width), uint64_t(height))) return false;
  // libwebp builds every group's tables at once, inside the decode: their
  // number is read from the file first.
  const WebpPrefixGroups groups =
      WebpPrefixGroups::read(data, size_t(dataLen), uint64_t(width), uint64_t(height), kMaxDecodedPixels);
  if (!groups.readable) {
    noteLibraryFailure("its lossless stream breaks before its pixels");
    return false;
  }
  if (groups.groups > kMaxWebpPrefixGroups) {
    logDecoderRefusal("names " + std::to_string(groups.groups) + " prefix-code groups, past the budget of " +
                      std::to_string(kMaxWebpPrefixGroups));
    return false;
  }
  if (!admitsPeakAndPixels(uint64_t(width) * uint64_t(height), groups.groups * kWebpPrefixGroupBytes)) return false;
  const size_t size = size_t(width) * size_t(height) * 4;
  auto* pixels = static_cast<unsigned char*>(malloc(size));
  if (!pixels) return false;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels;
  config.output.u.RGBA.stride = width * 4;
  config.output.u.RGBA.size = size;
  const VP8StatusCode decoded = WebPDecode(data, size_t(dataLen), &config);
  if (decoded != VP8_STATUS_OK) {
    noteLibraryFailure(image_detail::webpStatusText(decoded));
    free(pixels);
    return false;
  }
  setPixels(pixels, ssize_t(size));
  _width = width;
  _height = height;
  _renderFormat = Texture2D::PixelFormat::RGBA8888;
  _hasPremultipliedAlpha = false;
  return true;
}

}  // namespace kite
