#pragma once
// Saves that fail for real, whoever runs the test (root writes into a
// read-only folder, so a folder's mode cannot make one): a cap on the size
// of the files this process writes, which the kernel holds to for root too,
// a small tmpfs made read-only or full where the test may mount one, and a
// file system with no room left shown to the game's free-space reading.
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/SaveFolderProblem.h"

namespace save_failure_support {

// While it lives, a write that would take a file of this process past
// `bytes` fails with EFBIG (the signal that would also come is ignored).
// The process's own output is not capped: standard output and error pass
// through a child forked before the cap, which writes them where they went,
// so a failure's text reaches a file whole.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    relayOutput();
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
    endRelay();
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  static constexpr int kStreams[2] = {STDOUT_FILENO, STDERR_FILENO};

  void relayOutput() {
    std::fflush(nullptr);
    int ends[2][2];
    if (pipe2(ends[0], O_CLOEXEC) != 0) return;
    if (pipe2(ends[1], O_CLOEXEC) != 0) {
      close(ends[0][0]);
      close(ends[0][1]);
      return;
    }
    _relay = fork();
    if (_relay == 0) relay(ends);
    for (int i = 0; i < 2; ++i) {
      close(ends[i][0]);
      if (_relay > 0) {
        _saved[i] = dup(kStreams[i]);
        dup2(ends[i][1], kStreams[i]);
      }
      close(ends[i][1]);
    }
  }

  // The child: copies each pipe to the stream it stands for until both end.
  [[noreturn]] static void relay(int ends[2][2]) {
    struct pollfd reads[2];
    for (int i = 0; i < 2; ++i) {
      close(ends[i][1]);
      reads[i] = {ends[i][0], POLLIN, 0};
    }
    int open = 2;
    char buffer[4096];
    while (open > 0 && poll(reads, 2, -1) >= 0) {
      for (int i = 0; i < 2; ++i) {
        if (reads[i].fd < 0 || reads[i].revents == 0) continue;
        const ssize_t got = read(reads[i].fd, buffer, sizeof buffer);
        if (got <= 0) {
          reads[i].fd = -1;
          --open;
          continue;
        }
        for (ssize_t sent = 0; sent < got;) {
          const ssize_t wrote = write(kStreams[i], buffer + sent, static_cast<size_t>(got - sent));
          if (wrote <= 0) break;
          sent += wrote;
        }
      }
    }
    _exit(0);
  }

  // The streams back where they went; the child ends once it has passed on
  // all they held (killed if it has not within a bound).
  void endRelay() {
    if (_relay <= 0) return;
    std::fflush(nullptr);
    for (int i = 0; i < 2; ++i) {
      dup2(_saved[i], kStreams[i]);
      close(_saved[i]);
    }
    int status = 0;
    for (int waited = 0; waitpid(_relay, &status, WNOHANG) == 0; ++waited) {
      if (waited == kRelayBoundMillis) {
        kill(_relay, SIGKILL);
        waitpid(_relay, &status, 0);
        break;
      }
      usleep(1000);
    }
  }
  static constexpr int kRelayBoundMillis = 10000;

  struct rlimit _before {};
  struct sigaction _signalBefore {};
  pid_t _relay = -1;
  int _saved[2] = {-1, -1};
};

// A tmpfs of `kibibytes` mounted on `folder` while it lives, where this
// process may mount (root, in the host's mount namespace); otherwise
// mounted() is false and why() says so. Made read-only or filled to its last
// block, it refuses a save whoever makes it, root too.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& folder, size_t kibibytes) : _folder(folder) {
    const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0755";
    _mounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!_mounted) _why = std::string("no tmpfs can be mounted here: ") + std::strerror(errno);
  }
  ~TmpfsMount() {
    if (_mounted) umount2(_folder.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return _mounted; }
  const std::string& why() const { return _why; }

  bool makeReadOnly() {
    return mount("tmpfs", _folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
  // Writes a file until no block more goes in; whether it came to that.
  bool fill() {
    const int fd = open((_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
  }

 private:
  const std::string _folder;
  bool _mounted = false;
  std::string _why;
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

// A file or folder made immutable while it lives (which holds root too),
// where the file system and the process's privileges allow it.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : _fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    int flags = 0;
    if (_fd < 0 || ioctl(_fd, FS_IOC_GETFLAGS, &flags) != 0) return;
    flags |= FS_IMMUTABLE_FL;
    _made = ioctl(_fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~Immutable() {
    int flags = 0;
    if (_made && ioctl(_fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(_fd, FS_IOC_SETFLAGS, &flags);
    }
    if (_fd >= 0) close(_fd);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool made() const { return _made; }

 private:
  const int _fd;
  bool _made = false;
};

}  // namespace save_failure_support
