#include "renderer/TiffDirectory.h"

#include <limits>

namespace kite {
namespace {

constexpr uint16_t kImageWidthTag = 256;
constexpr uint16_t kImageLengthTag = 257;
constexpr uint16_t kBitsPerSampleTag = 258;
constexpr uint16_t kCompressionTag = 259;
constexpr uint16_t kSamplesPerPixelTag = 277;
constexpr uint16_t kRowsPerStripTag = 278;
constexpr uint16_t kStripByteCountsTag = 279;
constexpr uint16_t kPlanarConfigTag = 284;
constexpr uint16_t kTileWidthTag = 322;
constexpr uint16_t kTileLengthTag = 323;
constexpr uint16_t kTileByteCountsTag = 325;
constexpr uint64_t kUncompressed = 1;
constexpr uint64_t kSeparatePlanes = 2;
constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();

uint64_t saturatingAdd(uint64_t a, uint64_t b) { return b > kMost - a ? kMost : a + b; }
uint64_t saturatingMultiply(uint64_t a, uint64_t b) { return a != 0 && b > kMost / a ? kMost : a * b; }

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

// Whether values of `type` are integers libtiff reads as counts and sides.
bool isInteger(uint16_t type) {
  switch (type) {
    case 1: case 3: case 4: case 6: case 8: case 9: case 16: case 17:
      return true;
    default:
      return false;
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

// An entry's integer values: where they lie and how wide each is.
struct IntegerValues {
  uint64_t at = 0;
  uint64_t count = 0;
  int width = 0;
};

// The layout fields a strip's or tile's decoded size follows, with the
// defaults libtiff gives them.
struct Layout {
  uint64_t bitsPerSample = 1;
  uint64_t compression = kUncompressed;
  uint64_t samplesPerPixel = 1;
  uint64_t rowsPerStrip = kMost;
  uint64_t planarConfig = 1;
  bool tiled = false;
  uint64_t tileWidth = 0;
  uint64_t tileLength = 0;
};

uint64_t largestValue(const Reader& reader, const IntegerValues& values) {
  uint64_t largest = 0;
  for (uint64_t i = 0; i < values.count; ++i) {
    const uint64_t value = reader.get(values.at + i * uint64_t(values.width), values.width);
    if (value > largest) largest = value;
  }
  return largest;
}

uint64_t decodedUnitBytes(const TiffDirectory& directory, const Layout& layout) {
  const uint64_t samples = layout.planarConfig == kSeparatePlanes ? 1 : layout.samplesPerPixel;
  const uint64_t sampleBytes = layout.bitsPerSample > 8 ? (layout.bitsPerSample + 7) / 8 : 1;
  const uint64_t perPixel = saturatingMultiply(samples, sampleBytes);
  if (layout.tiled) return saturatingMultiply(saturatingMultiply(layout.tileWidth, layout.tileLength), perPixel);
  const uint64_t rows = layout.rowsPerStrip < directory.height ? layout.rowsPerStrip : directory.height;
  return saturatingMultiply(saturatingMultiply(directory.width, rows), perPixel);
}

}  // namespace

uint64_t TiffDirectory::unitBytesBound() const {
  return saturatingAdd(saturatingMultiply(unitDecodedBytes, kUnitBytesPerDecodedByte), kUnitBytesAllowance);
}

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
  Layout layout;
  // libtiff takes a strip table and a tile table alike as the directory's
  // byte counts: each one present is held to the bound.
  IntegerValues countTables[2];
  int tables = 0;
  for (uint64_t i = 0; i < walked; ++i) {
    const uint64_t entry = first + i * entryBytes;
    const auto tag = uint16_t(reader.get(entry, 2));
    const auto type = uint16_t(reader.get(entry + 2, 2));
    const uint64_t count = reader.get(entry + 4, fieldBytes);
    const uint64_t field = entry + 4 + uint64_t(fieldBytes);
    const uint64_t unit = typeBytes(type);
    if (unit == 0) continue;
    const uint64_t bytes = saturatingMultiply(count, unit);
    const bool inEntry = bytes <= uint64_t(fieldBytes);
    if (!inEntry) directory.valueBytes = saturatingAdd(directory.valueBytes, bytes);
    if (!isInteger(type) || count == 0) continue;
    IntegerValues values{inEntry ? field : reader.get(field, fieldBytes), count, int(unit)};
    if (!reader.has(values.at, bytes)) continue;
    if (tag == kStripByteCountsTag || tag == kTileByteCountsTag) {
      if (tables < 2) countTables[tables++] = values;
      continue;
    }
    // Of the layout fields only BitsPerSample holds more than one value,
    // one for each sample.
    if (tag != kBitsPerSampleTag) values.count = 1;
    const uint64_t value = largestValue(reader, values);
    switch (tag) {
      case kImageWidthTag:
        directory.width = value;
        break;
      case kImageLengthTag:
        directory.height = value;
        break;
      case kBitsPerSampleTag:
        layout.bitsPerSample = value;
        break;
      case kCompressionTag:
        layout.compression = value;
        break;
      case kSamplesPerPixelTag:
        layout.samplesPerPixel = value;
        break;
      case kRowsPerStripTag:
        layout.rowsPerStrip = value;
        break;
      case kPlanarConfigTag:
        layout.planarConfig = value;
        break;
      case kTileWidthTag:
        layout.tiled = true;
        layout.tileWidth = value;
        break;
      case kTileLengthTag:
        layout.tileLength = value;
        break;
      default:
        break;
    }
  }
  directory.unitDecodedBytes = decodedUnitBytes(directory, layout);
  for (int t = 0; t < tables; ++t) {
    const IntegerValues& table = countTables[t];
    for (uint64_t i = 0; i < table.count; ++i) {
      const uint64_t claim = reader.get(table.at + i * uint64_t(table.width), table.width);
      if (claim > directory.largestUnitBytes) directory.largestUnitBytes = claim;
      directory.unitBytesSum = saturatingAdd(directory.unitBytesSum, claim);
    }
  }
  if (tables == 0 && layout.compression != kUncompressed) {
    directory.largestUnitBytes = size;
    directory.unitBytesSum = size;
  }
  return directory;
}

}  // namespace kite
