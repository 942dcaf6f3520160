// Starting the first driver that shows a window, with SDL replaced by a
// script of answers: a display whose server closed the first connection
// while it reset still opens, and each failing driver gives one reason.
// And the view starts its window this way: with no display to reach, its
// line gives each driver's reason after its attempts.
#include "platform/linux/WindowedDriverStart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/GLViewImpl.h"

namespace windowed_driver_start_test {

using kite::WindowedDriverStart;

// Each driver fails its first `failures` attempts with its scripted error,
// then starts; every attempt is recorded.
struct ScriptedDrivers {
  std::map<std::string, int> failures;
  std::map<std::string, std::string> errors;
  std::vector<std::string> attempts;

  WindowedDriverStart::TryDriver tryDriver() {
    return [this](const std::string& name, std::string* error) {
      attempts.push_back(name);
      if (failures[name]-- > 0) {
        *error = errors[name];
        return false;
      }
      return true;
    };
  }
};

TEST(WindowedDriverStartTest, ADriverRefusedWhileItsServerResetsStartsWhenAskedAgain) {
  ScriptedDrivers drivers;
  drivers.failures = {{"x11", 1}};
  drivers.errors = {{"x11", "x11 not available"}};
  std::string reasons;
  EXPECT_EQ(WindowedDriverStart::startFirst({"x11", "KMSDRM"}, drivers.tryDriver(), &reasons), "x11");
  EXPECT_EQ(drivers.attempts, (std::vector<std::string>{"x11", "x11"}));
  EXPECT_EQ(reasons, "");
}

TEST(WindowedDriverStartTest, EachDriverIsTriedItsAttemptsAndGivesItsLastReasonOnce) {
  const int attempts = WindowedDriverStart::kAttemptsPerDriver;
  ScriptedDrivers drivers;
  drivers.failures = {{"x11", attempts}, {"KMSDRM", attempts}};
  drivers.errors = {{"x11", "x11 not available"}, {"KMSDRM", "no DRM device"}};
  std::string reasons;
  EXPECT_EQ(WindowedDriverStart::startFirst({"x11", "KMSDRM"}, drivers.tryDriver(), &reasons), "");
  std::vector<std::string> expected(attempts, "x11");
  expected.insert(expected.end(), attempts, "KMSDRM");
  EXPECT_EQ(drivers.attempts, expected);
  // SDL's text that already names its driver is kept as it is.
  EXPECT_EQ(reasons, "x11 not available (3 attempts); KMSDRM: no DRM device (3 attempts)");
}

TEST(WindowedDriverStartTest, ADriverThatNeverStartsGivesWayToTheNext) {
  ScriptedDrivers drivers;
  drivers.failures = {{"wayland", 100}};
  drivers.errors = {{"wayland", "wayland not available"}};
  std::string reasons;
  EXPECT_EQ(WindowedDriverStart::startFirst({"wayland", "x11"}, drivers.tryDriver(), &reasons), "x11");
  EXPECT_EQ(drivers.attempts.size(), static_cast<size_t>(WindowedDriverStart::kAttemptsPerDriver) + 1);
}

TEST(WindowedDriverStartTest, NoDriversStartNothing) {
  ScriptedDrivers drivers;
  std::string reasons = "stale";
  EXPECT_EQ(WindowedDriverStart::startFirst({}, drivers.tryDriver(), &reasons), "");
  EXPECT_TRUE(drivers.attempts.empty());
  EXPECT_EQ(reasons, "");
}

// A display number no local server listens on.
std::string unreachableDisplay() {
  int number = 4711;
  struct stat info;
  while (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0) ++number;
  return ":" + std::to_string(number);
}

// The view opens its window through startFirst: each windowed driver is
// tried its attempts before the view gives up, and the line says so. Asked
// for SDL's drivers as one list, SDL answers none of that.
TEST(WindowedDriverStartTest, TheViewTriesEachWindowedDriverItsAttempts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string display = unreachableDisplay();
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the view's line, where the death test reads
        setenv("DISPLAY", display.c_str(), 1);
        for (const char* name : {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"}) {
          unsetenv(name);
        }
        std::exit(kite::GLViewImpl::create("kite-tests") == nullptr ? 7 : 0);
      },
      ::testing::ExitedWithCode(7),
      "no window could be opened \\(DISPLAY=" + display + "\\): x11 not available \\(3 attempts\\)");
}

}  // namespace windowed_driver_start_test
