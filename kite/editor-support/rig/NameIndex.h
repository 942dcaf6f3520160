#pragma once
// Finds a record by name in log n steps, with the answer of a search from the
// first record: the first record of that name. A reader looks up a name for
// every bone, slot, key or constraint a file lists; searched from the start
// each time, that costs n squared over a file.

namespace rig {

struct NameIndex {
  int count;
  // Borrowed texts, one per record position; none reads as "". They must
  // outlive the index unchanged.
  const char** names;
  // Record positions sorted by name, then by position.
  int* order;

  // Over the names of `count` records, taken from each record's `name`.
  template <typename T>
  static NameIndex* of(T* const* records, int count) {
    NameIndex* self = withRoom(count);
    for (int i = 0; i < count; ++i) self->names[i] = records[i]->name;
    sort(self);
    return self;
  }
  // Room for `count` names, to be set before sort.
  static NameIndex* withRoom(int count);
  static void sort(NameIndex* self);
  static void dispose(NameIndex* self);

  // The first position holding that exact name, or -1; -1 without an index.
  static int find(const NameIndex* self, const char* name);
};

}  // namespace rig
