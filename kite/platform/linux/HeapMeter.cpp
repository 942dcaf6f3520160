// Platform:     Linux (/proc), or a sanitizer's allocator.
// Limitations:  without /proc the reading is 0, and a load is held to its
//               estimates alone.
// Dependencies: the kernel's counts of the process's pages (/proc/self/statm
//               and status, clear_refs for the peak's mark), or the sanitizer
//               runtime's allocator interface.
//
// Without a sanitizer, the count is the kernel's: resident anonymous pages
// (statm's resident less its shared). The engine defines no entry of the
// process's allocator, so a game links or preloads whichever it chooses;
// every allocator's blocks and every thread's count, the GL driver's
// included, and a reading costs one pread however many blocks, free chunks
// or threads the process has. Nothing is taxed on the allocation path.
//
// What counts is what the process holds of the system: memory an allocator
// keeps after a free (HeapRetention) stays counted, and a block taken but
// never touched is not counted until it is.
//
// With a sanitizer, its allocator serves every block and counts them; the
// peak comes from its allocation hooks.
//
// The thread's reading is the same in both: its page faults, from
// getrusage, each one base page, since the process makes no transparent
// huge page (HugePageChoice).
#include "platform/HeapMeter.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/linux/HugePageChoice.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KITE_HEAP_METER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KITE_HEAP_METER_SANITIZED 1
#endif
#endif

#ifdef KITE_HEAP_METER_SANITIZED

// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
int __sanitizer_get_ownership(const volatile void* pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
}

namespace heap_meter_detail {

// Bytes allocated less bytes freed since the mark, and the most it reached.
std::atomic<int64_t> sinceMark{0};
std::atomic<int64_t> peakDelta{0};
std::atomic<uint64_t> atMark{0};
std::atomic<bool> marked{false};

void raisePeak(int64_t now) {
  int64_t seen = peakDelta.load(std::memory_order_relaxed);
  while (now > seen && !peakDelta.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void onMalloc(const volatile void*, size_t size) {
  const int64_t bytes = static_cast<int64_t>(size);
  raisePeak(sinceMark.fetch_add(bytes, std::memory_order_relaxed) + bytes);
}

void onFree(const volatile void* pointer) {
  // The hook runs before the sanitizer checks the free: a pointer it does
  // not own is left for its own report.
  if (pointer == nullptr || __sanitizer_get_ownership(pointer) == 0) return;
  sinceMark.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

}  // namespace heap_meter_detail

namespace kite {

uint64_t HeapMeter::inUse() { return __sanitizer_get_current_allocated_bytes(); }

void HeapMeter::markPeak() {
  using namespace heap_meter_detail;
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  (void)installed;
  atMark = inUse();
  sinceMark = 0;
  peakDelta = 0;
  marked = true;
}

uint64_t HeapMeter::peakSinceMark() {
  using namespace heap_meter_detail;
  if (!marked) return inUse();
  return atMark.load() + static_cast<uint64_t>(peakDelta.load());
}

}  // namespace kite

#else

namespace heap_meter_detail {

uint64_t pageSize() {
  static const uint64_t size = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// /proc/self names the process that opens it: a descriptor kept across a
// fork would read the parent's pages, so the child opens its own. That the
// descriptor is this process's is marked in a page the kernel empties in a
// forked child (MADV_WIPEONFORK), so a reading makes no system call to
// know it; where the kernel cannot, the process's id is asked each time.
struct Statm {
  std::mutex opening;
  std::atomic<int> descriptor{-1};
  // In the emptied page: nonzero once this process has opened it.
  std::atomic<int>* opened = nullptr;
  // Without that page, the process that opened it.
  std::atomic<pid_t> owner{0};

  Statm() {
    void* page = mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;
    if (madvise(page, pageSize(), MADV_WIPEONFORK) == 0) {
      opened = new (page) std::atomic<int>(0);
    } else {
      munmap(page, pageSize());
    }
  }

  bool ours() const {
    if (opened != nullptr) return opened->load(std::memory_order_acquire) != 0;
    return owner.load(std::memory_order_acquire) == getpid();
  }
};

Statm& statm() {
  static Statm file;
  return file;
}

int statmDescriptor() {
  Statm& file = statm();
  if (file.ours()) return file.descriptor.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(file.opening);
  if (!file.ours()) {
    const int inherited = file.descriptor.load(std::memory_order_relaxed);
    if (inherited >= 0) close(inherited);
    file.descriptor.store(open("/proc/self/statm", O_RDONLY | O_CLOEXEC), std::memory_order_relaxed);
    if (file.opened != nullptr) {
      file.opened->store(1, std::memory_order_release);
    } else {
      file.owner.store(getpid(), std::memory_order_release);
    }
  }
  return file.descriptor.load(std::memory_order_relaxed);
}

// The line of /proc/self/status that starts with `key`, in bytes; false if
// there is none.
bool statusField(const char* status, const char* key, uint64_t& bytes) {
  const char* line = strstr(status, key);
  if (line == nullptr) return false;
  unsigned long long kib = 0;
  if (sscanf(line + strlen(key), " %llu kB", &kib) != 1) return false;
  bytes = static_cast<uint64_t>(kib) << 10;
  return true;
}

struct Status {
  uint64_t highWater = 0;
  // Resident pages that are not anonymous: mapped files and shared memory.
  uint64_t notAnonymous = 0;
};

// One read of /proc/self/status, so the figures are of one moment.
bool readStatus(Status& out) {
  const int descriptor = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  char text[4096];
  const ssize_t length = read(descriptor, text, sizeof(text) - 1);
  close(descriptor);
  if (length <= 0) return false;
  text[length] = '\0';
  uint64_t file = 0;
  uint64_t shared = 0;
  if (!statusField(text, "VmHWM:", out.highWater) || !statusField(text, "RssFile:", file) ||
      !statusField(text, "RssShmem:", shared)) {
    return false;
  }
  out.notAnonymous = file + shared;
  return true;
}

// The pages other than anonymous ones at the last mark.
std::atomic<uint64_t> notAnonymousAtMark{0};

}  // namespace heap_meter_detail

namespace kite {

uint64_t HeapMeter::inUse() {
  const int descriptor = heap_meter_detail::statmDescriptor();
  if (descriptor < 0) return 0;
  // pread from the start reads the figures anew each time.
  char text[128];
  const ssize_t length = pread(descriptor, text, sizeof(text) - 1, 0);
  if (length <= 0) return 0;
  text[length] = '\0';
  unsigned long long size = 0;
  unsigned long long resident = 0;
  unsigned long long shared = 0;
  if (sscanf(text, "%llu %llu %llu", &size, &resident, &shared) != 3 || shared > resident) return 0;
  return static_cast<uint64_t>(resident - shared) * heap_meter_detail::pageSize();
}

void HeapMeter::markPeak() {
  using namespace heap_meter_detail;
  // "5" starts the kernel's high-water mark of resident pages anew.
  const int descriptor = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (descriptor >= 0) {
    const ssize_t written = write(descriptor, "5", 1);
    (void)written;
    close(descriptor);
  }
  Status status;
  notAnonymousAtMark.store(readStatus(status) ? status.notAnonymous : 0);
}

uint64_t HeapMeter::peakSinceMark() {
  using namespace heap_meter_detail;
  const uint64_t now = inUse();
  Status status;
  if (!readStatus(status)) return now;
  // The mark counts every resident page; the pages of files and shared
  // memory at the mark or now, whichever is fewer, are taken away, so a
  // file mapped since the mark can only raise the figure, never hide a
  // peak.
  const uint64_t notAnonymous = std::min(status.notAnonymous, notAnonymousAtMark.load());
  const uint64_t peak = status.highWater > notAnonymous ? status.highWater - notAnonymous : 0;
  return std::max(peak, now);
}

}  // namespace kite

#endif

namespace kite {

namespace {

// The thread's faults at the base page size; UINT64_MAX where the kernel
// does not tell, or where a fault may map a huge page.
uint64_t faultedByThisThread() {
  static const uint64_t pageBytes = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  if (!HugePageChoice::onePagePerFault()) return UINT64_MAX;
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return UINT64_MAX;
  // A major fault brings a page back from swap or a file: in all the same.
  const uint64_t faults = static_cast<uint64_t>(usage.ru_minflt) + static_cast<uint64_t>(usage.ru_majflt);
  return faults * pageBytes;
}

}  // namespace

uint64_t HeapMeter::broughtInByThisThread() { return faultedByThisThread(); }

}  // namespace kite
