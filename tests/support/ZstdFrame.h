#pragma once
// One zstd frame of raw blocks: what a zstd encoder writes for bytes it
// cannot shrink, and all a reader needs to see the compression. Map
// fixtures of the tests and the benches write their zstd layers with it.
#include <algorithm>
#include <cstdint>
#include <string>

namespace kite_test {

inline std::string zstdFrame(const std::string& bytes) {
  const auto littleEndian = [](uint32_t value, int count) {
    std::string out;
    for (int b = 0; b < count; ++b) out.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
    return out;
  };
  std::string out = littleEndian(0xFD2FB528u, 4) + '\xA0' + littleEndian(uint32_t(bytes.size()), 4);
  constexpr size_t kBlock = 128 * 1024;
  size_t at = 0;
  do {
    const size_t size = std::min(kBlock, bytes.size() - at);
    const bool last = at + size == bytes.size();
    out += littleEndian(uint32_t(size << 3) | (last ? 1u : 0u), 3) + bytes.substr(at, size);
    at += size;
  } while (at < bytes.size());
  return out;
}

}  // namespace kite_test
