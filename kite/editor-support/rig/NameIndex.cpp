/*
 * Keeps a sorted permutation of record positions over borrowed names, so a name is found by binary
 * search. withRoom (or of) allocates, sort orders, find searches, and dispose frees the two arrays
 * but not the names.
 */
#include "editor-support/rig/NameIndex.h"

#include <algorithm>
#include <cstring>

#include "editor-support/rig/Allocation.h"

namespace rig {
namespace name_index_detail {

const char* text(const NameIndex* index, int position) {
  const char* name = index->names[position];
  // A missing name compares as the empty text, so sort and find never pass null to strcmp.
  return name ? name : "";
}

}  // namespace name_index_detail

NameIndex* NameIndex::withRoom(int count) {
  auto* self = allocateArray<NameIndex>(1);
  self->count = count > 0 ? count : 0;
  self->names = allocateArray<const char*>(self->count);
  self->order = allocateArray<int>(self->count);
  return self;
}

void NameIndex::sort(NameIndex* self) {
  using name_index_detail::text;
  for (int i = 0; i < self->count; ++i) self->order[i] = i;
  std::sort(self->order, self->order + self->count, [self](int a, int b) {
    const int compared = strcmp(text(self, a), text(self, b));
    // Ties fall back to position, so equal names keep record order. Example: the names b, a, b
    // sort to order 1, 0, 2.
    return compared != 0 ? compared < 0 : a < b;
  });
}

void NameIndex::dispose(NameIndex* self) {
  if (!self) return;
  deallocate(self->names);
  deallocate(self->order);
  deallocate(self);
}

int NameIndex::find(const NameIndex* self, const char* name) {
  using name_index_detail::text;
  if (!self || !name) return -1;
  const int* begin = self->order;
  const int* end = begin + self->count;
  // The first position of an equal name comes first among equals.
  const int* found = std::lower_bound(begin, end, name,
                                      [self](int position, const char* key) { return strcmp(text(self, position), key) < 0; });
  // lower_bound lands on the lowest position among equal names; with the example above, a search
  // for b returns 0.
  if (found == end || strcmp(text(self, *found), name) != 0) return -1;
  return *found;
}

}  // namespace rig
