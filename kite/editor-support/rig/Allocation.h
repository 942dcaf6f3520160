#pragma once
// Every allocation of the rig runtime goes through these process-wide hooks,
// so a host can route the runtime's memory elsewhere. Records are made
// zero-filled and released with rig::deallocate.
#include <cstddef>

namespace rig {

using AllocateHook = void* (*)(size_t size);
using DebugAllocateHook = void* (*)(size_t size, const char* file, int line);
using FreeHook = void (*)(void* pointer);

// Defaults: the C library's malloc and free; the debug hook is unset. When the
// debug hook is set it is used instead of allocateHook and receives the
// allocating source and line.
extern AllocateHook allocateHook;
extern DebugAllocateHook debugAllocateHook;
extern FreeHook freeHook;

void* allocate(size_t size, const char* file = __builtin_FILE(), int line = __builtin_LINE());
// count × size bytes, zero-filled.
void* allocateZeroed(size_t count, size_t size, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE());
void deallocate(void* pointer);

// A zero-filled array of count records or values (count may be 0).
template <typename T>
T* allocateArray(int count, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return static_cast<T*>(allocateZeroed(count > 0 ? static_cast<size_t>(count) : 0, sizeof(T), file, line));
}

// A private NUL-terminated copy, or none for none.
char* copyText(const char* text, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Replaces an owned text with a copy of text (or none).
void replaceText(char** field, const char* text, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE());

}  // namespace rig
