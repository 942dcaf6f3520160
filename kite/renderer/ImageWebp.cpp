// The WebP reader of Image, through libwebp.
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "renderer/Image.h"
#include "renderer/ImageDecoding.h"
#include "renderer/WebpPrefixGroups.h"

// libwebp's worker interface, as every libwebp 1.x lays it out: exported
// from libwebp.so, its header not installed. A lossy decode given
// use_threads hands every macroblock row to the worker (Sync, then Launch),
// which is the only call libwebp makes per row.
namespace kite {
namespace webp_worker {
enum Status { NOT_OK = 0, OK, WORK };
struct Worker {
  void* impl;
  Status status;
  int (*hook)(void*, void*);
  void* data1;
  void* data2;
  int hadError;
};
struct Interface {
  void (*init)(Worker*);
  int (*reset)(Worker*);
  int (*sync)(Worker*);
  void (*launch)(Worker*);
  void (*execute)(Worker*);
  void (*end)(Worker*);
};
}  // namespace webp_worker
}  // namespace kite

extern "C" int WebPSetWorkerInterface(const kite::webp_worker::Interface* workerInterface);

namespace kite {
namespace webp_worker {
namespace {

// The decode under way on this thread: the stop it asks between rows, and
// whether that stop ended it.
struct RowPause {
  const std::atomic<bool>* stop = nullptr;
  bool stopped = false;
};
thread_local RowPause* tRowPause = nullptr;

void init(Worker* worker) {
  *worker = Worker{};
  worker->status = NOT_OK;
}
int reset(Worker* worker) {
  worker->hadError = 0;
  worker->status = OK;
  return 1;
}
// What Launch ran answers here; a stop makes it false, which ends the
// decode before its next row (VP8_STATUS_USER_ABORT).
int sync(Worker* worker) { return !worker->hadError; }
void execute(Worker* worker) {
  if (worker->hook != nullptr) worker->hadError |= !worker->hook(worker->data1, worker->data2);
}
// Runs the row on the calling thread, then takes the pause point.
void launch(Worker* worker) {
  execute(worker);
  RowPause* pause = tRowPause;
  if (pause == nullptr || worker->hadError) return;
  if (image_detail::stopRequested(pause->stop)) {
    pause->stopped = true;
    worker->hadError = 1;
  }
}
void end(Worker* worker) { worker->status = NOT_OK; }

const Interface kRowByRow = {init, reset, sync, launch, execute, end};

// Installs the interface once for the process: every worker of libwebp's
// then runs on its caller's thread, as a libwebp built without threads
// runs them. Only a libwebp 1.x is known to lay the worker out as above;
// any other decodes without it (its rows in one call).
bool installRowByRow() {
  static const bool installed =
      (WebPGetDecoderVersion() >> 16) == 1 && WebPSetWorkerInterface(&kRowByRow) != 0;
  return installed;
}

}  // namespace
}  // namespace webp_worker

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

// libwebp decodes a whole picture in one call, with no callback to stop or
// pause it; its incremental decoder is given the file in pieces instead,
// each decoding what the data so far allows, and the stop and pause check
// runs between them. The data is mapped, not copied.
//
// What one piece decodes is not held by its bytes: a flat lossy picture's
// tokens are a few bytes at the file's end, and its rows all come out of
// the last piece. So a lossy decode also pauses after every row of
// macroblocks (16 rows), through the worker above, and a stop there ends
// it. libwebp uses the worker only for pictures at least 512 wide: a
// narrower lossy picture, and a lossless one (whose rows need no worker),
// still decode what a piece allows in one call; a flat one, all of it.
// A lossy picture's alpha is decoded with its rows, in the same calls.
VP8StatusCode decodeWebpInPieces(const unsigned char* data, size_t size, WebPDecoderConfig* config,
                                 const std::atomic<bool>* stop) {
  constexpr size_t kPiece = 64 * 1024;
  const bool lossless = config->input.format == 2;
  // "Threads" are the worker above: the rows run here, a pause after each.
  config->options.use_threads = webp_worker::installRowByRow() ? 1 : 0;
  webp_worker::RowPause pause;
  pause.stop = stop;
  webp_worker::tRowPause = &pause;
  WebPIDecoder* decoder = WebPIDecode(nullptr, 0, config);
  if (decoder == nullptr) {
    webp_worker::tRowPause = nullptr;
    return VP8_STATUS_OUT_OF_MEMORY;
  }
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  size_t given = 0;
  size_t piece = kPiece;
  int rowsBefore = 0;
  while (status == VP8_STATUS_SUSPENDED) {
    if (stopRequested(stop)) {
      pause.stopped = true;
      status = VP8_STATUS_USER_ABORT;
      break;
    }
    given += std::min(piece, size - given);
    status = WebPIUpdate(decoder, data, given);
    if (status == VP8_STATUS_SUSPENDED && given == size) status = VP8_STATUS_NOT_ENOUGH_DATA;
    // A lossless stream's header (its transforms and prefix codes) is read
    // again from its start at each piece until it is whole: while no row
    // comes out, the pieces double, so that rereading costs at most about
    // four times the header. A lossy one rereads only its frame header,
    // and its rows wait for the start of its last token partition, which
    // may lie at the file's end: its pieces stay small.
    int rows = 0;
    WebPIDecGetRGB(decoder, &rows, nullptr, nullptr, nullptr);
    piece = rows > rowsBefore || !lossless ? kPiece : std::min(piece * 2, size_t{1} << 30);
    rowsBefore = rows;
  }
  WebPIDelete(decoder);
  webp_worker::tRowPause = nullptr;
  // An abort that no stop asked for is a row libwebp could not finish (its
  // alpha, say): a failure of the picture's, with its line.
  if (status == VP8_STATUS_USER_ABORT && !pause.stopped) status = VP8_STATUS_BITSTREAM_ERROR;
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
