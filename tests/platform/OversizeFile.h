#pragma once
// Shows that a reader refuses a file above its kind's size limit before
// reading it: the file is sparse, one byte over the limit, and the refusal
// is the log line that names it (a reader that read the zeros would fail
// too, but silently and only after allocating them all).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "TempDir.h"

namespace kite {
namespace testing_support {

// `read` loads the file at the path it is given and returns true when the
// load failed.
inline void expectOversizeFileRefused(const TempDir& dir, const std::string& name, int64_t limit,
                                      const std::function<bool(const std::string&)>& read) {
  SCOPED_TRACE(name);
  const std::string path = dir.sparse(name, limit + 1);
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
