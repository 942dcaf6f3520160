#pragma once
// Another process holding a file's four temporary slots, as four live
// saves of it would, until it is killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kite {
namespace testing_support {

// Made once the process holds them: it waits on the process, never on a
// clock.
class SlotHolder {
 public:
  static std::string slot(const std::string& path, int index) {
    return path + ".tmp.slot0" + std::to_string(index);
  }

  explicit SlotHolder(const std::string& path) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      close(ready[0]);
      close(hold[1]);
      for (int index = 0; index < 4; ++index) {
        const int fd = open(slot(path, index).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      }
      char byte = 'h';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      // Holds until the parent is gone or kills it.
      while (read(hold[0], &byte, 1) != 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    _hold = hold[1];
    char byte = 0;
    _holding = _pid > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~SlotHolder() { kill9(); }

  bool holding() const { return _holding; }
  // As a stuck save is when its user ends it.
  void kill9() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    close(_hold);
    _pid = -1;
  }

 private:
  pid_t _pid = -1;
  int _hold = -1;
  bool _holding = false;
};

}  // namespace testing_support
}  // namespace kite
