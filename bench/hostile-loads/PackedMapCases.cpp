// Tile maps whose layer data is mostly padding: a deflate stream that opens
// with tens of megabytes of empty blocks, each of which makes the inflater
// build its code tables and yields nothing, before the few bytes the
// layer's cells take; or plain base64 of tens of megabytes for a few cells.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {
namespace {

constexpr int kCells = 16;
// Of padding before the cells; its base64 text stays under the 64 MiB a
// load may read.
constexpr size_t kPaddingBytes = size_t{45} << 20;

// Deflate's bits, least significant first.
class BitWriter {
 public:
  void bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
  }
  // A Huffman code goes out from its most significant bit.
  void code(uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
  }
  const std::string& bytes() const { return _bytes; }
  bool aligned() const { return _used == 0; }

 private:
  void bit(uint32_t b) {
    if (_used == 0) _bytes.push_back('\0');
    _bytes.back() = static_cast<char>(static_cast<unsigned char>(_bytes.back()) | (b << _used));
    _used = (_used + 1) % 8;
  }
  std::string _bytes;
  int _used = 0;
};

// One block of dynamic codes that holds only its end: 257 literal lengths
// (256 zeros, then 1 for the end symbol) and one distance length of 0,
// sent with a code-length code where 18 is "0", 0 is "10" and 1 is "11".
void emptyDynamicBlock(BitWriter& out) {
  out.bits(0, 1);   // not the last block
  out.bits(2, 2);   // dynamic codes
  out.bits(0, 5);   // 257 literal/length codes
  out.bits(0, 5);   // 1 distance code
  out.bits(14, 4);  // 18 code-length codes
  // In the format's order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3,
  // 13, 2, 14, 1: 18 takes 1 bit, 0 and 1 take 2.
  const int lengths[18] = {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  for (int length : lengths) out.bits(static_cast<uint32_t>(length), 3);
  out.code(0, 1);  // 18: 138 zeros
  out.bits(127, 7);
  out.code(0, 1);  // 18: 118 zeros
  out.bits(107, 7);
  out.code(3, 2);  // the end symbol's length, 1
  out.code(2, 2);  // the distance's length, 0
  out.code(0, 1);  // the end symbol
}

// A deflate stream of `padding` bytes of empty blocks, then `data` in one
// stored block.
std::string paddedDeflate(const std::string& data, size_t padding) {
  // Eight blocks end on a byte's edge; repeated, they fill the padding.
  BitWriter eight;
  for (int i = 0; i < 8; ++i) emptyDynamicBlock(eight);
  if (!eight.aligned()) throw std::runtime_error("empty blocks off a byte's edge");
  std::string stream;
  stream.reserve(padding + data.size() + 16);
  while (stream.size() + eight.bytes().size() <= padding) stream += eight.bytes();
  stream.push_back('\1');  // the last block, stored
  const auto length = static_cast<uint16_t>(data.size());
  for (uint16_t field : {length, static_cast<uint16_t>(~length)}) {
    stream.push_back(static_cast<char>(field & 0xff));
    stream.push_back(static_cast<char>(field >> 8));
  }
  return stream + data;
}

std::string zlibWrapped(const std::string& deflated, const std::string& data) {
  const uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                              static_cast<uInt>(data.size()));
  std::string out = "\x78\x01" + deflated;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((check >> shift) & 0xff));
  return out;
}

std::string gzipWrapped(const std::string& deflated, const std::string& data) {
  const uLong check =
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  std::string out("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
  out += deflated;
  for (uLong field : {check, static_cast<uLong>(data.size())}) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((field >> shift) & 0xff));
  }
  return out;
}

// A 16 × 16 map of 8² tiles whose one layer holds `data` as base64,
// compressed as `compression` ("" for none).
std::string mapOfData(const std::string& folder, const std::string& compression, const std::string& data) {
  writePng(folder + "/tiles.png", 16, 16);
  const std::string packing = compression.empty() ? "" : " compression=\"" + compression + "\"";
  return write(folder + "/map.tmx",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
               "width=\"" + n(kCells) + "\" height=\"" + n(kCells) +
                   "\" tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" "
                   "tileheight=\"8\">\n  <image source=\"tiles.png\" width=\"16\" height=\"16\"/>\n </tileset>\n"
                   " <layer name=\"ground\" width=\"" + n(kCells) + "\" height=\"" + n(kCells) +
                   "\">\n  <data encoding=\"base64\"" + packing + ">" + base64(data) +
                   "</data>\n </layer>\n</map>\n");
}

std::string cellsOf(size_t count) {
  std::string cells;
  cells.reserve(count * 4);
  for (size_t c = 0; c < count; ++c) cells.append("\1\0\0\0", 4);
  return cells;
}

// Every cell the first tile, its one layer compressed as `compression`
// after the padding.
std::string paddedMap(const std::string& folder, const std::string& compression) {
  const std::string cells = cellsOf(kCells * kCells);
  const std::string deflated = paddedDeflate(cells, kPaddingBytes);
  return mapOfData(folder, compression,
                   compression == "gzip" ? gzipWrapped(deflated, cells) : zlibWrapped(deflated, cells));
}

}  // namespace

std::string plainBase64Map(const std::string& folder) {
  return mapOfData(folder, "", cellsOf(kPaddingBytes / 4));
}

std::string plainBase64Layout(const std::string& folder) { return mapInLayout(folder, plainBase64Map(folder)); }

std::string paddedZlibMap(const std::string& folder) { return paddedMap(folder, "zlib"); }

std::string paddedGzipMap(const std::string& folder) { return paddedMap(folder, "gzip"); }

}  // namespace hostile_loads
