/*
 * allocate uses the debug hook when it is set, the zeroing and text-copy helpers are built on
 * allocate, and deallocate always passes the pointer to freeHook.
 */
#include "editor-support/rig/Allocation.h"

#include <cstdlib>
#include <cstring>

namespace rig {

AllocateHook allocateHook = &malloc;
DebugAllocateHook debugAllocateHook = nullptr;
FreeHook freeHook = &free;

void* allocate(size_t size, const char* file, int line) {
  if (debugAllocateHook) return debugAllocateHook(size, file, line);
  return allocateHook(size);
}

void* allocateZeroed(size_t count, size_t size, const char* file, int line) {
  size_t total = count * size;
  // malloc(0) may return none; every caller expects a usable pointer.
  void* pointer = allocate(total > 0 ? total : 1, file, line);
  if (pointer) memset(pointer, 0, total > 0 ? total : 1);
  return pointer;
}

void deallocate(void* pointer) { freeHook(pointer); }

char* copyText(const char* text, const char* file, int line) {
  if (!text) return nullptr;
  size_t length = strlen(text) + 1;
  char* copy = static_cast<char*>(allocate(length, file, line));
  memcpy(copy, text, length);
  return copy;
}

// The copy is made before the old text is freed, so passing the field's own text still copies
// memory that is valid.
void replaceText(char** field, const char* text, const char* file, int line) {
  char* copy = copyText(text, file, line);
  deallocate(*field);
  *field = copy;
}

}  // namespace rig
