#pragma once
// An owned byte buffer: what file access returns for a file's contents.
//
// The bytes come from malloc and are released with free, so a buffer read by
// file access or a decompressor can be taken over with `fastSet` without a
// copy. A buffer is null when it has no bytes or a size of 0.
#include <cstddef>
#include <sys/types.h>

namespace kite {

class Data {
 public:
  // Shared, always-null instance (returned for an empty file name).
  static const Data Null;

  Data() = default;
  Data(const Data& other);
  Data(Data&& other) noexcept;
  ~Data();

  Data& operator=(const Data& other);
  Data& operator=(Data&& other) noexcept;

  // Replaces the contents with a copy of `size` bytes; size 0 leaves it null.
  void copy(const unsigned char* bytes, ssize_t size);
  // Takes over a malloc'd buffer without copying; any held buffer is freed.
  void fastSet(unsigned char* bytes, ssize_t size);
  // Frees the bytes and becomes null.
  void clear();
  // Hands the bytes, and their size, to the caller, who frees them; null
  // afterwards.
  unsigned char* takeBuffer(ssize_t* size);

  bool isNull() const { return _bytes == nullptr || _size == 0; }
  unsigned char* getBytes() const { return _bytes; }
  ssize_t getSize() const { return _size; }

 private:
  unsigned char* _bytes = nullptr;
  ssize_t _size = 0;
};

}  // namespace kite
