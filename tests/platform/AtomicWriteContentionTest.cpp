// Saves of one file that meet: threads of one process, other processes, a
// process that holds every temporary name of the file, one killed holding
// them. Each case runs both ways a save makes its temporary: unnamed, and
// under a slot's name, as on file systems that keep no unnamed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AtomicWriteWays.h"
#include "SlotHolder.h"
#include "TempDir.h"
#include "platform/AtomicFileWriter.h"
#include "support/TextCount.h"

namespace kite {
namespace atomic_write_contention_test {

using kite_test::occurrences;
using testing_support::countEntries;
using testing_support::SlotHolder;
using testing_support::eachWayOfSaving;
using testing_support::TempDir;

constexpr char kRemovedLine[] = ", left by an interrupted save";
constexpr char kHeldLine[] = "not saved: other saves hold its";

// A folder in memory where the system has one, so that thousands of saves
// cost no flushes to a disk.
std::string memoryFolder() {
  struct stat info;
  const bool there = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0;
  return there ? "/dev/shm" : "/tmp";
}

TEST(AtomicWriteContention, ASaveWhoseSlotsAnotherProcessHoldsReturnsWithOneLine) {
  eachWayOfSaving([] {
    TempDir tmp;
    const std::string path = tmp.write("UserDefault.xml", "old");
    SlotHolder holder(path);
    ASSERT_TRUE(holder.holding());

    testing::internal::CaptureStdout();
    const bool saved = writeFileAtomically(path, "new", 3);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(saved);
    EXPECT_EQ(occurrences(said, "\n"), 1u) << said;
    EXPECT_EQ(occurrences(said, path + " " + kHeldLine), 1u) << said;
    EXPECT_EQ(TempDir::read(path), "old");
    EXPECT_EQ(countEntries(tmp.path()), 5);

    // Killed, the holder left four slots no save holds: the next save
    // removes each with one line, and saves.
    holder.kill9();
    testing::internal::CaptureStdout();
    const bool savedAfter = writeFileAtomically(path, "new", 3);
    const std::string saidAfter = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(savedAfter);
    EXPECT_EQ(occurrences(saidAfter, "\n"), 4u) << saidAfter;
    for (int index = 0; index < 4; ++index)
      EXPECT_EQ(occurrences(saidAfter, "Removed " + SlotHolder::slot(path, index) + kRemovedLine), 1u) << saidAfter;
    EXPECT_EQ(TempDir::read(path), "new");
    EXPECT_EQ(countEntries(tmp.path()), 1);
  });
}

// A save's contents: which thread of which process wrote it, whole.
std::string contents(int writer) { return std::string(2048 + writer, static_cast<char>('a' + writer % 26)); }

// Saves from `threads` threads at once, each `saves` times; the saves that
// failed.
int saveFromThreads(const std::string& path, int firstWriter, int threads, int saves) {
  std::atomic<int> failed{0};
  std::atomic<int> waiting{threads};
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&, t] {
      const std::string mine = contents(firstWriter + t);
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      for (int i = 0; i < saves; ++i)
        if (!writeFileAtomically(path, mine.data(), mine.size())) ++failed;
    });
  }
  for (std::thread& writer : writers) writer.join();
  return failed.load();
}

// The file holds one writer's save of the `writers`, whole.
bool holdsOneWholeSave(const std::string& path, int writers) {
  const std::string back = TempDir::read(path);
  for (int writer = 0; writer < writers; ++writer)
    if (back == contents(writer)) return true;
  return false;
}

TEST(AtomicWriteContention, ThreadsSavingOneFileNeitherFailNorRemoveEachOthersSlots) {
  eachWayOfSaving([] {
    TempDir tmp(memoryFolder());
    const std::string path = tmp / "UserDefault.xml";
    constexpr int kThreads = 16;
    testing::internal::CaptureStdout();
    const int failed = saveFromThreads(path, 0, kThreads, 300);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(said, "");
    EXPECT_TRUE(holdsOneWholeSave(path, kThreads));
    EXPECT_EQ(countEntries(tmp.path()), 1);
  });
}

// Four processes of two threads each: at most three other saves hold a
// slot at once, so every save finds one, and none is taken for a dead
// save's.
TEST(AtomicWriteContention, ProcessesSavingOneFileNeitherFailNorRemoveEachOthersSlots) {
  eachWayOfSaving([] {
    TempDir tmp(memoryFolder());
    const std::string path = tmp / "UserDefault.xml";
    constexpr int kProcesses = 4;
    constexpr int kThreads = 2;
    // Every process starts saving once all are there.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    testing::internal::CaptureStdout();
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      const pid_t child = fork();
      if (child == 0) {
        close(start[1]);
        char byte;
        while (read(start[0], &byte, 1) != 0) {
        }
        _exit(saveFromThreads(path, p * kThreads, kThreads, 300) == 0 ? 0 : 1);
      }
      children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    int failedProcesses = 0;
    for (const pid_t child : children) {
      int status = 0;
      failedProcesses += child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
                         WEXITSTATUS(status) != 0;
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failedProcesses, 0);
    EXPECT_EQ(said, "");
    EXPECT_TRUE(holdsOneWholeSave(path, kProcesses * kThreads));
    EXPECT_EQ(countEntries(tmp.path()), 1);
  });
}

// A slot without permissions is one a save is still making, about to lock
// it: neither a save nor the sweep at opening takes it for a dead save's.
TEST(AtomicWriteContention, ASlotStillBeingMadeIsLeftAlone) {
  eachWayOfSaving([] {
    TempDir tmp;
    const std::string path = tmp.write("UserDefault.xml", "old");
    const int made = open(SlotHolder::slot(path, 0).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    ASSERT_GE(made, 0);
    close(made);

    testing::internal::CaptureStdout();
    const bool saved = writeFileAtomically(path, "new", 3);
    removeStaleTemporaries(path);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(saved);
    EXPECT_EQ(said, "");
    EXPECT_EQ(TempDir::read(path), "new");
    struct stat info;
    EXPECT_EQ(stat(SlotHolder::slot(path, 0).c_str(), &info), 0);
    EXPECT_EQ(countEntries(tmp.path()), 2);
  });
}

}  // namespace atomic_write_contention_test
}  // namespace kite
