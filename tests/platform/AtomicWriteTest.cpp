#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "AtomicWriteWays.h"
#include "TempDir.h"
#include "platform/AtomicFileWriter.h"
#include "platform/linux/FileUtilsLinux.h"
#include "support/TextCount.h"

namespace kite {
namespace atomic_write_test {

using kite_test::occurrences;
using testing_support::childSucceeds;
using testing_support::countEntries;
using testing_support::SaveDeadline;
using testing_support::eachWayOfSaving;
using testing_support::memoryFolder;
using testing_support::TempDir;

ValueMap save(char fill, size_t size) {
  ValueMap map;
  map["progress"] = std::string(size, fill);
  map["stage"] = fill == 'a' ? 1 : 2;
  return map;
}

TEST(AtomicWrite, ReplacesContentKeepsModeLeavesNoTemporary) {
  const SaveDeadline deadline;
  TempDir tmp;
  const std::string path = tmp.write("save.plist", "old");
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(writeFileAtomically(path, "new", 3));
  EXPECT_EQ(TempDir::read(path), "new");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(countEntries(tmp.path()), 1);

  EXPECT_FALSE(writeFileAtomically(tmp / "no/such/dir/x", "x", 1));
  EXPECT_FALSE(writeFileAtomically(tmp.path(), "x", 1));
}

// A save killed mid-write leaves its temporary beside the file, under one
// of a few names the file's next write looks up by name: it removes them,
// but never one a live writer holds, and never writes to a file of another
// name linked there.
TEST(AtomicWrite, AWriteRemovesItsFilesStaleTemporariesAndNothingElse) {
  const SaveDeadline deadline;
  eachWayOfSaving([&] {
    TempDir tmp;
    tmp.write("levels/3.plist", "level");
    const std::string other = tmp.write("levels/notes.txt", "keep");
    ASSERT_EQ(link(other.c_str(), (tmp / "levels/3.plist.tmp.slot00").c_str()), 0);
    const std::string live = tmp.write("levels/3.plist.tmp.slot01", "being written");
    const int liveFd = open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(liveFd, 0);
    ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
    const std::string outside = tmp.write("outside.txt", "keep");
    ASSERT_EQ(symlink(outside.c_str(), (tmp / "levels/3.plist.tmp.slot02").c_str()), 0);
    tmp.write("levels/3.plist.tmp.slot03", "half a save");

    ASSERT_TRUE(writeFileAtomically(tmp / "levels/3.plist", "new", 3));
    EXPECT_EQ(TempDir::read(tmp / "levels/3.plist"), "new");
    EXPECT_EQ(TempDir::read(other), "keep");
    EXPECT_EQ(TempDir::read(outside), "keep");
    EXPECT_EQ(TempDir::read(live), "being written");
    for (const char* gone : {"slot00", "slot03"})
      EXPECT_EQ(TempDir::read(tmp / "levels/3.plist.tmp." + gone), "<missing>") << gone;
    close(liveFd);
    // The link at slot02 is left as it stands.
    EXPECT_EQ(countEntries(tmp / "levels"), 4);
  });
}

// Opening a file clears its temporaries under any name a save gave them,
// older random ones included, but not one a live writer holds nor files
// merely named alike.
TEST(AtomicWrite, RemovingStaleTemporariesSparesLiveOnesAndLookalikes) {
  TempDir tmp;
  tmp.write("levels/3.plist", "level");
  const char* stale[] = {"3.plist.tmp.AbC123", "3.plist.tmp.slot02"};
  for (const char* name : stale) tmp.write(std::string("levels/") + name, "half a save");
  const char* kept[] = {"notes.tmp.txt", "3.plist.tmp.toolong1", ".tmp.abcdef", "3.plist.tmp.ab-123",
                        "7.plist.tmp.x1Y2z3"};
  for (const char* name : kept) tmp.write(std::string("levels/") + name, "keep");
  const std::string live = tmp.write("levels/3.plist.tmp.LiVe00", "being written");
  const int liveFd = open(live.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);

  removeStaleTemporaries(tmp / "levels/3.plist");
  for (const char* name : stale) EXPECT_EQ(TempDir::read(tmp / "levels/" + name), "<missing>") << name;
  for (const char* name : kept) EXPECT_EQ(TempDir::read(tmp / "levels/" + name), "keep") << name;
  EXPECT_EQ(TempDir::read(live), "being written");
  close(liveFd);
  EXPECT_EQ(TempDir::read(tmp / "levels/3.plist"), "level");
}

TEST(AtomicWrite, ReadOnlyDirectoryReportsFailure) {
  const SaveDeadline deadline;
  TempDir tmp;
  FileUtilsLinux files(tmp / "R");
  files.init();
  std::string dir;
  if (geteuid() == 0) {
    dir = "/proc/self/";  // root ignores permission bits; procfs refuses new files
  } else {
    dir = tmp / "ro/";
    mkdir(dir.c_str(), 0755);
    tmp.write("ro/save.plist", "old");
    chmod(dir.c_str(), 0555);
  }
  EXPECT_FALSE(files.writeToFile(save('a', 10), dir + "save.plist"));
  if (geteuid() != 0) {
    EXPECT_EQ(TempDir::read(dir + "save.plist"), "old");
    chmod(dir.c_str(), 0755);
  }
}

// A full disk, simulated with a file-size limit in a child process: the
// write fails, the report says so, and the old file is untouched.
TEST(AtomicWrite, FailingWriteKeepsOldFile) {
  const SaveDeadline deadline;
  eachWayOfSaving([&] {
    TempDir tmp;
    FileUtilsLinux files(tmp / "R");
    files.init();
    const std::string path = tmp / "save.plist";
    ASSERT_TRUE(files.writeToFile(save('a', 100), path));
    const std::string before = TempDir::read(path);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(files.writeToFile(save('b', 100000), path) ? 1 : 0);
    }
    EXPECT_TRUE(childSucceeds(child)) << "the failed write was reported as success";
    EXPECT_EQ(TempDir::read(path), before);
    EXPECT_EQ(countEntries(tmp.path()), 1) << "temporary file left behind";
  });
}

// A writer killed at a random point, many times: the file is always exactly
// the old save or exactly the new one, and what the killed writers left
// never stops the next save.
TEST(AtomicWrite, KilledWriterLeavesOldOrNewNeverAMix) {
  const SaveDeadline deadline;
  eachWayOfSaving([&] {
    TempDir tmp;
    FileUtilsLinux files(tmp / "R");
    files.init();
    const std::string path = tmp / "save.plist";
    const size_t size = 128 << 10;
    const ValueMap a = save('a', size);
    const ValueMap b = save('b', size);
    ASSERT_TRUE(files.writeToFile(a, path));

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(files.writeToFile(b, path));
    const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start).count();

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, 2 * oneWrite + 1000);
    const int kRounds = 30;
    int sawA = 0, sawB = 0;
    for (int round = 0; round < kRounds; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Keep rewriting until killed so the kill can land anywhere.
        for (int i = 0;; ++i) files.writeToFile(i % 2 ? a : b, path);
      }
      usleep(static_cast<useconds_t>(delay(random)));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);

      const ValueMap back = files.getValueMapFromFile(path);
      ASSERT_EQ(back.size(), 2u) << "round " << round;
      const std::string progress = back.at("progress").asString();
      const bool isA = progress == std::string(size, 'a') && back.at("stage").asInt() == 1;
      const bool isB = progress == std::string(size, 'b') && back.at("stage").asInt() == 2;
      ASSERT_TRUE(isA || isB) << "round " << round;
      sawA += isA;
      sawB += isB;
    }
    EXPECT_EQ(sawA + sawB, kRounds);
    // The next save removes the slots the killed writers left; the sweep
    // at opening, the names of saves killed before they took a slot.
    ASSERT_TRUE(files.writeToFile(a, path));
    removeStaleTemporaries(path);
    EXPECT_EQ(countEntries(tmp.path()), 1);
  });
}

// Small saves killed a few milliseconds in, hundreds of times, so that
// kills land while a save makes and names its temporary: whatever they
// leave, the next save saves and removes (the sweep at opening, the names
// of saves killed before they took a slot). Saves with unnamed temporaries
// name them only once whole, a few calls before they take a slot, so kills
// seldom land there: they are left out.
TEST(AtomicWrite, SavesKilledEarlyNeverStopTheNext) {
  const SaveDeadline deadline;
  eachWayOfSaving([&] {
    TempDir tmp(memoryFolder());
    const std::string path = tmp / "save.plist";
    const std::string a(4096, 'a'), b(4096, 'b');
    ASSERT_TRUE(writeFileAtomically(path, a.data(), a.size()));
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> delay(0, 3000);
    for (int round = 0; round < 300; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = 0;; ++i) writeFileAtomically(path, i % 2 ? a.data() : b.data(), a.size());
      }
      usleep(static_cast<useconds_t>(delay(random)));
      kill(child, SIGKILL);
      ASSERT_EQ(waitpid(child, nullptr, 0), child);
    }
    testing::internal::CaptureStdout();
    const bool saved = writeFileAtomically(path, "new", 3);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(saved) << said;
    EXPECT_EQ(occurrences(said, "not saved"), 0u) << said;
    EXPECT_EQ(TempDir::read(path), "new");
    removeStaleTemporaries(path);
    EXPECT_EQ(countEntries(tmp.path()), 1);
  }, false);
}

}  // namespace atomic_write_test
}  // namespace kite
