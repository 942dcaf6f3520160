#pragma once
// A bindfs mount of a scratch folder of the test's own: a FUSE file system
// that gives each name a node of its own, so a lock taken through one name
// is not seen through another. Where FUSE cannot be used (no /dev/fuse, no
// bindfs, no right to mount), `usable()` is false with the reason in
// `whyNot()`, and the test says it was not checked.
//
// bindfs runs in the foreground as a child of the test process, told to end
// when the test process does (it then unmounts), so no mount outlives the
// test, even one that fails or is killed.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "AtomicWriteWays.h"
#include "TempDir.h"

namespace kite {
namespace testing_support {

class BindfsMount {
 public:
  BindfsMount() : _under("/tmp"), _point("/tmp") {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      _whyNot = "no /dev/fuse to use";
      return;
    }
    const std::string under = _under.path(), point = _point.path();
    _daemon = fork();
    if (_daemon == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      execlp("bindfs", "bindfs", "-f", under.c_str(), point.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Mounted once the point's device is the mount's; a daemon that ended
    // could not mount.
    struct stat below;
    stat("/tmp", &below);
    int status = 0;
    bool ended = false;
    const bool mounted = waitUntil(
        [&] {
          struct stat at;
          if (stat(point.c_str(), &at) == 0 && at.st_dev != below.st_dev) return true;
          ended = waitpid(_daemon, &status, WNOHANG) == _daemon;
          return ended;
        },
        std::chrono::seconds(30));
    if (mounted && !ended) return;
    if (!ended) stopDaemon();
    _daemon = -1;
    _whyNot = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "bindfs is not installed"
                                                                        : "bindfs could not mount a folder";
  }
  ~BindfsMount() {
    if (_daemon <= 0) return;
    const pid_t unmounter = fork();
    if (unmounter == 0) {
      execlp("fusermount", "fusermount", "-u", "-z", _point.path().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (unmounter > 0) waitpid(unmounter, &status, 0);
    // Told to end, bindfs unmounts itself too.
    stopDaemon();
  }
  BindfsMount(const BindfsMount&) = delete;
  BindfsMount& operator=(const BindfsMount&) = delete;

  bool usable() const { return _daemon > 0; }
  const std::string& whyNot() const { return _whyNot; }
  // The mounted folder, with a trailing slash.
  const std::string& path() const { return _point.path(); }

 private:
  void stopDaemon() {
    kill(_daemon, SIGTERM);
    if (waitUntil([&] { return waitpid(_daemon, nullptr, WNOHANG) == _daemon; }, std::chrono::seconds(30))) return;
    kill(_daemon, SIGKILL);
    waitpid(_daemon, nullptr, 0);
  }

  // Declared first: removed last, once nothing is mounted on the point.
  TempDir _under;
  TempDir _point;
  pid_t _daemon = -1;
  std::string _whyNot;
};

}  // namespace testing_support
}  // namespace kite
