/*
 * Implements the owned byte buffer. Every path that stores new bytes first drops the old ones,
 * through clear or through the free in fastSet. A move leaves the source null, so only one Data
 * still holds a given pointer.
 */
#include "base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kite {

const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
  // Copy clears first, so copying from itself would free the bytes before they are read; the guard
  // makes self-assignment do nothing.
  if (this != &other) copy(other._bytes, other._size);
  return *this;
}

Data& Data::operator=(Data&& other) noexcept {
  if (this != &other) {
    // Release what we held: overwriting the pointer alone would leak it.
    clear();
    _bytes = std::exchange(other._bytes, nullptr);
    _size = std::exchange(other._size, 0);
  }
  return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
  clear();
  // A size of 0 or less, or a null source, leaves the buffer null after the clear.
  if (size <= 0 || bytes == nullptr) return;
  _bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
  // A failed allocation leaves the buffer null.
  if (_bytes == nullptr) return;
  memcpy(_bytes, bytes, static_cast<size_t>(size));
  _size = size;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
  // Passing in the buffer already held keeps it instead of freeing the very bytes about to be
  // stored.
  if (bytes != _bytes) free(_bytes);
  _bytes = bytes;
  _size = size;
}

unsigned char* Data::takeBuffer(ssize_t* size) {
  *size = std::exchange(_size, 0);
  return std::exchange(_bytes, nullptr);
}

void Data::clear() {
  free(_bytes);
  _bytes = nullptr;
  _size = 0;
}

}  // namespace kite
