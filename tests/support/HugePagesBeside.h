#pragma once
// Huge pages made beside a test, whatever the machine's setting short of
// "never": blocks advised MADV_HUGEPAGE, as a library or glibc's malloc
// tunable asks, and another process making and dropping them in a loop, as
// a browser or a database beside the game does. Under "never" the same
// work is done in base pages.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace huge_pages_beside {

constexpr size_t kHugePage = size_t{2} << 20;

// Asks for huge pages over every whole one inside the block, which may lie
// anywhere: an allocator's block or a mapping of the test's own.
inline void adviseHuge(void* block, size_t size) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(block);
  const uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (first + size) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// A process of its own mapping 64 MiB advised huge, touching it and
// unmapping it, again and again, for as long as this object lives.
class OtherProcess {
 public:
  OtherProcess() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    _child = fork();
    if (_child == 0) churn(parent, ready[1]);
    close(ready[1]);
    // It has made its first block before the test goes on; it never takes
    // long, but a wait that could hang has an end.
    pollfd readable{ready[0], POLLIN, 0};
    char byte = 0;
    _started = _child > 0 && poll(&readable, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~OtherProcess() {
    if (_child <= 0) return;
    kill(_child, SIGKILL);
    waitpid(_child, nullptr, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool started() const { return _started; }

 private:
  // Only system calls and plain stores: the child of a process with
  // threads may take no lock.
  [[noreturn]] static void churn(pid_t parent, int ready) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    // Another program chose nothing for it: what this one inherited from
    // the test is dropped.
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    constexpr size_t kBlock = size_t{64} << 20;
    for (bool first = true;; first = false) {
      void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block != MAP_FAILED) {
        madvise(block, kBlock, MADV_HUGEPAGE);
        volatile char* bytes = static_cast<volatile char*>(block);
        for (size_t at = 0; at < kBlock; at += 4096) bytes[at] = 1;
        munmap(block, kBlock);
      }
      if (first) {
        const ssize_t written = write(ready, "r", 1);
        (void)written;
        close(ready);
      }
    }
  }

  pid_t _child = -1;
  bool _started = false;
};

}  // namespace huge_pages_beside
