/*
 * Keeps a skin's attachments in a list with the newest entry at its head, so a walk from the head
 * finds the latest attachment under a slot and name first. addAttachment prepends an entry and
 * drops any index. makeIndex sorts the list positions by slot, then name, then position.
 * getAttachment binary-searches that order when an index exists and walks the list otherwise.
 * Disposing a skin frees every entry with its attachment and name, then the index and the skin
 * itself.
 */
#include "editor-support/rig/Skin.h"

#include <algorithm>
#include <cstring>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Attachment.h"

namespace rig {

// The entries sorted by slot, name, then age, so the newest of a key comes
// first among its equals.
struct SkinIndex {
  // Number of entries indexed.
  int count;
  // Newest first, as the skin lists them.
  const SkinEntry** entries;
  // Positions into entries, sorted by slot, then name, then position.
  int* order;
};

namespace skin_detail {

void disposeIndex(SkinIndex* index) {
  if (!index) return;
  deallocate(index->entries);
  deallocate(index->order);
  deallocate(index);
}

}  // namespace skin_detail

Skin* Skin::create(const char* name) {
  auto* self = allocateArray<Skin>(1);
  self->name = copyText(name);
  return self;
}

void Skin::dispose(Skin* self) {
  if (!self) return;
  SkinEntry* entry = self->entries;
  while (entry) {
    SkinEntry* next = entry->next;
    Attachment::dispose(entry->attachment);
    deallocate(entry->name);
    deallocate(entry);
    entry = next;
  }
  skin_detail::disposeIndex(self->index);
  deallocate(self->name);
  deallocate(self);
}

void Skin::addAttachment(Skin* self, int slotIndex, const char* name, Attachment* attachment) {
  auto* entry = allocateArray<SkinEntry>(1);
  entry->slotIndex = slotIndex;
  entry->name = copyText(name);
  entry->attachment = attachment;
  // Prepending keeps the newest entry first for the list walk.
  entry->next = self->entries;
  self->entries = entry;
  // An index covers only the entries it was made from, so lookups fall back to the list until
  // makeIndex runs again.
  skin_detail::disposeIndex(self->index);
  self->index = nullptr;
}

Attachment* Skin::getAttachment(const Skin* self, int slotIndex, const char* name) {
  if (const SkinIndex* index = self->index) {
    const int* begin = index->order;
    const int* end = begin + index->count;
    // lower_bound finds the first sorted position not below this slot and name. Because ties are
    // ordered by list position, that is the newest match, the same one the list walk returns.
    const int* found = std::lower_bound(begin, end, 0, [&](int position, int) {
      const SkinEntry* entry = index->entries[position];
      if (entry->slotIndex != slotIndex) return entry->slotIndex < slotIndex;
      return strcmp(entry->name, name) < 0;
    });
    if (found == end) return nullptr;
    const SkinEntry* entry = index->entries[*found];
    return entry->slotIndex == slotIndex && strcmp(entry->name, name) == 0 ? entry->attachment : nullptr;
  }
  for (const SkinEntry* entry = self->entries; entry; entry = entry->next) {
    if (entry->slotIndex == slotIndex && strcmp(entry->name, name) == 0) return entry->attachment;
  }
  return nullptr;
}

void Skin::makeIndex(Skin* self) {
  skin_detail::disposeIndex(self->index);
  auto* index = allocateArray<SkinIndex>(1);
  // The first pass counts the entries so both arrays can be sized before they are filled.
  for (const SkinEntry* entry = self->entries; entry; entry = entry->next) ++index->count;
  index->entries = allocateArray<const SkinEntry*>(index->count);
  index->order = allocateArray<int>(index->count);
  int i = 0;
  for (const SkinEntry* entry = self->entries; entry; entry = entry->next, ++i) {
    index->entries[i] = entry;
    index->order[i] = i;
  }
  // Ties on slot and name fall back to list position, which puts the newest entry first.
  std::sort(index->order, index->order + index->count, [index](int a, int b) {
    const SkinEntry* first = index->entries[a];
    const SkinEntry* second = index->entries[b];
    if (first->slotIndex != second->slotIndex) return first->slotIndex < second->slotIndex;
    const int compared = strcmp(first->name, second->name);
    return compared != 0 ? compared < 0 : a < b;
  });
  self->index = index;
}

}  // namespace rig
