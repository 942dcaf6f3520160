#pragma once
// Archives as archivers end them past 65,535 entries, and archives whose
// directory a lookup walks further than it counts, for tests and benches.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kite_test {

inline void putLittle(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(char(value >> (8 * i)));
}

// Ends the archive (written with no comment) with the wide end records that
// an archive of more than 65,535 entries needs, declaring `entries`. With
// `directoryAtItself`, the wide record says the directory is empty and
// starts where that record does.
inline bool declareWideEntries(const std::string& archive, uint64_t entries, bool directoryAtItself = false) {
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
  const uint64_t directorySize = directoryAtItself ? 0 : little32(12);
  const uint64_t directoryOffset = directoryAtItself ? uint64_t(end) : little32(16);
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

// How writeEmptyEntries lays out its records.
struct EmptyEntries {
  uint64_t records = 0;
  // Only the first record has a local header, and every record names it.
  bool oneLocalHeader = false;
  // Empty blocks of 4 bytes in each record's extra field (at most 16,383).
  uint32_t extraBlocks = 0;
};

// An archive of empty stored entries named e0, e1, ..., whose classic end
// record counts them up to 0xFFFF: past 65,535 it says 0xFFFF, with no
// wide end records. Written in pieces, so that a million records hold
// little memory.
inline bool writeEmptyEntries(const std::string& archive, const EmptyEntries& layout) {
  FILE* file = fopen(archive.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = true;
  std::string piece;
  const auto flush = [&](bool always) {
    if (!always && piece.size() < (1u << 20)) return;
    written = written && fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    piece.clear();
  };
  const auto name = [](uint64_t i) { return "e" + std::to_string(i); };
  const uint64_t localHeaders = layout.oneLocalHeader ? std::min<uint64_t>(layout.records, 1) : layout.records;
  uint64_t directoryOffset = 0;
  for (uint64_t i = 0; i < localHeaders; ++i) {
    const size_t before = piece.size();
    putLittle(&piece, 0x04034b50, 4);
    putLittle(&piece, 10, 2);  // version needed
    putLittle(&piece, 0, 8);   // flags, method (stored), time, date
    putLittle(&piece, 0, 4);  // crc
    putLittle(&piece, 0, 8);  // sizes
    putLittle(&piece, name(i).size(), 2);
    putLittle(&piece, 0, 2);
    piece += name(i);
    directoryOffset += piece.size() - before;
    flush(false);
  }
  std::string extra;
  for (uint32_t i = 0; i < layout.extraBlocks; ++i) putLittle(&extra, 0xCAFE, 4);
  uint64_t directorySize = 0;
  uint64_t localOffset = 0;
  for (uint64_t i = 0; i < layout.records; ++i) {
    const size_t before = piece.size();
    putLittle(&piece, 0x02014b50, 4);
    putLittle(&piece, 20, 2);
    putLittle(&piece, 10, 2);
    putLittle(&piece, 0, 8);   // flags, method, time, date
    putLittle(&piece, 0, 4);  // crc
    putLittle(&piece, 0, 8);  // sizes
    putLittle(&piece, name(i).size(), 2);
    putLittle(&piece, extra.size(), 2);
    putLittle(&piece, 0, 6);  // comment, disk, internal attributes
    putLittle(&piece, 0, 4);  // external attributes
    putLittle(&piece, layout.oneLocalHeader ? 0 : localOffset, 4);
    piece += name(i);
    piece += extra;
    localOffset += 30 + name(i).size();
    directorySize += piece.size() - before;
    flush(false);
  }
  putLittle(&piece, 0x06054b50, 4);
  putLittle(&piece, 0, 4);
  putLittle(&piece, std::min<uint64_t>(layout.records, 0xFFFF), 2);
  putLittle(&piece, std::min<uint64_t>(layout.records, 0xFFFF), 2);
  putLittle(&piece, directorySize, 4);
  putLittle(&piece, directoryOffset, 4);
  putLittle(&piece, 0, 2);
  flush(true);
  return fclose(file) == 0 && written;
}

}  // namespace kite_test
