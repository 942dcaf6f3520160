#pragma once
// Reads little-endian fields of a binary model file from bytes in memory it
// does not own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "math/Mat4.h"

namespace kite {

class BundleReader : public Ref {
 public:
  BundleReader() = default;
  ~BundleReader() override = default;

  void init(const char* buffer, int64_t length);

  // Copies whole elements only and returns how many: fewer than asked means
  // the buffer ended, and the element it cut short is neither copied nor
  // counted, so a short field never reads as a value.
  size_t read(void* destination, size_t elementSize, size_t count);
  // Origin 0: from the start, 1: from the position, 2: from the end. The new
  // position is not checked; reads past the end return 0.
  bool seek(int64_t offset, int origin);
  // A u32 length and that many bytes; empty when the length is 0 or more than
  // what is left (then only the length has been consumed).
  std::string readString();
  bool readMatrix(Mat4& matrix);

  // One value of a plain type; false when it was cut short.
  template <typename T>
  bool readValue(T& value) {
    return read(&value, sizeof(T), 1) == 1;
  }

  int64_t tell() const { return _position; }
  int64_t length() const { return _length; }

 private:
  int64_t _position = 0;
  int64_t _length = 0;
  const char* _buffer = nullptr;
};

}  // namespace kite
