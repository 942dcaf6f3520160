#include "renderer/TiffDirectory.h"

#include <limits>

namespace kite {
namespace {

constexpr uint16_t kImageWidthTag = 256;
constexpr uint16_t kImageLengthTag = 257;

// The bytes one value of each TIFF type takes; 0 for types libtiff ignores.
uint64_t typeBytes(uint16_t type) {
  switch (type) {
    case 1:   // BYTE
    case 2:   // ASCII
    case 6:   // SBYTE
    case 7:   // UNDEFINED
      return 1;
    case 3:   // SHORT
    case 8:   // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 11:  // FLOAT
    case 13:  // IFD
      return 4;
    case 5:   // RATIONAL
    case 10:  // SRATIONAL
    case 12:  // DOUBLE
    case 16:  // LONG8
    case 17:  // SLONG8
    case 18:  // IFD8
      return 8;
    default:
      return 0;
  }
}

class Reader {
 public:
  Reader(const unsigned char* data, size_t size, bool bigEndian) : _data(data), _size(size), _bigEndian(bigEndian) {}

  bool has(uint64_t offset, uint64_t bytes) const { return offset <= _size && bytes <= _size - offset; }

  // The unsigned integer of `bytes` bytes at `offset`, which must be in the file.
  uint64_t get(uint64_t offset, int bytes) const {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const uint64_t byte = _data[offset + uint64_t(_bigEndian ? i : bytes - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  const unsigned char* _data;
  size_t _size;
  bool _bigEndian;
};

}  // namespace

TiffDirectory TiffDirectory::read(const unsigned char* data, size_t size) {
  TiffDirectory directory;
  if (size < 8 || data[0] != data[1] || (data[0] != 'I' && data[0] != 'M')) return directory;
  const Reader reader(data, size, data[0] == 'M');
  const uint64_t version = reader.get(2, 2);
  const bool big = version == 43;
  if (!big && version != 42) return directory;
  if (big && (!reader.has(0, 16) || reader.get(4, 2) != 8)) return directory;
  // Classic: a 2-byte entry count, 12-byte entries holding 4 bytes of value.
  // BigTIFF: an 8-byte count, 20-byte entries holding 8.
  const int countBytes = big ? 8 : 2;
  const int fieldBytes = big ? 8 : 4;
  const uint64_t entryBytes = big ? 20 : 12;
  const uint64_t at = big ? reader.get(8, 8) : reader.get(4, 4);
  if (!reader.has(at, uint64_t(countBytes))) return directory;
  directory.found = true;
  const uint64_t entries = reader.get(at, countBytes);
  const uint64_t first = at + uint64_t(countBytes);
  const uint64_t inFile = (size - first) / entryBytes;
  const uint64_t walked = entries < inFile ? entries : inFile;
  const uint64_t most = std::numeric_limits<uint64_t>::max();
  for (uint64_t i = 0; i < walked; ++i) {
    const uint64_t entry = first + i * entryBytes;
    const auto tag = uint16_t(reader.get(entry, 2));
    const auto type = uint16_t(reader.get(entry + 2, 2));
    const uint64_t count = reader.get(entry + 4, fieldBytes);
    const uint64_t valueAt = entry + 4 + uint64_t(fieldBytes);
    const uint64_t unit = typeBytes(type);
    if (unit == 0) continue;
    if ((tag == kImageWidthTag || tag == kImageLengthTag) && count == 1 &&
        (type == 3 || type == 4 || (big && type == 16))) {
      const uint64_t side = reader.get(valueAt, type == 3 ? 2 : (type == 4 ? 4 : 8));
      (tag == kImageWidthTag ? directory.width : directory.height) = side;
    }
    const uint64_t bytes = count > most / unit ? most : count * unit;
    if (bytes <= uint64_t(fieldBytes)) continue;
    directory.valueBytes = bytes > most - directory.valueBytes ? most : directory.valueBytes + bytes;
  }
  return directory;
}

}  // namespace kite
