#include "editor-support/rig/Skin.h"

#include <cstring>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Attachment.h"

namespace rig {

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
  deallocate(self->name);
  deallocate(self);
}

void Skin::addAttachment(Skin* self, int slotIndex, const char* name, Attachment* attachment) {
  auto* entry = allocateArray<SkinEntry>(1);
  entry->slotIndex = slotIndex;
  entry->name = copyText(name);
  entry->attachment = attachment;
  entry->next = self->entries;
  self->entries = entry;
}

Attachment* Skin::getAttachment(const Skin* self, int slotIndex, const char* name) {
  for (const SkinEntry* entry = self->entries; entry; entry = entry->next) {
    if (entry->slotIndex == slotIndex && strcmp(entry->name, name) == 0) return entry->attachment;
  }
  return nullptr;
}

}  // namespace rig
