// Starting the first driver that shows a window, with SDL replaced by a
// script of answers: a display whose server closed the first connection
// while it reset still opens, and each failing driver gives one reason.
#include "platform/linux/WindowedDriverStart.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
  EXPECT_EQ(reasons, "x11 not available; KMSDRM: no DRM device");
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

}  // namespace windowed_driver_start_test
