/*
 * Keeps a cursor over a buffer it borrows: init sets the buffer and rewinds, and read copies whole
 * elements only and moves the cursor by what it copied. readValue, readString and readMatrix all
 * go through read, so a field cut short by the end of the buffer fails instead of yielding part of
 * a value.
 */
#include "3d/BundleReader.h"

#include <cstring>

namespace kite {

void BundleReader::init(const char* buffer, int64_t length) {
  _buffer = buffer;
  _length = length;
  _position = 0;
}

size_t BundleReader::read(void* destination, size_t elementSize, size_t count) {
  if (_buffer == nullptr || _position < 0 || _position >= _length || elementSize == 0) return 0;
  const uint64_t remaining = static_cast<uint64_t>(_length - _position);
  // Example: 10 bytes left, element size 4, count 3 gives whole 2 and taken 2, so 8 bytes are
  // copied and the last 2 stay unread.
  const uint64_t whole = remaining / elementSize;
  const size_t taken = whole < count ? static_cast<size_t>(whole) : count;
  const size_t bytes = taken * elementSize;
  if (bytes > 0) memcpy(destination, _buffer + _position, bytes);
  _position += static_cast<int64_t>(bytes);
  return taken;
}

bool BundleReader::seek(int64_t offset, int origin) {
  if (_buffer == nullptr) return false;
  switch (origin) {
    case 0:
      _position = offset;
      return true;
    case 1:
      _position += offset;
      return true;
    case 2:
      _position = _length + offset;
      return true;
    default:
      return false;
  }
}

std::string BundleReader::readString() {
  uint32_t length = 0;
  if (!readValue(length)) return std::string();
  // The length is checked against what is left before the string is allocated, so a huge length
  // costs nothing.
  if (length == 0 || _position < 0 || static_cast<int64_t>(length) > _length - _position) return std::string();
  std::string text(length, '\0');
  if (read(&text[0], 1, length) != length) return std::string();
  return text;
}

bool BundleReader::readMatrix(Mat4& matrix) {
  float values[16];
  if (read(values, sizeof(float), 16) != 16) return false;
  memcpy(matrix.m, values, sizeof(values));
  return true;
}

}  // namespace kite
