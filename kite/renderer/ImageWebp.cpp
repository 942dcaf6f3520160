// The WebP reader of Image, through libwebp.
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"
#include "renderer/WebpPrefixGroups.h"
#include "renderer/WebpRowPause.h"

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

uint32_t webpLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Why the RIFF container does not hold what it says ("" when it does): its
// size, held to the data as a whole-file decode holds it. The incremental
// decoder answers as soon as every row is out, whatever the header says is
// still to come. libwebp's header parse holds every chunk to the RIFF size.
std::string webpContainerFault(const unsigned char* data, size_t size) {
  constexpr size_t kChunkHeader = 8;
  const uint64_t riff = size < kChunkHeader ? 0 : webpLE32(data + 4);
  if (size < kChunkHeader || riff > size - kChunkHeader) {
    return "its RIFF header gives " + std::to_string(riff) + " bytes where the file holds " +
           std::to_string(size < kChunkHeader ? 0 : size - kChunkHeader);
  }
  return std::string();
}

// libwebp decodes what the data it is given allows in one call; its
// incremental decoder is given a lossy file in pieces, each decoding what
// the data so far allows, with a point between two, and every decode takes
// points inside its calls, every few rows (WebpRowPause). The data is
// mapped, not copied.
//
// A lossy picture's rows wait for the start of its last token partition,
// which may lie at the file's end: its pieces stay small, so that the rows
// after it come out a piece at a time. Its alpha is decoded with its rows,
// in the same calls. A lossless stream is given whole: its header would be
// read again from its start at each piece until it is whole.
VP8StatusCode decodeWebpInPieces(const unsigned char* data, size_t size, WebPDecoderConfig* config,
                                 const std::atomic<bool>* stop) {
  constexpr size_t kPiece = 64 * 1024;
  const size_t piece = config->input.format == 2 ? size : kPiece;
  WebpRowPause pause(stop);
  // "Threads" are the pause's worker: the rows run here, a point after each.
  config->options.use_threads = WebpRowPause::rowsThroughWorker() ? 1 : 0;
  WebPIDecoder* decoder = WebPIDecode(nullptr, 0, config);
  if (decoder == nullptr) return VP8_STATUS_OUT_OF_MEMORY;
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  size_t given = 0;
  while (status == VP8_STATUS_SUSPENDED) {
    if (!pause.goOn()) {
      status = VP8_STATUS_USER_ABORT;
      break;
    }
    given += std::min(piece, size - given);
    status = pause.update(decoder, data, given);
    if (status == VP8_STATUS_SUSPENDED && given == size) status = VP8_STATUS_NOT_ENOUGH_DATA;
  }
  WebPIDelete(decoder);
  // An abort that no stop asked for is a row libwebp could not finish (its
  // alpha, say): a failure of the picture's, with its line.
  if (status == VP8_STATUS_USER_ABORT && !pause.stopped()) status = VP8_STATUS_BITSTREAM_ERROR;
  return status;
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
  const std::string fault = image_detail::webpContainerFault(data, size_t(dataLen));
  if (!fault.empty()) {
    noteLibraryFailure(fault);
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
  const VP8StatusCode decoded = image_detail::decodeWebpInPieces(data, size_t(dataLen), &config, _stop);
  if (decoded != VP8_STATUS_OK) {
    // A stop is no failure of the picture's, and has no line.
    if (decoded != VP8_STATUS_USER_ABORT) noteLibraryFailure(image_detail::webpStatusText(decoded));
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
