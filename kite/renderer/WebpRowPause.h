#pragma once
// The pause points of a libwebp decode: a decode in a background turn takes
// one every few rows, whatever the file, and a stop there ends it.
//
// libwebp decodes what the data it is given allows in one call, with no
// callback to pause or stop it, and a lossless stream may code its pixels
// in no bits at all (a flat picture's codes are single symbols): no size
// of piece fed bounds the rows one call makes. So the decode is paused from
// inside libwebp, at the two places every row passes through:
//  - a lossy picture's rows of macroblocks (16 rows) go through its worker,
//    whose interface is ours: each runs on the caller's thread, then takes
//    the point, and a stop makes the worker fail, which ends the decode;
//  - a lossless picture's rows are converted to RGBA one row at a time as
//    they are written out, 16 after each 16 it decoded: that conversion is
//    wrapped to take the point after every kWebpRowsBetweenPauses rows,
//    and a stop jumps back out of the call (libwebp holds no lock there,
//    and everything it allocated hangs off the decoder, freed as usual).
// libwebp is linked from its static archive, kept out of the process's
// symbols, so that these hooks reach its internals and no other user of
// libwebp in the process meets them.
#include <webp/decode.h>

#include <atomic>
#include <csetjmp>

namespace kite {
namespace image_detail {

// Rows of a lossless picture written between two pause points: one batch
// of what libwebp decodes before it writes rows out.
constexpr int kWebpRowsBetweenPauses = 16;

class WebpRowPause {
 public:
  // Marks this thread's decode as paused and stopped through `stop` (null:
  // never stops) until destroyed.
  explicit WebpRowPause(const std::atomic<bool>* stop);
  ~WebpRowPause();
  WebpRowPause(const WebpRowPause&) = delete;
  WebpRowPause& operator=(const WebpRowPause&) = delete;

  // Whether libwebp's worker runs rows through the points (a libwebp 1.x):
  // set it as the decode's use_threads.
  static bool rowsThroughWorker();

  // WebPIUpdate, whose rows take the points; VP8_STATUS_USER_ABORT when a
  // stop ended it.
  VP8StatusCode update(WebPIDecoder* decoder, const uint8_t* data, size_t size);

  // Takes a point between two calls; false when the decode must end.
  bool goOn();
  // Whether the stop ended the decode (a worker failure that no stop asked
  // for is libwebp's own).
  bool stopped() const { return _stopped; }

  // Lossless rows written so far in the decode under way on this thread:
  // what tests read at its pause points.
  static int rowsWritten();

 private:
  // libwebp's hooks, in WebpRowPause.cpp.
  friend struct WebpHooks;

  // Counts a written row, taking the point after each batch; jumps out of
  // update() on a stop.
  void rowWritten();

  const std::atomic<bool>* _stop;
  WebpRowPause* _outer;
  bool _stopped = false;
  int _rows = 0;
  // Where a stop at a row point jumps back to: set only inside update().
  std::jmp_buf _jump;
  bool _inUpdate = false;
};

}  // namespace image_detail
}  // namespace kite
