#pragma once
// editor::KiteLoader reads the older binary export of the scene editor: a
// JSON-like tree (objects, arrays, values) whose keys and value texts sit in
// one string pool and whose shape is kept in fixed-size records.
//
// File: an 88-byte little-endian header (KiteFileHeader), then the body,
// stored raw or as one zlib stream. Body offsets count from the start of the
// inflated body, which holds the object descriptions (12 bytes each), the
// attribute descriptions (8), the node records (16; the root first) and the
// zero-terminated strings.
//
// The file comes from outside, so nothing in it is trusted: readBinaryBuffer
// fails on a short buffer or a body that does not inflate to the stated
// size, and every record or string offset is checked when it is used. Out of
// range reads as an empty text, a null type and no children. Records are
// byte arrays (alignment 1), so a record at any body offset can be read.
//
// Usage: read the file, call readBinaryBuffer, take getRootNode, check that
// its type is object and walk the children by name. The tree may contain
// cycles (a child array pointing back at its parent): recursive walkers must
// bound their depth.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace editor {

class KiteLoader;

// The JSON kinds a node can have.
enum KiteValueType : int {
  kKiteNull = 0,
  kKiteFalse = 1,
  kKiteTrue = 2,
  kKiteObject = 3,
  kKiteArray = 4,
  kKiteString = 5,
  kKiteNumber = 6,
};

// The decoded file header.
struct KiteFileHeader {
  static constexpr size_t kSize = 88;

  char fileDescription[32];  // not checked
  char version[32];          // not checked
  uint32_t dataSize;         // body size after inflating
  uint32_t compressedSize;   // body size as stored; 0: stored raw
  uint32_t objectCount;      // not used for reading
  uint32_t attributeOffset;  // body offset of the attribute descriptions
  uint32_t nodeOffset;       // body offset of the node records; the root is first
  uint32_t stringOffset;     // body offset of the string pool
};

// The shape of one object: its attribute count, name and attribute array.
struct KiteObjectDesc {
  static constexpr size_t kSize = 12;

  int getAttributeCount() const { return bytes[0]; }
  uint32_t getNameOffset() const;
  // Byte offset of the first attribute from the header's attribute offset.
  uint32_t getAttributeArrayOffset() const;

  unsigned char bytes[kSize];
};

// One key of an object: its value type as "N" + the type, and its name.
struct KiteAttribDesc {
  static constexpr size_t kSize = 8;

  char getTypeCharacter() const { return static_cast<char>(bytes[0]); }
  uint32_t getNameOffset() const;

  unsigned char bytes[kSize];
};

// One node of the tree. Children lie one after another in the body.
struct KiteBinaryNode {
  static constexpr size_t kSize = 16;

  // -1: an array element that is not an object member.
  int getObjectIndex() const;
  // -1: the object itself or an array.
  int getAttributeIndex() const;

  // A KiteValueType; booleans are decided by their text ("0..." is false).
  int getType(KiteLoader* loader) const;
  // A member's key, an object's name, or an array element's key.
  const char* getName(KiteLoader* loader) const;
  // The value text; a string whose text is "null" reads as "".
  const char* getValue(KiteLoader* loader) const;
  // 0 when the child records would run past the body.
  int getChildNum(KiteLoader* loader) const;
  // The first child, or null when getChildNum is 0.
  KiteBinaryNode* getChildArray(KiteLoader* loader) const;

  unsigned char bytes[kSize];

 private:
  uint8_t countOrType() const { return bytes[4]; }
  uint32_t valueOffset() const;
  uint32_t childrenOffset() const;
  // The raw value text, without the "null" rule.
  const char* rawValue(KiteLoader* loader) const;
  // A boolean type is decided from the raw text, which breaks the cycle
  // between a boolean's type and a "null" text's emptying.
  int typeFromCode(int code, KiteLoader* loader) const;
};

class KiteLoader {
 public:
  // The largest body a file may declare: 64 MiB, as large as a binary
  // scene file may be stored raw (kite::FileUtils::kMaxSceneFileSize). A
  // compressed body of a few kilobytes can claim gigabytes; it is refused
  // before anything is allocated.
  static constexpr uint32_t kMaxBodySize = uint32_t{64} << 20;

  KiteLoader();
  ~KiteLoader();

  // Reads a whole file of `size` bytes. The body is inflated or copied into
  // the loader; the buffer may go once this returns. False, keeping
  // nothing, when the buffer is shorter than the header plus the stored
  // body, the body does not inflate to exactly the data size, or the data
  // size passes kMaxBodySize (logged with `fileName`). Read inside a load
  // (kite::LoadAllowance), the body draws one value for every 64 bytes of
  // its data size from the load's values, so one load holds at most 64 MiB
  // of bodies; false also answers a refusal. A loader that already holds a
  // body keeps it and returns true.
  bool readBinaryBuffer(const char* buffer, size_t size, const char* fileName = "");

  // The first node record; an empty node when there is none.
  KiteBinaryNode* getRootNode();

  const KiteFileHeader& getFileHeader() const { return _header; }

 private:
  friend struct KiteBinaryNode;

  // The zero-terminated text at a string-pool offset, or "".
  const char* stringAt(uint32_t offset) const;
  // Null when the description lies outside the body.
  const KiteObjectDesc* objectDesc(int index) const;
  const KiteAttribDesc* attribDesc(const KiteObjectDesc* object, int index) const;
  // `count` node records starting `offset` bytes after the node offset;
  // null when any of them lies outside the body.
  KiteBinaryNode* nodesAt(uint32_t offset, int count) const;
  // Whether a node record lies wholly inside the body.
  bool holds(const KiteBinaryNode* node) const;
  bool inBody(uint64_t offset, uint64_t length) const { return offset + length <= _header.dataSize; }

  KiteFileHeader _header{};
  // The inflated body plus one zero byte that ends any string left open.
  std::unique_ptr<char[]> _body;
  // Answered for a missing root: it lies outside the body, so it reads empty.
  KiteBinaryNode _emptyNode{};

  KiteLoader(const KiteLoader&) = delete;
  KiteLoader& operator=(const KiteLoader&) = delete;
};

}  // namespace editor
