#pragma once
// Platform:     Linux (prctl, sysfs of transparent huge pages).
// Limitations:  process-wide and set once: nothing gives the setting back.
//               Child processes inherit it, across exec too; the engine and
//               the game start none. Pages of hugetlbfs (MAP_HUGETLB, a pool
//               the administrator reserved) are not transparent huge pages:
//               the setting leaves them as they are.
// Dependencies: prctl(PR_SET_THP_DISABLE); /sys/kernel/mm/transparent_hugepage
//               where the kernel refuses it.
//
// A page fault that maps a transparent huge page (2 MiB, or a smaller
// multi-page size) counts as one fault for its thread, and the kernel counts
// huge pages only for the whole system or a cgroup, never for a thread or a
// process: no reading can tell whose a huge page is. So the engine chooses
// that the process makes none. The setting overrides MADV_HUGEPAGE (asked
// for by a library, or by glibc's malloc tunable) and the "always" setting,
// for every size, and keeps the kernel's background scan from building huge
// pages of the process's small ones. Then each fault of a thread brings in
// one base page, and a thread's faults are what it brought in
// (HeapMeter::broughtInByThisThread), whatever another thread or another
// program does.
namespace kite {

struct HugePageChoice {
  // Turns transparent huge pages off for the process on its first call;
  // later calls only answer. Answers whether each fault of the process maps
  // one base page: the kernel took the setting, or it makes huge pages of
  // no size at all (every size "never").
  static bool onePagePerFault();
};

}  // namespace kite
