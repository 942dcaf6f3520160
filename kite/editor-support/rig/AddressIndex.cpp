/*
 * Builds, searches and frees an address index whose entries are sorted by address with ties broken
 * by position, so a binary search gives the same answer as a scan from the first record.
 */
#include "editor-support/rig/AddressIndex.h"

#include <algorithm>
#include <functional>

#include "editor-support/rig/Allocation.h"

namespace rig {

AddressIndex* AddressIndex::withRoom(int count) {
  auto* self = allocateArray<AddressIndex>(1);
  self->count = count > 0 ? count : 0;
  self->entries = allocateArray<Entry>(self->count);
  return self;
}

// Ordering ties by position keeps the lowest position of a repeated address first, which find
// relies on.
void AddressIndex::sort(AddressIndex* self) {
  std::sort(self->entries, self->entries + self->count, [](const Entry& a, const Entry& b) {
    if (a.address != b.address) return std::less<const void*>()(a.address, b.address);
    return a.position < b.position;
  });
}

void AddressIndex::dispose(AddressIndex* self) {
  if (!self) return;
  deallocate(self->entries);
  deallocate(self);
}

int AddressIndex::find(const AddressIndex* self, const void* address) {
  if (!self) return -1;
  const Entry* begin = self->entries;
  const Entry* end = begin + self->count;
  // lower_bound lands on the first entry not below the address, and that entry has the smallest
  // position; for example, a record stored at positions 2 and 5 answers 2.
  const Entry* found = std::lower_bound(begin, end, address, [](const Entry& entry, const void* key) {
    return std::less<const void*>()(entry.address, key);
  });
  return found != end && found->address == address ? found->position : -1;
}

}  // namespace rig
