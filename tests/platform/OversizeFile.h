#pragma once
// Shows that a reader refuses a file above its kind's size limit before
// reading it: the file is sparse, one byte over the limit, and the refusal
// is the log line that names it (a reader that read the zeros would fail
// too, but silently and only after allocating them all).
//
// Callers pass the limit as its documented number (64 * kMiB), never as the
// reader's constant: a file built from the constant follows it wherever it
// moves, and a raised or lowered limit would pass unseen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "TempDir.h"

namespace kite {
namespace testing_support {

constexpr int64_t kMiB = int64_t{1} << 20;

// `read` loads the file at the path it is given and returns true when the
// load failed. The file starts with `head` and is zeros past it: a head that
// a reader would make something of shows whether the refused file was read
// all the same.
inline void expectOversizeFileRefused(const TempDir& dir, const std::string& name, int64_t limit,
                                      const std::function<bool(const std::string&)>& read,
                                      const std::string& head = std::string()) {
  SCOPED_TRACE(name);
  const std::string path = dir.write(name, head);
  EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(limit + 1)), 0) << path;
  testing::internal::CaptureStdout();
  const bool failed = read(path);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(failed);
  const std::string refusal =
      path + " has " + std::to_string(limit + 1) + " bytes, more than the " + std::to_string(limit) + " allowed";
  EXPECT_NE(log.find(refusal), std::string::npos) << log;
}

}  // namespace testing_support
}  // namespace kite
