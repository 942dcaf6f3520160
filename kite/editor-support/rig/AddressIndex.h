#pragma once
// Finds a record's position among n records by its address in log n steps,
// with the answer of a search from the first record. A skeleton looks up a
// bone or slot record for every bone and slot it makes; searched from the
// start each time, that costs n squared.

namespace rig {

struct AddressIndex {
  struct Entry {
    const void* address;
    int position;
  };
  int count;
  // Sorted by address, then position.
  Entry* entries;

  template <typename T>
  static AddressIndex* of(T* const* records, int count) {
    AddressIndex* self = withRoom(count);
    for (int i = 0; i < self->count; ++i) self->entries[i] = {records[i], i};
    sort(self);
    return self;
  }
  static AddressIndex* withRoom(int count);
  static void sort(AddressIndex* self);
  static void dispose(AddressIndex* self);

  // The first position of the record, or -1; -1 without an index.
  static int find(const AddressIndex* self, const void* address);
};

}  // namespace rig
