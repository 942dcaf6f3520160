#pragma once
// Saves that fail for real, whoever runs the test (root writes into a
// read-only folder, so a folder's mode cannot make one): a cap on the size
// of the files this process writes, which the kernel holds to for root too,
// and a file system with no room left, which no test can make, shown to the
// game's free-space reading in its place.
#include <signal.h>
#include <sys/resource.h>

#include "data/SaveFolderProblem.h"

namespace save_failure_support {

// While it lives, a write that would take a file of this process past
// `bytes` fails with EFBIG (the signal that would also come is ignored).
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &_before);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &_signalBefore);
    struct rlimit capped = _before;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &_before);
    sigaction(SIGXFSZ, &_signalBefore, nullptr);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  struct rlimit _before {};
  struct sigaction _signalBefore {};
};

// While it lives, every file system reads as full.
class NoFreeSpace {
 public:
  NoFreeSpace() : _before(save_folder_problem_detail::setFreeSpaceReader(full)) {}
  ~NoFreeSpace() { save_folder_problem_detail::setFreeSpaceReader(_before); }
  NoFreeSpace(const NoFreeSpace&) = delete;
  NoFreeSpace& operator=(const NoFreeSpace&) = delete;

 private:
  static int full(const char*, unsigned long long* blocks, unsigned long long* files, bool* countsFiles) {
    *blocks = 0;
    *files = 100;
    *countsFiles = true;
    return 0;
  }
  const save_folder_problem_detail::FreeSpaceReader _before;
};

}  // namespace save_failure_support
