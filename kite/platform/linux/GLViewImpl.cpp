// Platform:     Linux desktop and headless (SDL_VIDEODRIVER=offscreen).
// Limitations:  one window, one GLES 2.0 context, fixed window size; touches
//               come from SDL finger events and the left mouse button.
// Dependencies: SDL2, GLES 2.
#include "platform/linux/GLViewImpl.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/IMEDispatcher.h"
#include "base/Log.h"
#include "platform/ApplicationProtocol.h"
#include "platform/linux/DeviceLinux.h"
#include "platform/linux/WindowedDriverStart.h"
#include "renderer/GLFunctions.h"

namespace kite {

namespace glviewimpl_detail {

// Window size of a view created without a rectangle.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 640;

// Every view holds the video subsystem while it has a window.
// The GL driver must stay loaded until the process exits: unloading it with
// the video subsystem would strand the driver's own allocations, which leak
// checkers then report against an unknown module. Every shared object loaded
// once a context exists is pinned in memory.
int pinLoadedObject(struct dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && info->dlpi_name[0] != '\0') {
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

void pinGLDriver() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  dl_iterate_phdr(pinLoadedObject, nullptr);
}

// SDL's drivers that draw where nothing shows.
bool drawsOffscreen(const char* driver) {
  return driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                               SDL_strcasecmp(driver, "evdev") == 0);
}

// Whether SDL_VIDEODRIVER (a name, or names split by commas) names `driver`.
bool driverAskedFor(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr || driver == nullptr) return false;
  const size_t length = std::strlen(driver);
  for (const char* name = asked; *name != '\0';) {
    const char* end = std::strchr(name, ',');
    const size_t nameLength = end != nullptr ? static_cast<size_t>(end - name) : std::strlen(name);
    if (nameLength == length && SDL_strncasecmp(name, driver, length) == 0) return true;
    if (end == nullptr) break;
    name = end + 1;
  }
  return false;
}

// A Wayland client finds its compositor's socket under XDG_RUNTIME_DIR,
// unless WAYLAND_DISPLAY is a full path or WAYLAND_SOCKET hands one over.
// Without any of them the Wayland driver cannot connect, and trying it only
// prints its library's complaint before our own line.
bool waylandReachable() {
  const char* socket = SDL_getenv("WAYLAND_SOCKET");
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return (socket != nullptr && *socket != '\0') || (display != nullptr && display[0] == '/') ||
         (runtime != nullptr && runtime[0] == '/');
}

// Every driver that shows a window and could connect, in SDL's order: when
// none answers, SDL would otherwise take one that draws off-screen, and the
// game would run unseen.
std::vector<std::string> windowedDrivers() {
  std::vector<std::string> names;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name == nullptr || drawsOffscreen(name)) continue;
    if (SDL_strcasecmp(name, "wayland") == 0 && !waylandReachable()) continue;
    names.emplace_back(name);
  }
  return names;
}

// The latest window asked for could not be opened, and its line said why.
bool lastOpenFailed = false;

void logNoVideo(const std::string& reasons) {
  const char* display = SDL_getenv("DISPLAY");
  log("GLViewImpl: no window could be opened (DISPLAY=%s): %s", display != nullptr ? display : "",
      reasons.c_str());
}

// Tries each windowed driver on its own, so that each one's own reason is
// kept: asked for as a list, SDL answers only that none was available.
bool initWindowedVideo() {
  std::string reasons;
  const std::string started = WindowedDriverStart::startFirst(
      windowedDrivers(),
      [](const std::string& name, std::string* error) {
        // Above SDL_VIDEODRIVER, which may be set and empty.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
        const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        *error = SDL_GetError();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return opened;
      },
      &reasons);
  if (!started.empty()) return true;
  logNoVideo(reasons.empty() ? std::string("no driver that shows a window can reach a display here") : reasons);
  return false;
}

bool initVideo() {
  // A driver that draws off-screen only when it is asked for.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr || *asked == '\0') {
    if (!initWindowedVideo()) return false;
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logNoVideo(SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (drawsOffscreen(driver) && !driverAskedFor(driver)) {
    log("GLViewImpl: no window could be opened: SDL took its \"%s\" driver, which shows nothing", driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

}  // namespace glviewimpl_detail

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl() { destroyWindow(); }

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
  return createWithRect(viewName,
                        Rect(0, 0, glviewimpl_detail::kDefaultWidth, glviewimpl_detail::kDefaultHeight));
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
  auto* view = new (std::nothrow) GLViewImpl();
  if (view && view->initWithRect(viewName, rect, frameZoomFactor, false)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
  auto* view = new (std::nothrow) GLViewImpl();
  if (view && view->initWithRect(viewName, Rect(0, 0, 0, 0), 1.0f, true)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                              bool fullScreen) {
  setViewName(viewName);
  _frameZoomFactor = frameZoomFactor > 0 ? frameZoomFactor : 1.0f;
  glviewimpl_detail::lastOpenFailed = true;
  if (!glviewimpl_detail::initVideo()) return false;

  const GLContextAttrs attrs = getGLContextAttrs();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  int width = static_cast<int>(rect.size.width * _frameZoomFactor);
  int height = static_cast<int>(rect.size.height * _frameZoomFactor);
  if (fullScreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      width = mode.w;
      height = mode.h;
    }
  }
  if (width <= 0 || height <= 0) {
    log("GLViewImpl: no window could be opened: its size %d x %d is empty", width, height);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }

  _window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!_window) {
    log("GLViewImpl: no window could be opened: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  _glContext = SDL_GL_CreateContext(_window);
  if (!_glContext) {
    log("GLViewImpl: no window could be opened: no OpenGL ES 2.0 context: %s", SDL_GetError());
    destroyWindow();
    return false;
  }
  makeContextCurrent();
  glviewimpl_detail::pinGLDriver();
  // The engine reaches GL only through its table, filled from this context.
  loadGLFunctions(&SDL_GL_GetProcAddress);

  // Text input stays off until a text field opens the keyboard.
  SDL_StopTextInput();

  int pixelW = 0;
  int pixelH = 0;
  SDL_GL_GetDrawableSize(_window, &pixelW, &pixelH);
  setFrameSize(static_cast<float>(pixelW), static_cast<float>(pixelH));
  glviewimpl_detail::lastOpenFailed = false;
  return true;
}

bool GLViewImpl::lastOpenFailed() { return glviewimpl_detail::lastOpenFailed; }

void GLViewImpl::destroyWindow() {
  if (!_window) return;
  if (_glContext) {
    SDL_GL_DeleteContext(_glContext);
    _glContext = nullptr;
  }
  SDL_DestroyWindow(_window);
  _window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLViewImpl::end() {
  destroyWindow();
  _shouldClose = true;
  // The director gives up its view by ending it.
  release();
}

bool GLViewImpl::isOpenGLReady() { return _window != nullptr && _glContext != nullptr; }

void GLViewImpl::swapBuffers() {
  if (!_window) return;
  SDL_GL_SwapWindow(_window);
  // An offscreen surface is never presented, so its swap neither flushes nor
  // waits: a software driver would keep queueing unpaced frames faster than it
  // draws them, and the next read-back or the context's deletion would then
  // wait for every one of them. Finishing here does what a shown swap does.
  if (isHeadless()) gl.Finish();
  ++_swapCount;
}

void GLViewImpl::makeContextCurrent() {
  if (_window && _glContext) SDL_GL_MakeCurrent(_window, _glContext);
}

bool GLViewImpl::setSwapInterval(int interval) { return _glContext && SDL_GL_SetSwapInterval(interval) == 0; }

int GLViewImpl::getRefreshRate() const {
  SDL_DisplayMode mode;
  if (_window && !isHeadless() && SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

bool GLViewImpl::isHeadless() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void GLViewImpl::setIMEKeyboardState(bool open) {
  if (open == static_cast<bool>(SDL_IsTextInputActive())) return;
  // The desktop has no on-screen keyboard: its notifications carry empty
  // rectangles and no animation.
  IMEKeyboardNotificationInfo info;
  IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
  if (open) {
    dispatcher->dispatchKeyboardWillShow(info);
    SDL_StartTextInput();
    dispatcher->dispatchKeyboardDidShow(info);
  } else {
    dispatcher->dispatchKeyboardWillHide(info);
    SDL_StopTextInput();
    dispatcher->dispatchKeyboardDidHide(info);
  }
}

float GLViewImpl::pixelsPerWindowUnitX() const {
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(_window, &windowW, &windowH);
  return windowW > 0 ? _screenSize.width / windowW : 1.0f;
}

float GLViewImpl::pixelsPerWindowUnitY() const {
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(_window, &windowW, &windowH);
  return windowH > 0 ? _screenSize.height / windowH : 1.0f;
}

void GLViewImpl::pollInputEvents() {
  if (!_window) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handleEvent(event);
  }
  flushTouches();
}

void GLViewImpl::handleEvent(const SDL_Event& event) {
  // The mouse stands in for finger 0; SDL's mouse copies of real fingers are
  // skipped since the fingers arrive on their own.
  constexpr intptr_t kMouseTouchId = 0;
  switch (event.type) {
    case SDL_QUIT:
      Director::getInstance()->end();
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window.event);
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        Director::getInstance()->end();
      } else if (SDL_IsTextInputActive()) {
        // Editing keys carry no text of their own.
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
          IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
          IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
        }
      }
      break;
    case SDL_TEXTINPUT:
      IMEDispatcher::sharedDispatcher()->dispatchInsertText(event.text.text, std::strlen(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        _mouseDown = true;
        queueTouch(TouchPhase::BEGAN, kMouseTouchId, event.button.x * pixelsPerWindowUnitX(),
                   event.button.y * pixelsPerWindowUnitY());
      }
      break;
    case SDL_MOUSEMOTION:
      if (_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
        queueTouch(TouchPhase::MOVED, kMouseTouchId, event.motion.x * pixelsPerWindowUnitX(),
                   event.motion.y * pixelsPerWindowUnitY());
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && _mouseDown && event.button.which != SDL_TOUCH_MOUSEID) {
        _mouseDown = false;
        queueTouch(TouchPhase::ENDED, kMouseTouchId, event.button.x * pixelsPerWindowUnitX(),
                   event.button.y * pixelsPerWindowUnitY());
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come normalised to the window.
      const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::BEGAN
                               : event.type == SDL_FINGERUP ? TouchPhase::ENDED
                                                            : TouchPhase::MOVED;
      queueTouch(phase, static_cast<intptr_t>(event.tfinger.fingerId), event.tfinger.x * _screenSize.width,
                 event.tfinger.y * _screenSize.height);
      break;
    }
    case SDL_SENSORUPDATE:
      device_linux::handleSensorEvent(event.sensor);
      break;
    default:
      break;
  }
}

void GLViewImpl::handleWindowEvent(uint8_t windowEvent) {
  ApplicationProtocol* application = ApplicationProtocol::getInstance();
  switch (windowEvent) {
    case SDL_WINDOWEVENT_CLOSE:
      Director::getInstance()->end();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // A minimised window is out of sight: the application stops drawing.
      if (!_minimised && application) application->applicationDidEnterBackground();
      _minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Only a window coming back from minimised comes to the foreground.
      if (_minimised && application) application->applicationWillEnterForeground();
      _minimised = false;
      break;
    default:
      break;
  }
}

void GLViewImpl::queueTouch(TouchPhase phase, intptr_t id, float x, float y) {
  bool idQueued = false;
  for (int i = 0; i < _pendingCount; ++i) idQueued = idQueued || _pendingIds[i] == id;
  // A call carries one phase and each finger once; anything else starts a new call.
  if (_pendingCount == kMaxTouchesPerCall || (_pendingCount > 0 && (phase != _pendingPhase || idQueued))) {
    flushTouches();
  }
  _pendingPhase = phase;
  _pendingIds[_pendingCount] = id;
  _pendingXs[_pendingCount] = x;
  _pendingYs[_pendingCount] = y;
  ++_pendingCount;
}

void GLViewImpl::flushTouches() {
  if (_pendingCount == 0) return;
  const int count = _pendingCount;
  _pendingCount = 0;
  switch (_pendingPhase) {
    case TouchPhase::BEGAN:
      handleTouchesBegin(count, _pendingIds, _pendingXs, _pendingYs);
      break;
    case TouchPhase::MOVED:
      handleTouchesMove(count, _pendingIds, _pendingXs, _pendingYs);
      break;
    case TouchPhase::ENDED:
      handleTouchesEnd(count, _pendingIds, _pendingXs, _pendingYs);
      break;
    case TouchPhase::CANCELLED:
      handleTouchesCancel(count, _pendingIds, _pendingXs, _pendingYs);
      break;
  }
}

}  // namespace kite
