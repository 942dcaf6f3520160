// Saves of one file that meet: threads of one process, other processes, a
// process that holds every temporary name of the file, one killed holding
// them, a child forked mid-save. Each case runs every way a save makes its
// temporary: unnamed, and under a name, as on file systems that keep no
// unnamed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AtomicWriteWays.h"
#include "BindfsMount.h"
#include "SlotHolder.h"
#include "TempDir.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileSaveTurn.h"
#include "support/TextCount.h"

namespace kite {
namespace atomic_write_contention_test {

using kite_test::occurrences;
using testing_support::becomeOrdinaryUser;
using testing_support::BindfsMount;
using testing_support::BriefSlotWait;
using testing_support::childSucceeds;
using testing_support::countEntries;
using testing_support::diskFolder;
using testing_support::SaveDeadline;
using testing_support::waitUntil;
using testing_support::SlotHolder;
using testing_support::eachWayOfSaving;
using testing_support::kOrdinaryGroup;
using testing_support::kOrdinaryUser;
using testing_support::memoryFolder;
using testing_support::TempDir;

constexpr char kRemovedLine[] = ", left by an interrupted save";
constexpr char kRemovedManyLine[] = "Removed 4 files in ";
constexpr char kHeldLine[] = "not saved: other saves hold its";

// What a save said when it removed the four slots of UserDefault.xml that
// dead saves left: one line naming each.
void expectFourSlotsRemovedInOneLine(const std::string& said) {
  EXPECT_EQ(occurrences(said, "\n"), 1u) << said;
  EXPECT_EQ(occurrences(said, kRemovedManyLine), 1u) << said;
  for (int index = 0; index < 4; ++index)
    EXPECT_EQ(occurrences(said, "UserDefault.xml.tmp.slot0" + std::to_string(index)), 1u) << said;
}

// A save waits for a slot only so long, then returns.
TEST(AtomicWriteContention, ASaveWhoseSlotsAnotherProcessHoldsReturnsWithOneLine) {
  const SaveDeadline deadline;
  const BriefSlotWait brief;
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
    // removes them all with one line, and saves.
    holder.kill9();
    testing::internal::CaptureStdout();
    const bool savedAfter = writeFileAtomically(path, "new", 3);
    const std::string saidAfter = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(savedAfter);
    expectFourSlotsRemovedInOneLine(saidAfter);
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
  const SaveDeadline deadline;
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

// The file systems a save folder may sit on: a disk's, memory's, and a
// FUSE one that gives each name a node of its own.
enum class FileSystem { kDisk, kMemory, kBindfs };

class ProcessesSavingOneFile : public testing::TestWithParam<FileSystem> {};

// Processes saving one file at once, more of them than it has slots: a
// save waits for the slot another process's save frees, so none is lost,
// and none is taken for a dead save's, on each file system.
TEST_P(ProcessesSavingOneFile, LoseNoSave) {
  const SaveDeadline deadline;
  std::optional<BindfsMount> bindfs;
  std::string parent = GetParam() == FileSystem::kDisk ? diskFolder() : memoryFolder();
  if (GetParam() == FileSystem::kBindfs) {
    bindfs.emplace();
    if (!bindfs->usable()) GTEST_SKIP() << "not checked: " << bindfs->whyNot();
    parent = bindfs->path();
  }
  struct Case {
    int processes;
    int threads;
    int saves;
  };
  // bindfs keeps no unnamed files and renames only by replacing: every
  // save there takes the folder's lock, whichever way it is told to try.
  const auto eachWayTheFileSystemTakes = [&](auto test) {
    if (bindfs) {
      test();
    } else {
      eachWayOfSaving(test);
    }
  };
  for (const Case c : {Case{2, 1, 60}, Case{3, 1, 40}, Case{4, 2, 15}, Case{5, 1, 24}, Case{8, 1, 15},
                       Case{16, 1, 8}}) {
    SCOPED_TRACE(std::to_string(c.processes) + " processes of " + std::to_string(c.threads) + " threads");
    eachWayTheFileSystemTakes([&] {
      TempDir tmp(parent);
      const std::string path = tmp / "UserDefault.xml";
      // Every process starts saving once all are there.
      int start[2];
      ASSERT_EQ(pipe(start), 0);
      testing::internal::CaptureStdout();
      std::vector<pid_t> children;
      for (int p = 0; p < c.processes; ++p) {
        const pid_t child = fork();
        if (child == 0) {
          close(start[1]);
          char byte;
          while (read(start[0], &byte, 1) != 0) {
          }
          _exit(saveFromThreads(path, p * c.threads, c.threads, c.saves) == 0 ? 0 : 1);
        }
        children.push_back(child);
      }
      close(start[0]);
      close(start[1]);
      int failedProcesses = 0;
      for (const pid_t child : children) failedProcesses += !childSucceeds(child);
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_EQ(failedProcesses, 0);
      EXPECT_EQ(said, "");
      EXPECT_TRUE(holdsOneWholeSave(path, c.processes * c.threads));
      EXPECT_EQ(countEntries(tmp.path()), 1);
    });
  }
}

INSTANTIATE_TEST_SUITE_P(AtomicWriteContention, ProcessesSavingOneFile,
                         testing::Values(FileSystem::kDisk, FileSystem::kMemory, FileSystem::kBindfs),
                         [](const testing::TestParamInfo<FileSystem>& info) {
                           return std::string(info.param == FileSystem::kDisk     ? "OnDisk"
                                              : info.param == FileSystem::kMemory ? "InMemory"
                                                                                  : "OnBindfs");
                         });

// A slot no live save holds is a dead save's, whatever marks it bears: a
// mode without permissions (as a save killed while making it leaves it),
// read-only, or the usual one. The next save removes them all with one line,
// and saves; so does the sweep at opening.
TEST(AtomicWriteContention, SlotsNoLiveSaveHoldsNeverStopASave) {
  const SaveDeadline deadline;
  eachWayOfSaving([] {
    for (const mode_t mode : {0000, 0400, 0600}) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      TempDir tmp;
      const std::string path = tmp.write("UserDefault.xml", "old");
      for (int index = 0; index < 4; ++index) {
        const int made = open(SlotHolder::slot(path, index).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        ASSERT_GE(made, 0);
        close(made);
      }
      testing::internal::CaptureStdout();
      const bool saved = writeFileAtomically(path, "new", 3);
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(saved);
      expectFourSlotsRemovedInOneLine(said);
      EXPECT_EQ(TempDir::read(path), "new");
      EXPECT_EQ(countEntries(tmp.path()), 1);

      const int left = open((path + ".tmp.slot02").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      ASSERT_GE(left, 0);
      close(left);
      testing::internal::CaptureStdout();
      removeStaleTemporaries(path);
      EXPECT_EQ(occurrences(testing::internal::GetCapturedStdout(), kRemovedLine), 1u);
      EXPECT_EQ(countEntries(tmp.path()), 1);
    }
  });
}

// Slots without permissions, for a user who cannot even read them: the
// save still tells they are no live save's. Runs in a child as an
// unprivileged user where the tests run as root.
TEST(AtomicWriteContention, UnreadableSlotsOfTheUsersOwnNeverStopASave) {
  const SaveDeadline deadline;
  TempDir tmp;
  const std::string path = tmp.write("saves/UserDefault.xml", "old");
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    ASSERT_EQ(chown((tmp / "saves").c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    ASSERT_EQ(chown(path.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
  }
  const pid_t child = fork();
  if (child == 0) {
    if (!becomeOrdinaryUser()) _exit(2);
    for (int index = 0; index < 4; ++index) {
      const int made = open(SlotHolder::slot(path, index).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0);
      if (made < 0) _exit(3);
      close(made);
    }
    if (open(SlotHolder::slot(path, 0).c_str(), O_RDONLY | O_CLOEXEC) >= 0) _exit(4);
    _exit(writeFileAtomically(path, "new", 3) ? 0 : 1);
  }
  EXPECT_TRUE(childSucceeds(child));
  EXPECT_EQ(TempDir::read(path), "new");
  EXPECT_EQ(countEntries(tmp / "saves"), 1);
}

// Names of the file's temporaries that are hard links to a file of the
// user's elsewhere, unreadable and locked by another program: the save
// and the sweep at opening unlink the names and leave that file's mode,
// content and lock as they are. Runs in a child as an unprivileged user
// where the tests run as root, who reads any file without a mode change.
TEST(AtomicWriteContention, HardLinksAtItsNamesLeaveTheLinkedFileAsItIs) {
  const SaveDeadline deadline;
  const BriefSlotWait brief;
  eachWayOfSaving([] {
    TempDir tmp;
    const std::string path = tmp.write("saves/UserDefault.xml", "old");
    const std::string elsewhere = tmp.write("elsewhere/notes", "keep");
    if (geteuid() == 0) {
      ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
      for (const std::string& owned : {tmp / "saves", tmp / "elsewhere", path, elsewhere})
        ASSERT_EQ(chown(owned.c_str(), kOrdinaryUser, kOrdinaryGroup), 0);
    }
    const int held = open(elsewhere.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_SH), 0);
    ASSERT_EQ(chmod(elsewhere.c_str(), 0), 0);
    const pid_t child = fork();
    if (child == 0) {
      if (!becomeOrdinaryUser()) _exit(2);
      for (int index = 0; index < 4; ++index)
        if (link(elsewhere.c_str(), SlotHolder::slot(path, index).c_str()) != 0) _exit(3);
      if (!writeFileAtomically(path, "new", 3)) _exit(1);
      for (const std::string& left : {SlotHolder::slot(path, 1), path + ".tmp.AbC123"})
        if (link(elsewhere.c_str(), left.c_str()) != 0) _exit(3);
      removeStaleTemporaries(path);
      _exit(0);
    }
    EXPECT_TRUE(childSucceeds(child));
    EXPECT_EQ(TempDir::read(path), "new");
    EXPECT_EQ(countEntries(tmp / "saves"), 1);
    struct stat after;
    ASSERT_EQ(stat(elsewhere.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0u);
    EXPECT_EQ(after.st_nlink, 1u);
    ASSERT_EQ(chmod(elsewhere.c_str(), 0600), 0);
    EXPECT_EQ(TempDir::read(elsewhere), "keep");
    close(held);
  });
}

// One folder spelled three ways, through a link among them: a save through
// each waits for the turn another thread holds of the folder's file.
TEST(AtomicWriteContention, SpellingsOfOneFolderShareTheTurnOfItsFile) {
  const SaveDeadline deadline;
  TempDir tmp;
  const std::string path = tmp.write("levels/save.plist", "old");
  ASSERT_EQ(symlink((tmp / "levels").c_str(), (tmp / "link").c_str()), 0);
  struct stat folder;
  ASSERT_EQ(stat((tmp / "levels").c_str(), &folder), 0);
  for (const char* spelling : {"levels/./save.plist", "link/save.plist", "link/../levels//save.plist"}) {
    SCOPED_TRACE(spelling);
    std::optional<FileSaveTurn> held;
    held.emplace(folder.st_dev, folder.st_ino, "save.plist");
    std::atomic<bool> returned{false};
    bool saved = false;
    std::thread saver([&] {
      saved = writeFileAtomically(tmp / spelling, spelling, strlen(spelling));
      returned = true;
    });
    const bool queued = waitUntil(
        [&] { return returned || FileSaveTurn::queued(folder.st_dev, folder.st_ino, "save.plist") == 2; });
    EXPECT_TRUE(queued);
    EXPECT_FALSE(returned) << "saved while another thread held the file's turn";
    held.reset();
    saver.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(TempDir::read(path), spelling);
  }
}

// A child forked while a thread of its parent holds a file's turn (in the
// middle of a save) has only the forking thread: its own save of the file
// takes a turn of its own, and ends.
TEST(AtomicWriteContention, AChildForkedWhileAThreadSavesSavesTheFile) {
  const SaveDeadline deadline;
  TempDir tmp;
  const std::string path = tmp.write("save.plist", "old");
  struct stat folder;
  ASSERT_EQ(stat(tmp.path().c_str(), &folder), 0);
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, release = false;
  std::thread saver([&] {
    const FileSaveTurn turn(folder.st_dev, folder.st_ino, "save.plist");
    std::unique_lock<std::mutex> lock(mutex);
    holding = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return holding; });
  }
  const pid_t child = fork();
  if (child == 0) _exit(writeFileAtomically(path, "child", 5) ? 0 : 1);
  EXPECT_TRUE(childSucceeds(child));
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  saver.join();
  EXPECT_EQ(TempDir::read(path), "child");
  // The parent's own turns go on as before.
  EXPECT_TRUE(writeFileAtomically(path, "parent", 6));
  EXPECT_EQ(TempDir::read(path), "parent");
}

}  // namespace atomic_write_contention_test
}  // namespace kite
