// The Linux application: the frame-interval rule, the locale's language and a
// whole headless run from launch to a clean exit.
#include "platform/linux/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "base/Director.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/HeapRetention.h"

namespace application_test {

using kite::Application;
using kite::LanguageType;

TEST(ApplicationFrameInterval, WholeRefreshesOfTheInterval) {
  struct Case {
    float seconds;
    int refreshes;
  };
  const Case cases[] = {
      {1.0f / 60, 1}, {1.0f / 30, 2}, {0.25f, 15}, {1.0f / 40, 1}, {1.0f / 20, 3}, {1.0f, 60}, {0.0f, 1}, {-1.0f, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Application::frameIntervalFor(c.seconds), c.refreshes) << c.seconds;
  }
}

TEST(ApplicationLanguage, LocaleNamesGiveTheirLanguage) {
  struct Case {
    const char* locale;
    LanguageType language;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", LanguageType::CHINESE}, {"de", LanguageType::GERMAN},   {"fr_FR@euro", LanguageType::FRENCH},
      {"C", LanguageType::ENGLISH},           {"", LanguageType::ENGLISH},    {"zhx", LanguageType::ENGLISH},
      {"en_GB", LanguageType::ENGLISH},       {"ja_JP", LanguageType::JAPANESE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Application::languageFromLocale(c.locale), c.language) << c.locale;
  }
}

// Launches with a small window and the game's start-up calls.
class HeadlessApp : public Application {
 public:
  explicit HeadlessApp(bool launches = true) : _launches(launches) {}

  void initGLContextAttrs() override { kite::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }
  bool applicationDidFinishLaunching() override {
    if (!_launches) return false;
    kite::Director* director = kite::Director::getInstance();
    kite::GLView* view = kite::GLViewImpl::createWithRect("kite-tests", kite::Rect(0, 0, 320, 180));
    if (!view) return false;
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

 private:
  bool _launches;
};

TEST(ApplicationRun, FailedLaunchReturnsAnErrorWithoutRunning) {
  HeadlessApp app(false);
  EXPECT_EQ(Application::getInstance(), &app);
  const int asksBefore = kite::HeapRetention::timesAsked();
  EXPECT_EQ(app.run(), 1);
  EXPECT_EQ(kite::Director::getInstanceIfExists(), nullptr);
  // The start sets the process's heap to keep what frames free, launched or
  // not: this run asks itself, whatever ran before it in the process. What
  // the settings do is held by the unsanitized heap tests.
  EXPECT_EQ(kite::HeapRetention::timesAsked(), asksBefore + 1);
}

// Exit codes of the run below, so that a failure says which check failed.
enum RunOutcome { kRunOk = 0, kRunFailed = 2, kRanFlatOut = 3, kDirectorLeft = 4 };

int runHeadlessForTwentyFrames() {
  setenv("KITE_EXIT_AFTER_FRAMES", "20", 1);
  HeadlessApp app;
  const auto start = std::chrono::steady_clock::now();
  const int code = app.run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (code != 0) return kRunFailed;
  // Twenty frames at 60 per second take a third of a second; far less means
  // the timer did not pace the loop.
  if (seconds < 0.25) return kRanFlatOut;
  if (kite::Director::getInstanceIfExists() != nullptr) return kDirectorLeft;
  return kRunOk;
}

// The run ends its window and context, so it gets a process of its own.
TEST(ApplicationRun, RunsPacedFramesAndExitsCleanlyWhenTheDirectorEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(runHeadlessForTwentyFrames()), ::testing::ExitedWithCode(kRunOk), "");
}

}  // namespace application_test
