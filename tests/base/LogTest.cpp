/*
 * Checks that kite::log prints a formatted line to standard output when no director exists,
 * without creating one, and that an overlong message is cut short while still ending in its
 * newline.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Director.h"
#include "base/Log.h"

namespace {

TEST(Log, WritesOneLineToStandardOutputWithoutADirector) {
  ASSERT_EQ(kite::Director::getInstanceIfExists(), nullptr);
  testing::internal::CaptureStdout();
  kite::log("value %d and %s", 42, "text");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 42 and text\n");
  // Logging never brings a director into being.
  EXPECT_EQ(kite::Director::getInstanceIfExists(), nullptr);
}

TEST(Log, CutsLongMessagesBeforeTheNewline) {
  const std::string message(20000, 'x');
  testing::internal::CaptureStdout();
  kite::log("%s", message.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  // Of the 20000 characters, 16380 survive, followed by the newline.
  ASSERT_EQ(out.size(), 16381u);
  EXPECT_EQ(out.substr(0, 16380), std::string(16380, 'x'));
  EXPECT_EQ(out.back(), '\n');
}

}  // namespace
