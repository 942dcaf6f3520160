#pragma once
// Little-endian reading and writing of the data file's records, field by
// field at the offsets their `fields` lists give, whatever the host's byte
// order or the structs' padding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace data_record_codec {

inline uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline void writeU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// Copies each field out of a record's bytes.
struct Decoder {
  const uint8_t* record;

  void operator()(size_t offset, uint32_t& value) const { value = readU32(record + offset); }
  void operator()(size_t offset, int32_t& value) const {
    const uint32_t bits = readU32(record + offset);
    std::memcpy(&value, &bits, sizeof value);
  }
  void operator()(size_t offset, float& value) const {
    const uint32_t bits = readU32(record + offset);
    std::memcpy(&value, &bits, sizeof value);
  }
  template <size_t N>
  void operator()(size_t offset, char (&bytes)[N]) const {
    std::memcpy(bytes, record + offset, N);
  }
  template <size_t N>
  void operator()(size_t offset, uint8_t (&bytes)[N]) const {
    std::memcpy(bytes, record + offset, N);
  }
};

// Writes each field into a record's bytes.
struct Encoder {
  uint8_t* record;

  void operator()(size_t offset, uint32_t value) const { writeU32(record + offset, value); }
  void operator()(size_t offset, int32_t value) const {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(record + offset, bits);
  }
  void operator()(size_t offset, float value) const {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(record + offset, bits);
  }
  template <size_t N>
  void operator()(size_t offset, const char (&bytes)[N]) const {
    std::memcpy(record + offset, bytes, N);
  }
  template <size_t N>
  void operator()(size_t offset, const uint8_t (&bytes)[N]) const {
    std::memcpy(record + offset, bytes, N);
  }
};

// `count` records of type Model from consecutive record-sized slices.
template <typename Model>
void decodeRecords(const uint8_t* bytes, Model* models, size_t count) {
  for (size_t i = 0; i < count; ++i) Model::fields(models[i], Decoder{bytes + i * Model::kRegion.recordSize});
}

template <typename Model>
void encodeRecords(const Model* models, size_t count, uint8_t* bytes) {
  for (size_t i = 0; i < count; ++i) Model::fields(models[i], Encoder{bytes + i * Model::kRegion.recordSize});
}

}  // namespace data_record_codec

// A text field as stored: up to its first NUL, never past the field's end
// (the file may hold a field without one).
template <size_t N>
std::string recordText(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}
