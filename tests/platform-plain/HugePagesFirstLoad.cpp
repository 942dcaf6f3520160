// A process whose first reading of a thread's pages is its first load's.
// The process refuses transparent huge pages before that reading, so every
// fault the load's thread makes from its mark on is one base page, and the
// load counts what it brought in. The program notes the setting at the
// first reading, then loads past its total in memory advised to come in
// huge pages: the load must be refused. Exits 0 when both hold; 1 with a
// line saying what failed.
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "base/LoadAllowance.h"

namespace {

constexpr int kNotRead = -2;
// The process's setting at the first reading of a thread's faults.
int refusedAtFirstReading = kNotRead;

constexpr size_t kMiB = size_t{1} << 20;
constexpr uint64_t kTotal = 16 * kMiB;
// Past the total, in whole huge pages of 2 MiB.
constexpr size_t kBlock = 64 * kMiB;

int fail(const char* why) {
  fprintf(stderr, "huge-pages-first-load: %s\n", why);
  return 1;
}

// Whether the load still fits while it holds a block past its total,
// advised to come in huge pages and touched.
bool fitsHoldingAnAdvisedHugeBlock() {
  // Room to start at a huge page's edge.
  const size_t room = kBlock + 2 * kMiB;
  char* mapped = static_cast<char*>(mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (mapped == MAP_FAILED) return true;
  char* block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapped) + 2 * kMiB - 1) & ~(2 * kMiB - 1));
  madvise(block, kBlock, MADV_HUGEPAGE);
  memset(block, 1, kBlock);
  const bool fits = kite::LoadAllowance::fitsPeak(0, "first.json");
  munmap(mapped, room);
  return fits;
}

}  // namespace

// Every reading of a thread's faults comes here, the first one noting the
// setting; the kernel answers.
extern "C" int getrusage(int who, struct rusage* usage) noexcept {
  if (who == RUSAGE_THREAD && refusedAtFirstReading == kNotRead) {
    refusedAtFirstReading = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
  }
  return static_cast<int>(syscall(SYS_getrusage, who, usage));
}

int main() {
  // Starts as a process that has not chosen: the setting passes to a child
  // and across exec.
  if (prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0) != 0) {
    printf("huge-pages-first-load: not checked: the kernel takes no setting of transparent huge pages\n");
    return 0;
  }
  if (refusedAtFirstReading != kNotRead) return fail("a thread's faults were read before the first load");
  kite::LoadAllowance::setMaxTotalBytes(kTotal);
  bool fits = true;
  {
    const kite::LoadAllowance::Scope load("first.json");
    fits = fitsHoldingAnAdvisedHugeBlock();
  }
  if (refusedAtFirstReading == kNotRead) return fail("the first load read no thread's faults");
  if (refusedAtFirstReading != 1) return fail("the first load's reading came before the process refused huge pages");
  if (fits) return fail("a first load past its total in huge pages was not refused");
  printf("huge-pages-first-load: huge pages were refused before the first load's reading, and the load past its "
         "total was refused\n");
  return 0;
}
