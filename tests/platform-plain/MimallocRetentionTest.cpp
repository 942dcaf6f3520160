// The delay mimalloc keeps freed pages for: where the program's environment
// gives one, under any name mimalloc reads it by, the heap's settings leave
// it as mimalloc read it; otherwise they set their own. mimalloc reads its
// options as the process starts, so each case is a child of its own,
// started with only its case's environment. What the delay does to the
// game's frames is held by game-heap-retention.py.
#include "platform/linux/HeapRetention.h"

#include <gtest/gtest.h>
#include <mimalloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace mimalloc_retention_test {

constexpr char kChild[] = "MimallocRetentionTest.DISABLED_ChildPrintsTheDelayBeforeAndAfter";

// Far past the child's honest time; only a child that hangs meets it.
constexpr int kChildBoundSeconds = 60;

struct Delays {
  long before = -1;
  long after = -1;
};

// Runs the child with `environment` (one NAME=VALUE, or nothing) as all
// its environment, and reads the two delays it prints.
Delays childDelays(const std::string& environment) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  EXPECT_GT(length, 0);
  if (length <= 0) return {};
  self[length] = '\0';
  const std::string command = "timeout -s KILL " + std::to_string(kChildBoundSeconds) + " env -i " + environment +
                              " '" + self + "' --gtest_also_run_disabled_tests --gtest_filter=" + kChild;
  FILE* out = popen(command.c_str(), "r");
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return {};
  Delays delays;
  char line[512];
  while (fgets(line, sizeof(line), out) != nullptr) {
    std::sscanf(line, "delay before and after: %ld %ld", &delays.before, &delays.after);
  }
  const int status = pclose(out);
  EXPECT_EQ(status, 0) << "the child with '" << environment << "' failed, or ran past " << kChildBoundSeconds << " s";
  return delays;
}

TEST(MimallocRetentionTest, ADelayTheEnvironmentGivesIsLeftAsMimallocReadIt) {
  const struct {
    const char* environment;
    long given;
  } cases[] = {
      {"MIMALLOC_DECOMMIT_DELAY=25", 25},
      // The older name this version still reads, and a name in another case.
      {"MIMALLOC_RESET_DELAY=40", 40},
      {"mimalloc_Decommit_Delay=30", 30},
      // Newer versions' name: this one reads none, and its default stays.
      {"MIMALLOC_PURGE_DELAY=50", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    const Delays delays = childDelays(c.environment);
    if (c.given >= 0) {
      EXPECT_EQ(delays.before, c.given) << "mimalloc did not read it";
    }
    EXPECT_EQ(delays.after, delays.before);
  }
}

TEST(MimallocRetentionTest, WithoutOneTheFreedPagesAreKeptLongPastAFrame) {
  const Delays delays = childDelays("");
  EXPECT_NE(delays.before, kite::HeapRetention::kDecommitDelayMs);
  EXPECT_EQ(delays.after, kite::HeapRetention::kDecommitDelayMs);
}

// Run only as the child above.
TEST(MimallocRetentionTest, DISABLED_ChildPrintsTheDelayBeforeAndAfter) {
  const long before = mi_option_get(mi_option_decommit_delay);
  kite::HeapRetention::keepFreedMemory();
  std::printf("delay before and after: %ld %ld\n", before, mi_option_get(mi_option_decommit_delay));
}

}  // namespace mimalloc_retention_test
