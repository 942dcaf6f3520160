#pragma once
// Flat pointer arrays with amortised doubling, for the hot paths of the
// scheduler and the action manager.
//
// ktArray retains every element it holds; ktCArray holds untyped pointers
// and counts nothing. Neither ever shrinks. Functions without "WithResize"
// expect the caller to have made room.
#include <sys/types.h>

namespace kite {

class Ref;

struct ktArray {
  ssize_t num;
  ssize_t max;
  Ref** arr;  // owned; each element holds one retain of the array
};

// Capacity 0 means the default of 7; the storage is zero-filled.
ktArray* ktArrayNew(ssize_t capacity);
// Releases every element, frees the array and nulls the caller's pointer.
void ktArrayFree(ktArray*& array);
void ktArrayDoubleCapacity(ktArray* array);
// Doubles until num + extra elements fit.
void ktArrayEnsureExtraCapacity(ktArray* array, ssize_t extra);
// Releases from the last element to the first.
void ktArrayRemoveAllObjects(ktArray* array);
// Index of the first element that is the same pointer, or -1.
ssize_t ktArrayGetIndexOfObject(ktArray* array, Ref* object);
bool ktArrayContainsObject(ktArray* array, Ref* object);
void ktArrayAppendObject(ktArray* array, Ref* object);
void ktArrayAppendObjectWithResize(ktArray* array, Ref* object);
void ktArrayAppendArray(ktArray* array, ktArray* other);
void ktArrayAppendArrayWithResize(ktArray* array, ktArray* other);
void ktArrayRemoveObjectAtIndex(ktArray* array, ssize_t index, bool releaseObject = true);

struct ktCArray {
  ssize_t num;
  ssize_t max;
  void** arr;  // owned storage; the values are not owned
};

// Capacity 0 means the default of 7; the storage is not cleared.
ktCArray* ktCArrayNew(ssize_t capacity);
void ktCArrayFree(ktCArray* array);
// Grows one step early, so at least one slot is always free.
void ktCArrayInsertValueAtIndex(ktCArray* array, void* value, ssize_t index);
void ktCArrayRemoveValueAtIndex(ktCArray* array, ssize_t index);

}  // namespace kite
