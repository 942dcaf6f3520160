#pragma once
// Platform:     Linux desktop and headless runs (SDL_VIDEODRIVER=offscreen).
// Limitations:  the display timer is a loop on the main thread: buffer swaps
//               wait for the display's refresh where the driver supports it
//               (swap interval 1); otherwise, and always when headless, the
//               monotonic clock paces the ticks. One application per process.
// Dependencies: SDL2 (through GLViewImpl), the director.
//
// Environment:  KITE_EXIT_AFTER_FRAMES=N asks the director to end after N drawn
//               frames, so that a headless run stops by itself (tests, CI).
#include <chrono>

#include "platform/ApplicationProtocol.h"

namespace kite {

class GLViewImpl;

class Application : public ApplicationProtocol {
 public:
  // The one application; registers itself as the instance.
  Application();
  ~Application() override;

  // Null until an application exists (engine code run without one, as in tests).
  static Application* getInstance();

  // Launches the game, then ticks the director once per frame interval until
  // the view closes; ends the director and returns the exit code (0, or 1
  // when the launch failed or left no GL view).
  int run();

  // The timer fires every (interval × 60, truncated, at least 1) display
  // refreshes: 1/60 s is every refresh, 1/30 s every second one, and 1/40 s
  // also every refresh (60 fps on a 60 Hz display).
  void setAnimationInterval(float interval) override;
  // Display refreshes between two ticks for an interval in seconds.
  static int frameIntervalFor(float interval);
  int getFrameInterval() const { return _frameInterval; }

  LanguageType getCurrentLanguage() override;
  // The language of a POSIX locale name such as "zh_CN.UTF-8"; English when unknown.
  static LanguageType languageFromLocale(const char* locale);
  Platform getTargetPlatform() override { return Platform::OS_LINUX; }

 protected:
  using Clock = std::chrono::steady_clock;

  // Chooses between waiting on the display and waiting on the clock.
  void startTimer(GLViewImpl* view);
  // One tick of the display timer: draw a frame, then wait for the next one.
  void tick(GLViewImpl* view);

  int _frameInterval = 1;
  // Swaps wait for the display's refresh.
  bool _vsync = false;
  // Time of one display refresh.
  Clock::duration _refreshPeriod{};
  Clock::time_point _nextTick;
  // Frames left before the director is asked to end; negative: no limit.
  long _framesUntilExit = -1;
};

}  // namespace kite
