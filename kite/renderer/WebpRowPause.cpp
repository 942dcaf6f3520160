// libwebp's pause points (see the header): its worker interface and its
// lossless row conversion, both reached inside its static archive.
#include "renderer/WebpRowPause.h"

#include <cstdint>

#include "renderer/ImageDecoding.h"

// libwebp's worker interface, as every libwebp 1.x lays it out: exported,
// its header not installed. A lossy decode given use_threads hands every
// macroblock row to the worker (Sync, then Launch), which is the only call
// libwebp makes per row.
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

extern "C" {
int WebPSetWorkerInterface(const kite::webp_worker::Interface* workerInterface);
// libwebp's lossless row output: every row of a lossless picture written as
// RGBA is converted from ARGB words by this pointer, which its lossless
// init sets once for the process.
typedef void (*WebpRowConvert)(const uint32_t* argb, int pixels, uint8_t* rgba);
extern WebpRowConvert VP8LConvertBGRAToRGBA;
void VP8LDspInit(void);
}

namespace kite {
namespace image_detail {
namespace {

thread_local WebpRowPause* tCurrent = nullptr;
WebpRowConvert sConvertRow = nullptr;

}  // namespace

struct WebpHooks {
  static void init(webp_worker::Worker* worker) {
    *worker = webp_worker::Worker{};
    worker->status = webp_worker::NOT_OK;
  }
  static int reset(webp_worker::Worker* worker) {
    worker->hadError = 0;
    worker->status = webp_worker::OK;
    return 1;
  }
  // What Launch ran answers here; a stop makes it false, which ends the
  // decode before its next row (VP8_STATUS_USER_ABORT).
  static int sync(webp_worker::Worker* worker) { return !worker->hadError; }
  static void execute(webp_worker::Worker* worker) {
    if (worker->hook != nullptr) worker->hadError |= !worker->hook(worker->data1, worker->data2);
  }
  // Runs the row on the calling thread, then takes the point.
  static void launch(webp_worker::Worker* worker) {
    execute(worker);
    WebpRowPause* pause = tCurrent;
    if (pause != nullptr && !worker->hadError && !pause->goOn()) worker->hadError = 1;
  }
  static void end(webp_worker::Worker* worker) { worker->status = webp_worker::NOT_OK; }

  static void convertRow(const uint32_t* argb, int pixels, uint8_t* rgba) {
    sConvertRow(argb, pixels, rgba);
    if (WebpRowPause* pause = tCurrent) pause->rowWritten();
  }

  // Installs both hooks once for the process; answers whether the worker's
  // is in. Every worker then runs on its caller's thread, as a libwebp
  // built without threads runs them. Only a libwebp 1.x is known to lay
  // the worker out as above: any other decodes a lossy picture without it
  // (its rows in one call).
  static bool install() {
    static const bool workerInstalled = [] {
      static const webp_worker::Interface kRowByRow = {init, reset, sync, launch, execute, end};
      VP8LDspInit();
      sConvertRow = VP8LConvertBGRAToRGBA;
      VP8LConvertBGRAToRGBA = convertRow;
      return (WebPGetDecoderVersion() >> 16) == 1 && WebPSetWorkerInterface(&kRowByRow) != 0;
    }();
    return workerInstalled;
  }
};

WebpRowPause::WebpRowPause(const std::atomic<bool>* stop) : _stop(stop), _outer(tCurrent) {
  WebpHooks::install();
  tCurrent = this;
}

WebpRowPause::~WebpRowPause() { tCurrent = _outer; }

bool WebpRowPause::rowsThroughWorker() { return WebpHooks::install(); }

VP8StatusCode WebpRowPause::update(WebPIDecoder* decoder, const uint8_t* data, size_t size) {
  // A stop at a row point comes back here, the decoder to be deleted.
  if (setjmp(_jump) != 0) {
    _inUpdate = false;
    return VP8_STATUS_USER_ABORT;
  }
  _inUpdate = true;
  const VP8StatusCode status = WebPIUpdate(decoder, data, size);
  _inUpdate = false;
  return status;
}

bool WebpRowPause::goOn() {
  if (stopRequested(_stop)) _stopped = true;
  return !_stopped;
}

void WebpRowPause::rowWritten() {
  if (++_rows % kWebpRowsBetweenPauses == 0 && !goOn() && _inUpdate) std::longjmp(_jump, 1);
}

int WebpRowPause::rowsWritten() { return tCurrent != nullptr ? tCurrent->_rows : 0; }

}  // namespace image_detail
}  // namespace kite
