#pragma once
// Archives as archivers end them past 65,535 entries, for tests and benches.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kite_test {

inline void putLittle(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(char(value >> (8 * i)));
}

// Ends the archive (written with no comment) with the wide end records that
// an archive of more than 65,535 entries needs, declaring `entries`.
inline bool declareWideEntries(const std::string& archive, uint64_t entries) {
  FILE* file = fopen(archive.c_str(), "r+b");
  if (file == nullptr) return false;
  // No comment: the classic end record is the last 22 bytes.
  unsigned char record[22];
  if (fseek(file, -22, SEEK_END) != 0 || fread(record, 1, 22, file) != 22) {
    fclose(file);
    return false;
  }
  const long end = ftell(file) - 22;
  const auto little32 = [&](int at) {
    return uint64_t(record[at]) | uint64_t(record[at + 1]) << 8 | uint64_t(record[at + 2]) << 16 |
           uint64_t(record[at + 3]) << 24;
  };
  const uint64_t directorySize = little32(12);
  const uint64_t directoryOffset = little32(16);
  std::string tail;
  putLittle(&tail, 0x06064b50, 4);
  putLittle(&tail, 44, 8);  // the record's size past this field
  putLittle(&tail, 45, 2);
  putLittle(&tail, 45, 2);
  putLittle(&tail, 0, 4);
  putLittle(&tail, 0, 4);
  putLittle(&tail, entries, 8);
  putLittle(&tail, entries, 8);
  putLittle(&tail, directorySize, 8);
  putLittle(&tail, directoryOffset, 8);
  putLittle(&tail, 0x07064b50, 4);
  putLittle(&tail, 0, 4);
  putLittle(&tail, uint64_t(end), 8);
  putLittle(&tail, 1, 4);
  putLittle(&tail, 0x06054b50, 4);
  putLittle(&tail, 0, 4);
  putLittle(&tail, 0xFFFF, 2);
  putLittle(&tail, 0xFFFF, 2);
  putLittle(&tail, directorySize, 4);
  putLittle(&tail, directoryOffset, 4);
  putLittle(&tail, 0, 2);
  const bool written = fseek(file, end, SEEK_SET) == 0 && fwrite(tail.data(), 1, tail.size(), file) == tail.size();
  return fclose(file) == 0 && written;
}

}  // namespace kite_test
