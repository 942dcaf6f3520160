#pragma once
// What the atomic-write tests share: counting a folder's entries, running a
// case each way a save makes its temporary, and bounds on the waits of
// saves that might never return.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AtomicFileWriter.h"
#include "platform/TemporarySlots.h"
#include "support/ChildProcess.h"

namespace kite {
namespace testing_support {

inline int countEntries(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// Runs `test` with unnamed temporaries first, then with temporaries made
// under a name as on file systems that keep no unnamed files: renamed to a
// slot's name without replacing, and, where the file system does not,
// renamed while the save holds the folder's lock. Restores the usual way.
template <typename Test>
void eachWayOfSaving(Test test, bool unnamedToo = true) {
  using temporary_slots::Naming;
  struct Way {
    const char* name;
    bool unnamed;
    Naming naming;
  };
  const Way ways[] = {
      {"unnamed temporaries", true, Naming::kRenameWithoutReplacing},
      {"named temporaries renamed to a slot", false, Naming::kRenameWithoutReplacing},
      {"named temporaries renamed under the folder's lock", false, Naming::kRenameUnderFolderLock},
  };
  for (const Way& way : ways) {
    if (way.unnamed && !unnamedToo) continue;
    SCOPED_TRACE(way.name);
    atomic_file_writer_detail::useUnnamedTemporaries(way.unnamed);
    temporary_slots::detail::startNamingWith(way.naming);
    test();
    atomic_file_writer_detail::useUnnamedTemporaries(true);
    temporary_slots::detail::startNamingWith(Naming::kRenameWithoutReplacing);
  }
}

// A folder in memory where the system has one, so that thousands of saves
// cost no flushes to a disk.
inline std::string memoryFolder() {
  struct stat info;
  const bool there = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0;
  return there ? "/dev/shm" : "/tmp";
}

// A folder on the disk the tests are built on, beside the test program,
// where saves go through the disk's own file system.
inline std::string diskFolder() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "/tmp";
  const std::string program(self, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// Ends the test process with a failure when a test that saves has not
// ended within `bound`, instead of leaving it hung until ctest's limit.
class SaveDeadline {
 public:
  explicit SaveDeadline(std::chrono::seconds bound = std::chrono::seconds(600))
      : _watch([this, bound] {
          std::unique_lock<std::mutex> lock(_mutex);
          _watching = true;
          _cv.notify_all();
          if (_cv.wait_for(lock, bound, [this] { return _ended; })) return;
          const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
          fprintf(stderr, "%s.%s: a save has not returned in %lld s\n", test ? test->test_suite_name() : "?",
                  test ? test->name() : "?", static_cast<long long>(bound.count()));
          fflush(stderr);
          _exit(1);
        }) {
    // A thread that is starting may hold the allocator's locks, which a
    // child the test forks then would find held for ever.
    std::unique_lock<std::mutex> lock(_mutex);
    _cv.wait(lock, [this] { return _watching; });
  }
  ~SaveDeadline() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _ended = true;
    }
    _cv.notify_all();
    _watch.join();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _watching = false;
  bool _ended = false;
  std::thread _watch;
};

// Saves wait this briefly for slots while it stands: for tests whose slots
// stay held, where the length of the wait changes nothing but the time.
class BriefSlotWait {
 public:
  BriefSlotWait() : _was(atomic_file_writer_detail::waitForSlotsAtMost(std::chrono::milliseconds(50))) {}
  ~BriefSlotWait() { atomic_file_writer_detail::waitForSlotsAtMost(_was); }
  BriefSlotWait(const BriefSlotWait&) = delete;
  BriefSlotWait& operator=(const BriefSlotWait&) = delete;

 private:
  std::chrono::milliseconds _was;
};

}  // namespace testing_support
}  // namespace kite
