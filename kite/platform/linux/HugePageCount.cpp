#include "platform/linux/HugePageCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

namespace kite {

namespace {

const std::string kRoot = "/sys/kernel/mm/transparent_hugepage";

// A whole small file, empty when it cannot be read.
std::string readWhole(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::string();
  char text[256];
  const ssize_t length = read(descriptor, text, sizeof(text) - 1);
  close(descriptor);
  return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// The word a setting file marks as chosen: "always [madvise] never".
std::string chosen(const std::string& path) {
  const std::string text = readWhole(path);
  const size_t open = text.find('[');
  const size_t close = text.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return std::string();
  return text.substr(open + 1, close - open - 1);
}

// A file counting huge pages made, and the bytes each one is.
struct Counter {
  int descriptor;
  uint64_t bytesEach;
  // /proc/vmstat, whose huge pages faulted in and built are two lines.
  bool vmstat;
};

// The figure after `key`, 0 when there is none.
uint64_t figureAfter(const char* text, const char* key) {
  const char* found = strstr(text, key);
  unsigned long long count = 0;
  if (found == nullptr || sscanf(found + strlen(key), " %llu", &count) != 1) return 0;
  return static_cast<uint64_t>(count);
}

uint64_t readCount(const Counter& counter) {
  char text[8192];
  const ssize_t length = pread(counter.descriptor, text, sizeof(text) - 1, 0);
  if (length <= 0) return 0;
  text[length] = '\0';
  const uint64_t count = counter.vmstat ? figureAfter(text, "\nthp_fault_alloc") + figureAfter(text, "\nthp_collapse_alloc")
                                        : figureAfter(text, "");
  return count * counter.bytesEach;
}

// Every huge page size that is not turned off, found once.
struct Counters {
  std::vector<Counter> each;

  Counters() {
    const std::string whole = chosen(kRoot + "/enabled");
    unsigned long long pmdBytes = 0;
    if (sscanf(readWhole(kRoot + "/hpage_pmd_size").c_str(), "%llu", &pmdBytes) != 1) pmdBytes = 0;
    bool pmdOn = false;
    bool pmdCounted = false;
    if (DIR* folder = opendir(kRoot.c_str())) {
      while (const dirent* entry = readdir(folder)) {
        unsigned long long kib = 0;
        if (sscanf(entry->d_name, "hugepages-%llukB", &kib) != 1) continue;
        const std::string size = kRoot + "/" + entry->d_name;
        std::string mode = chosen(size + "/enabled");
        if (mode == "inherit") mode = whole;
        // A setting that cannot be read is taken as on.
        if (mode == "never") continue;
        const bool pmd = (kib << 10) == pmdBytes;
        pmdOn = pmdOn || pmd;
        if (open(size + "/stats/anon_fault_alloc", kib << 10, false) && pmd) pmdCounted = true;
      }
      closedir(folder);
    }
    // Kernels before each size had its folder know the one size and this
    // setting alone.
    pmdOn = pmdOn || (whole != "never" && !whole.empty());
    if (!pmdOn || pmdBytes == 0) return;
    if (pmdCounted) {
      // The background scan builds huge pages of small ones, and fills the
      // pages missing between them with no fault.
      open(kRoot + "/khugepaged/pages_collapsed", pmdBytes, false);
    } else {
      // Where no size has counters of its own: the system's, which cost
      // more to read.
      open("/proc/vmstat", pmdBytes, true);
    }
  }

  bool open(const std::string& path, uint64_t bytesEach, bool vmstat) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    each.push_back({descriptor, bytesEach, vmstat});
    return true;
  }
};

}  // namespace

namespace {
// The most any reading found, and the calls since one read anew.
std::atomic<uint64_t> lastRead{0};
std::atomic<int> callsSinceRead{0};
}  // namespace

uint64_t HugePageCount::bytesMade() {
  static const Counters counters;
  uint64_t bytes = 0;
  for (const Counter& counter : counters.each) bytes += readCount(counter);
  uint64_t seen = lastRead.load(std::memory_order_relaxed);
  while (bytes > seen && !lastRead.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
  }
  return bytes;
}

uint64_t HugePageCount::bytesMadeAtMost() {
  if (callsSinceRead.fetch_add(1, std::memory_order_relaxed) % kRereadEvery == 0) return bytesMade();
  return lastRead.load(std::memory_order_relaxed);
}

}  // namespace kite
