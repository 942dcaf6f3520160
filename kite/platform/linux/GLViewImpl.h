#pragma once
// Platform:     Linux desktop (X11 or Wayland through SDL2) and headless runs
//               with SDL_VIDEODRIVER=offscreen (EGL on Mesa's software
//               rasteriser), only when asked for: with no display to reach
//               the view is refused with one line.
// Limitations:  one window with one OpenGL ES 2.0 context; the window is not
//               resizable; the left mouse button stands in for a finger (touch
//               id 0); no on-screen keyboard, text input is the desktop's.
// Dependencies: SDL2 (window, context, events), the GLES 2 library.
#include <cstdint>
#include <string>

#include "platform/GLView.h"

struct SDL_Window;
union SDL_Event;

namespace kite {

class GLViewImpl : public GLView {
 public:
  // A window of a default size.
  static GLViewImpl* create(const std::string& viewName);
  // A window of rect's size; the window is frameZoomFactor times larger on
  // screen while the frame keeps the drawable's pixel size.
  static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
  // A borderless window over the whole desktop.
  static GLViewImpl* createWithFullScreen(const std::string& viewName);
  // Whether the latest of these found no window to open (no display
  // answered, or SDL offered only a driver that shows nothing when none was
  // asked for in SDL_VIDEODRIVER); its one line said why.
  static bool lastOpenFailed();

  // Destroys the window and its context and gives up the director's
  // reference; windowShouldClose answers true from then on.
  void end() override;
  bool isOpenGLReady() override;
  // Shows the frame; headless, finishes its GL work instead, so no frame is
  // left queued in the driver.
  void swapBuffers() override;
  // Starts or stops the desktop's text input, telling every text input
  // delegate that the keyboard shows or hides.
  void setIMEKeyboardState(bool open) override;
  bool windowShouldClose() override { return _shouldClose; }
  // Window close, Escape, mouse, fingers, text input and accelerometer
  // readings.
  void pollInputEvents() override;
  float getFrameZoomFactor() const override { return _frameZoomFactor; }

  void makeContextCurrent();
  // Asks for buffer swaps every `interval` display refreshes; false when the
  // driver cannot.
  bool setSwapInterval(int interval);
  // Display refreshes per second; 60 when the display does not say.
  int getRefreshRate() const;
  // True on the offscreen and dummy drivers: nothing is shown, nothing paces swaps.
  bool isHeadless() const;
  // Buffer swaps so far, so that a caller can tell whether a frame was drawn.
  unsigned int getSwapCount() const { return _swapCount; }

 protected:
  GLViewImpl();
  ~GLViewImpl() override;

  bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool fullScreen);
  void destroyWindow();

  void handleEvent(const SDL_Event& event);
  // Close ends the director; minimise and restore send the application to
  // the background and back.
  void handleWindowEvent(uint8_t windowEvent);
  // Pixels per window coordinate, for mouse positions on high-density screens.
  float pixelsPerWindowUnitX() const;
  float pixelsPerWindowUnitY() const;

  // Touches of one phase gathered from consecutive events, handed on together.
  void queueTouch(TouchPhase phase, intptr_t id, float x, float y);
  void flushTouches();

  SDL_Window* _window = nullptr;
  void* _glContext = nullptr;
  float _frameZoomFactor = 1.0f;
  bool _shouldClose = false;
  bool _mouseDown = false;
  bool _minimised = false;
  unsigned int _swapCount = 0;

  // The platform hands on at most this many touches per call.
  static constexpr int kMaxTouchesPerCall = 10;
  TouchPhase _pendingPhase = TouchPhase::BEGAN;
  int _pendingCount = 0;
  intptr_t _pendingIds[kMaxTouchesPerCall];
  float _pendingXs[kMaxTouchesPerCall];
  float _pendingYs[kMaxTouchesPerCall];
};

}  // namespace kite
