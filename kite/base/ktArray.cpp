/*
 * Implements two growable pointer arrays over malloc'd storage. ktArray retains on append and
 * releases on removal or free, so its slots and the retain counts move together. ktCArray only
 * stores and shifts raw values. Both grow by doubling through a shared realloc helper that asserts
 * on failure. The plain append checks depend on callers having made room first with the resize
 * variants or ktArrayEnsureExtraCapacity.
 */
#include "base/ktArray.h"

#include <cstdlib>
#include <cstring>

#include "base/Macros.h"
#include "base/Ref.h"

namespace kite {

namespace ktarray_detail {
constexpr ssize_t kDefaultCapacity = 7;

// Asserts instead of returning null, so callers assign the result straight back to their storage
// pointer.
template <typename T>
T* reallocate(T* storage, ssize_t count) {
  T* grown = static_cast<T*>(realloc(storage, sizeof(T) * count));
  KTASSERT(grown != nullptr, "out of memory growing an array");
  return grown;
}
}  // namespace ktarray_detail

ktArray* ktArrayNew(ssize_t capacity) {
  if (capacity == 0) capacity = ktarray_detail::kDefaultCapacity;
  ktArray* array = static_cast<ktArray*>(malloc(sizeof(ktArray)));
  array->num = 0;
  array->max = capacity;
  array->arr = static_cast<Ref**>(calloc(capacity, sizeof(Ref*)));
  return array;
}

void ktArrayFree(ktArray*& array) {
  if (array == nullptr) return;
  ktArrayRemoveAllObjects(array);
  free(array->arr);
  free(array);
  array = nullptr;
}

void ktArrayDoubleCapacity(ktArray* array) {
  array->max *= 2;
  array->arr = ktarray_detail::reallocate(array->arr, array->max);
}

// With num 6, max 7 and extra 3, it doubles once to 14.
void ktArrayEnsureExtraCapacity(ktArray* array, ssize_t extra) {
  while (array->max < array->num + extra) ktArrayDoubleCapacity(array);
}

void ktArrayRemoveAllObjects(ktArray* array) {
  while (array->num > 0) {
    --array->num;
    array->arr[array->num]->release();
  }
}

ssize_t ktArrayGetIndexOfObject(ktArray* array, Ref* object) {
  for (ssize_t i = 0; i < array->num; ++i) {
    if (array->arr[i] == object) return i;
  }
  return -1;
}

bool ktArrayContainsObject(ktArray* array, Ref* object) {
  return ktArrayGetIndexOfObject(array, object) != -1;
}

void ktArrayAppendObject(ktArray* array, Ref* object) {
  // Asserts rather than growing; use the WithResize variant when the room is not known.
  KTASSERT(array->num < array->max, "no room to append");
  object->retain();
  array->arr[array->num] = object;
  ++array->num;
}

void ktArrayAppendObjectWithResize(ktArray* array, Ref* object) {
  ktArrayEnsureExtraCapacity(array, 1);
  ktArrayAppendObject(array, object);
}

void ktArrayAppendArray(ktArray* array, ktArray* other) {
  // Counted up front so appending an array to itself stops.
  const ssize_t count = other->num;
  for (ssize_t i = 0; i < count; ++i) ktArrayAppendObject(array, other->arr[i]);
}

void ktArrayAppendArrayWithResize(ktArray* array, ktArray* other) {
  ktArrayEnsureExtraCapacity(array, other->num);
  ktArrayAppendArray(array, other);
}

// Passing false drops the slot without a release, handing the array's retain to the caller; a null
// slot is never released.
void ktArrayRemoveObjectAtIndex(ktArray* array, ssize_t index, bool releaseObject) {
  KTASSERT(index >= 0 && index < array->num, "index out of range");
  if (releaseObject && array->arr[index] != nullptr) array->arr[index]->release();
  --array->num;
  const ssize_t tail = array->num - index;
  // Closes the gap: with num 5 and index 1, num becomes 4 and elements 2..4 move to 1..3.
  if (tail > 0) memmove(&array->arr[index], &array->arr[index + 1], sizeof(Ref*) * tail);
}

ktCArray* ktCArrayNew(ssize_t capacity) {
  if (capacity == 0) capacity = ktarray_detail::kDefaultCapacity;
  ktCArray* array = static_cast<ktCArray*>(malloc(sizeof(ktCArray)));
  array->num = 0;
  array->max = capacity;
  array->arr = static_cast<void**>(malloc(sizeof(void*) * capacity));
  return array;
}

// Stored values are left untouched; only the pointer storage and the header are freed.
void ktCArrayFree(ktCArray* array) {
  if (array == nullptr) return;
  array->num = 0;
  free(array->arr);
  free(array);
}

void ktCArrayInsertValueAtIndex(ktCArray* array, void* value, ssize_t index) {
  KTASSERT(index >= 0 && index <= array->num, "index out of range");
  // Doubles before the last slot fills: with max 7 and num 6, max becomes 14 before the seventh
  // value goes in.
  if (array->num + 1 == array->max) {
    array->max *= 2;
    array->arr = ktarray_detail::reallocate(array->arr, array->max);
  }
  const ssize_t tail = array->num - index;
  if (tail > 0) memmove(&array->arr[index + 1], &array->arr[index], sizeof(void*) * tail);
  ++array->num;
  array->arr[index] = value;
}

void ktCArrayRemoveValueAtIndex(ktCArray* array, ssize_t index) {
  KTASSERT(index >= 0 && index < array->num, "index out of range");
  --array->num;
  for (ssize_t i = index; i < array->num; ++i) array->arr[i] = array->arr[i + 1];
}

}  // namespace kite
