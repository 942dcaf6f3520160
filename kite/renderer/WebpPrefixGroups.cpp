#include "renderer/WebpPrefixGroups.h"

#include <algorithm>
#include <vector>

namespace kite {
namespace {

// Bits are read from the lowest of each byte up, one at a time: the
// sub-images walked here are small beside the picture.
class BitReader {
 public:
  BitReader(const unsigned char* data, size_t size) : _data(data), _bits(uint64_t(size) * 8) {}

  int bit() {
    if (_at >= _bits) {
      _failed = true;
      return 0;
    }
    const int value = (_data[_at >> 3] >> (_at & 7)) & 1;
    ++_at;
    return value;
  }
  // `count` bits (at most 24), the first read the lowest.
  uint32_t read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint32_t(bit()) << i;
    return value;
  }
  bool failed() const { return _failed; }

 private:
  const unsigned char* _data;
  uint64_t _bits;
  uint64_t _at = 0;
  bool _failed = false;
};

constexpr int kMaxCodeLength = 15;

// A canonical prefix code, read a bit at a time from its first bit.
class PrefixCode {
 public:
  // False when no symbol has a length or the lengths over-subscribe the
  // code, as libwebp refuses them.
  bool build(const std::vector<uint8_t>& lengths, size_t alphabetSize) {
    std::fill(std::begin(_count), std::end(_count), 0);
    _sorted.clear();
    size_t used = 0;
    for (size_t symbol = 0; symbol < alphabetSize; ++symbol) {
      if (lengths[symbol] == 0) continue;
      ++_count[lengths[symbol]];
      ++used;
      _single = int(symbol);
    }
    if (used == 0) return false;
    // A single symbol takes no bits.
    if (used == 1) return true;
    _single = -1;
    int open = 1;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
      open = open * 2 - _count[length];
      if (open < 0) return false;
    }
    int offsets[kMaxCodeLength + 2] = {};
    for (int length = 1; length <= kMaxCodeLength; ++length) offsets[length + 1] = offsets[length] + _count[length];
    _sorted.resize(used);
    for (size_t symbol = 0; symbol < alphabetSize; ++symbol) {
      if (lengths[symbol] != 0) _sorted[size_t(offsets[lengths[symbol]]++)] = uint16_t(symbol);
    }
    return true;
  }

  // The next symbol; -1 for a code the lengths leave unassigned.
  int read(BitReader& bits) const {
    if (_single >= 0) return _single;
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
      code |= bits.bit();
      if (code - first < _count[length]) return _sorted[size_t(index + code - first)];
      index += _count[length];
      first = (first + _count[length]) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  int _count[kMaxCodeLength + 1] = {};
  std::vector<uint16_t> _sorted;
  int _single = -1;
};

constexpr int kLiteralCodes = 256;
constexpr int kLengthCodes = 24;
constexpr int kDistanceCodes = 40;
// The order in which the code-length code's own lengths are sent.
constexpr int kCodeLengthOrder[19] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

bool readLengths(BitReader& bits, const PrefixCode& lengthCode, size_t alphabetSize, std::vector<uint8_t>* lengths) {
  size_t maxSymbol = alphabetSize;
  if (bits.read(1)) {
    const int lengthBits = 2 + 2 * int(bits.read(3));
    maxSymbol = 2 + bits.read(lengthBits);
    if (maxSymbol > alphabetSize) return false;
  }
  uint8_t previous = 8;
  size_t symbol = 0;
  while (symbol < alphabetSize && maxSymbol-- > 0) {
    const int length = lengthCode.read(bits);
    if (length < 0 || bits.failed()) return false;
    if (length < 16) {
      (*lengths)[symbol++] = uint8_t(length);
      if (length != 0) previous = uint8_t(length);
      continue;
    }
    static const int kExtraBits[3] = {2, 3, 7};
    static const int kRepeatOffsets[3] = {3, 3, 11};
    const size_t repeat = bits.read(kExtraBits[length - 16]) + size_t(kRepeatOffsets[length - 16]);
    if (repeat > alphabetSize - symbol) return false;
    const uint8_t value = length == 16 ? previous : 0;
    for (size_t i = 0; i < repeat; ++i) (*lengths)[symbol++] = value;
  }
  return !bits.failed();
}

bool readCode(BitReader& bits, size_t alphabetSize, PrefixCode* code) {
  // Symbols of a two-symbol code may lie past a small alphabet; libwebp
  // ignores them.
  std::vector<uint8_t> lengths(std::max<size_t>(alphabetSize, kLiteralCodes), 0);
  if (bits.read(1)) {
    const int symbols = int(bits.read(1)) + 1;
    lengths[bits.read(bits.read(1) ? 8 : 1)] = 1;
    if (symbols == 2) lengths[bits.read(8)] = 1;
  } else {
    std::vector<uint8_t> lengthLengths(19, 0);
    const int sent = int(bits.read(4)) + 4;
    for (int i = 0; i < sent; ++i) lengthLengths[size_t(kCodeLengthOrder[i])] = uint8_t(bits.read(3));
    PrefixCode lengthCode;
    if (bits.failed() || !lengthCode.build(lengthLengths, 19) || !readLengths(bits, lengthCode, alphabetSize, &lengths)) {
      return false;
    }
  }
  return !bits.failed() && code->build(lengths, alphabetSize);
}

// A copy's length or distance code: its value is read from extra bits that
// only need skipping.
void skipExtraBits(int symbol, BitReader& bits) {
  if (symbol >= 4) bits.read((symbol - 2) >> 1);
}

uint64_t subsampled(uint64_t size, int bits) { return (size + (uint64_t{1} << bits) - 1) >> bits; }

// Walks a sub-image's symbols; `largestGroup` gets the largest group a
// literal names (red and green of the pixel).
bool walkSubImage(BitReader& bits, uint64_t width, uint64_t height, uint32_t* largestGroup) {
  size_t cacheCodes = 0;
  if (bits.read(1)) {
    const int cacheBits = int(bits.read(4));
    if (cacheBits < 1 || cacheBits > 11) return false;
    cacheCodes = size_t{1} << cacheBits;
  }
  PrefixCode green, red, blue, alpha, distance;
  if (!readCode(bits, kLiteralCodes + kLengthCodes + cacheCodes, &green) || !readCode(bits, kLiteralCodes, &red) ||
      !readCode(bits, kLiteralCodes, &blue) || !readCode(bits, kLiteralCodes, &alpha) ||
      !readCode(bits, kDistanceCodes, &distance)) {
    return false;
  }
  const uint64_t cells = width * height;
  uint64_t at = 0;
  while (at < cells) {
    const int symbol = green.read(bits);
    if (symbol < 0) return false;
    if (symbol < kLiteralCodes) {
      const int redValue = red.read(bits);
      if (redValue < 0 || blue.read(bits) < 0 || alpha.read(bits) < 0) return false;
      if (largestGroup) *largestGroup = std::max(*largestGroup, uint32_t(redValue) << 8 | uint32_t(symbol));
      ++at;
    } else if (symbol < kLiteralCodes + kLengthCodes) {
      const int lengthSymbol = symbol - kLiteralCodes;
      uint64_t length = uint64_t(lengthSymbol) + 1;
      if (lengthSymbol >= 4) {
        const int extra = (lengthSymbol - 2) >> 1;
        length = (uint64_t(2 + (lengthSymbol & 1)) << extra) + bits.read(extra) + 1;
      }
      const int distanceSymbol = distance.read(bits);
      if (distanceSymbol < 0) return false;
      skipExtraBits(distanceSymbol, bits);
      if (length > cells - at) return false;
      at += length;
    } else {
      ++at;  // a colour cache entry: a value seen before
    }
    if (bits.failed()) return false;
  }
  return true;
}

// Walks a lossless stream's transforms, colour cache and entropy image.
bool walkStream(BitReader& bits, uint64_t width, uint64_t height, uint64_t* groups) {
  uint64_t xsize = width;
  unsigned seen = 0;
  while (bits.read(1)) {
    const unsigned type = bits.read(2);
    if (bits.failed() || (seen & (1u << type)) != 0) return false;
    seen |= 1u << type;
    if (type == 0 || type == 1) {  // predictor, cross colour
      const int blockBits = int(bits.read(3)) + 2;
      if (!walkSubImage(bits, subsampled(xsize, blockBits), subsampled(height, blockBits), nullptr)) return false;
    } else if (type == 3) {  // colour indexing: pixels packed by palette size
      const uint32_t colours = bits.read(8) + 1;
      const int packBits = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
      if (!walkSubImage(bits, colours, 1, nullptr)) return false;
      xsize = subsampled(xsize, packBits);
    }
  }
  if (bits.read(1)) {
    const int cacheBits = int(bits.read(4));
    if (cacheBits < 1 || cacheBits > 11) return false;
  }
  if (!bits.read(1)) {
    *groups = 1;
    return !bits.failed();
  }
  const int groupBits = int(bits.read(3)) + 2;
  uint32_t largest = 0;
  if (!walkSubImage(bits, subsampled(xsize, groupBits), subsampled(height, groupBits), &largest)) return false;
  *groups = uint64_t(largest) + 1;
  return true;
}

uint32_t littleEndian32(const unsigned char* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

WebpPrefixGroups WebpPrefixGroups::read(const unsigned char* data, size_t size, uint64_t width, uint64_t height,
                                        uint64_t maxPixels) {
  WebpPrefixGroups result;
  if (size < 12) return result;
  // libwebp reads no further than the RIFF header's size.
  const uint64_t end = std::min<uint64_t>(size, uint64_t(littleEndian32(data + 4)) + 8);
  uint64_t offset = 12;
  while (offset + 8 <= end) {
    const unsigned char* chunk = data + offset;
    const uint64_t declared = littleEndian32(chunk + 4);
    const uint64_t payload = offset + 8;
    const size_t available = size_t(std::min(declared, end - payload));
    uint64_t groups = 0;
    bool walked = true;
    if (std::equal(chunk, chunk + 4, "VP8L")) {
      BitReader bits(chunk + 8, available);
      const uint32_t signature = bits.read(8);
      const uint64_t streamWidth = bits.read(14) + 1;
      const uint64_t streamHeight = bits.read(14) + 1;
      bits.read(1);  // alpha in use
      const uint32_t version = bits.read(3);
      walked = signature == 0x2f && version == 0 && streamWidth * streamHeight <= maxPixels &&
               walkStream(bits, streamWidth, streamHeight, &groups);
    } else if (std::equal(chunk, chunk + 4, "ALPH") && available >= 1 && (chunk[8] & 3) == 1) {
      // Lossless alpha: a stream without a header, of the picture's size.
      BitReader bits(chunk + 9, available - 1);
      walked = width * height <= maxPixels && walkStream(bits, width, height, &groups);
    }
    if (!walked) {
      result.readable = false;
      return result;
    }
    result.groups = std::max(result.groups, groups);
    offset = payload + declared + (declared & 1);
  }
  return result;
}

}  // namespace kite
