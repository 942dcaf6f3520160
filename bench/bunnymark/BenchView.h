#pragma once
// The benchmark's window: a GL view whose input is polled by the benchmark's
// own loop, outside the timed part of a frame, and which notes the moment a
// frame's drawing ends (just before the buffer swap).
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/linux/GLViewImpl.h"

namespace bunnymark {

class BenchView : public kite::GLViewImpl {
 public:
  using Clock = std::chrono::steady_clock;

  // A width × height window of RGBA8888 without depth or stencil, swaps not
  // tied to the display; autoreleased, null when no context could be made.
  static BenchView* create(int width, int height);

  // The director polls through this during its frame; the benchmark does it
  // between frames instead.
  void pollInputEvents() override {}
  // Handles pending window events; false once the window should close
  // (closed, or Escape pressed).
  bool pollWindow();

  void swapBuffers() override;
  // Reads the next frame back into the pixels (RGBA rows from the bottom,
  // as GL gives them) just before its swap.
  void readBackNextFrame(std::vector<uint8_t>* pixels) { _readBack = pixels; }
  // When the last swap began, and the driver time counted by then.
  Clock::time_point lastSwapStart() const { return _swapStart; }
  int64_t driverNanosecondsAtSwap() const { return _driverAtSwap; }

 private:
  BenchView() = default;

  Clock::time_point _swapStart;
  int64_t _driverAtSwap = 0;
  bool _closeRequested = false;
  std::vector<uint8_t>* _readBack = nullptr;
};

}  // namespace bunnymark
