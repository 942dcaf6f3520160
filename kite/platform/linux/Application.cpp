// Platform:     Linux desktop and headless (SDL_VIDEODRIVER=offscreen).
// Limitations:  the display timer is a loop on the main thread paced by vsync
//               or, failing that, by the monotonic clock.
// Dependencies: SDL2 through GLViewImpl, the director.
#include "platform/linux/Application.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/HeapRetention.h"

namespace kite {

namespace application_detail {

// KITE_EXIT_AFTER_FRAMES as a positive count, or -1 when unset or invalid.
long framesUntilExitFromEnvironment() {
  const char* text = std::getenv("KITE_EXIT_AFTER_FRAMES");
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long frames = std::strtol(text, &end, 10);
  if (*end != '\0' || frames <= 0) {
    log("Application: ignoring KITE_EXIT_AFTER_FRAMES=%s (not a positive count)", text);
    return -1;
  }
  return frames;
}

}  // namespace application_detail

Application::Application() = default;

Application::~Application() = default;

Application* Application::getInstance() { return static_cast<Application*>(ApplicationProtocol::getInstance()); }

int Application::frameIntervalFor(float interval) {
  const int refreshes = static_cast<int>(static_cast<double>(interval) * 60.0);
  return refreshes < 1 ? 1 : refreshes;
}

void Application::setAnimationInterval(float interval) { _frameInterval = frameIntervalFor(interval); }

int Application::run() {
  // Before the first frame: the frames' heap is kept from the start.
  HeapRetention::keepFreedMemory();
  initGLContextAttrs();
  if (!applicationDidFinishLaunching()) {
    // A window that could not open has said why, in one line.
    if (!GLViewImpl::lastOpenFailed()) log("Application: launch failed");
    return 1;
  }

  Director* director = Director::getInstance();
  auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView());
  if (!view) {
    log("Application: the launch gave the director no window");
    director->end();
    director->mainLoop();
    return 1;
  }
  // Keep the view alive past the director's purge, which ends and releases it.
  view->retain();
  _framesUntilExit = application_detail::framesUntilExitFromEnvironment();
  startTimer(view);

  // Closing always goes through the director: its purge ends the view, so by
  // the time the loop stops the director and its services are gone.
  while (!view->windowShouldClose()) tick(view);
  view->release();
  return 0;
}

void Application::startTimer(GLViewImpl* view) {
  // Headless drivers present nothing, so their swaps never wait.
  _vsync = !view->isHeadless() && view->setSwapInterval(1);
  _refreshPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / view->getRefreshRate()));
  _nextTick = Clock::now();
}

void Application::tick(GLViewImpl* view) {
  const Clock::time_point start = Clock::now();
  const unsigned int swapsBefore = view->getSwapCount();

  view->makeContextCurrent();
  Director::getInstance()->mainLoop();
  // The tick may have purged the director, which ends the view.
  if (view->windowShouldClose()) return;

  const bool drew = view->getSwapCount() != swapsBefore;
  // A stopped director polls no input; keep the window answering.
  if (!drew) view->pollEvents();
  if (drew && _framesUntilExit > 0 && --_framesUntilExit == 0) Director::getInstance()->end();

  const Clock::duration interval = _refreshPeriod * _frameInterval;
  const Clock::time_point now = Clock::now();
  if (drew && _vsync && now - start >= _refreshPeriod / 2) {
    // The swap waited for a refresh: wait out the rest of the interval and let
    // the next swap land on the refresh after it.
    _nextTick = now + interval - _refreshPeriod;
  } else {
    _nextTick += interval;
    // Fallen behind: carry on from now instead of a burst of late ticks.
    if (_nextTick < now - interval) _nextTick = now;
  }
  std::this_thread::sleep_until(_nextTick);
}

LanguageType Application::getCurrentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* locale = std::getenv(name);
    if (locale && *locale) return languageFromLocale(locale);
  }
  return LanguageType::ENGLISH;
}

LanguageType Application::languageFromLocale(const char* locale) {
  struct Entry {
    const char* code;
    LanguageType language;
  };
  static const Entry kLanguages[] = {
      {"zh", LanguageType::CHINESE},  {"ja", LanguageType::JAPANESE},   {"ko", LanguageType::KOREAN},
      {"fr", LanguageType::FRENCH},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
      {"it", LanguageType::ITALIAN},  {"pt", LanguageType::PORTUGUESE}, {"ru", LanguageType::RUSSIAN},
  };
  if (!locale) return LanguageType::ENGLISH;
  for (const Entry& entry : kLanguages) {
    // The language code is the part before any '_', '.' or '@'.
    const size_t len = std::strlen(entry.code);
    if (std::strncmp(locale, entry.code, len) != 0) continue;
    const char next = locale[len];
    if (next == '\0' || next == '_' || next == '.' || next == '@') return entry.language;
  }
  return LanguageType::ENGLISH;
}

}  // namespace kite
