/*
 * Turns a rapidjson tree into the binary container. ContainerEncoder walks the tree breadth first
 * from a queue. Each value gets one 16-byte node record, each distinct object shape gets one
 * description with its attribute descriptions, and each distinct text gets one slot in a shared
 * string pool. Nodes, shapes and attributes point into one another and into the pool by indices or
 * byte offsets, so all four tables are built before the body is laid out in one pass.
 * ContainerWriter::encode then optionally deflates the body and puts the 88-byte header in front
 * of it.
 */
#include "ContainerWriter.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace containerwriter {

namespace {

// Record sizes in bytes: the header, an object description, an attribute description and a node
// record.
constexpr size_t kHeaderSize = 88;
constexpr size_t kObjectDescSize = 12;
constexpr size_t kAttribDescSize = 8;
constexpr size_t kNodeSize = 16;
// A count byte caps each object's written members and each array's elements.
constexpr size_t kMaxEntries = 255;
constexpr const char* kFileDescription = "Kite binary export";
constexpr const char* kVersion = "1.0";

// Value kinds as the container numbers them.
enum Kind : int { kNull = 0, kFalse, kTrue, kObject, kArray, kString, kNumber };

// Every numeric type, integer or floating point, maps to kNumber.
int kindOf(const rapidjson::Value& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType: return kNull;
    case rapidjson::kFalseType: return kFalse;
    case rapidjson::kTrueType: return kTrue;
    case rapidjson::kObjectType: return kObject;
    case rapidjson::kArrayType: return kArray;
    case rapidjson::kStringType: return kString;
    default: return kNumber;
  }
}

// Little-endian stores into bytes that `out` already holds; they never grow the string.
void putU16(std::string* out, size_t at, uint16_t v) {
  (*out)[at] = static_cast<char>(v & 0xFF);
  (*out)[at + 1] = static_cast<char>(v >> 8);
}

void putU32(std::string* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An index of -1 is stored as 0xFFFF. countOrType is a count for a container, and the kind for a
// typed element or a root.
struct NodeRecord {
  int16_t objectIndex = -1;
  int16_t attributeIndex = -1;
  uint8_t countOrType = 0;
  uint32_t value = 0;
  uint32_t children = 0;
};

// attributeCount equals the number of (type, key) pairs in the shape's signature.
struct ObjectShape {
  uint32_t name = 0;
  uint32_t attributeArray = 0;  // byte offset in the attribute section
  size_t attributeCount = 0;
};

// A node waiting for its children to be laid out.
struct PendingNode {
  size_t record;
  const rapidjson::Value* value;
  std::string key;   // the key it stands under, named by its elements
  // The shape its members are recorded against; -1 for an array.
  int objectIndex;   // its shape when it is an object
};

// One encoder per document: the pool, shapes, attributes and nodes grow across calls and are never
// cleared, and fail keeps only the first message.
class ContainerEncoder {
 public:
  explicit ContainerEncoder(const std::string& objectValueKey) : _objectValueKey(objectValueKey) {}
  bool encode(const rapidjson::Value& root, std::string* body, uint32_t* objectCount, uint32_t offsets[3]);
  const std::string& error() const { return _error; }

 private:
  bool fail(const std::string& message) {
    if (_error.empty()) _error = message;
    return false;
  }
  uint32_t intern(const std::string& text);
  bool valueText(const rapidjson::Value& value, uint32_t* offset);
  int shapeOf(const rapidjson::Value& object, const std::string& name);
  bool addRecord(const rapidjson::Value& value, const std::string& key, int parentShape, int attribute,
                 std::deque<PendingNode>* pending);
  bool countEntries(const rapidjson::Value& value);
  // Whether the member carries its object's own value text.
  bool isObjectValue(const rapidjson::Value::Member& member) const;
  // The object's members that are written as records.
  size_t writtenMemberCount(const rapidjson::Value& object) const;

  const std::string _objectValueKey;
  std::string _pool;
  std::map<std::string, uint32_t> _poolOffsets;
  std::vector<ObjectShape> _shapes;
  std::map<std::vector<uint32_t>, int> _shapeIndex;  // name, then (type, key) pairs
  std::vector<std::pair<char, uint32_t>> _attributes;
  std::vector<NodeRecord> _nodes;
  std::string _error;
};

// Each distinct text is stored once with its zero terminator. For example, after "" and "name" the
// pool is "\0name\0", with "" at 0, "name" at 1 and the next text at 6.
uint32_t ContainerEncoder::intern(const std::string& text) {
  auto found = _poolOffsets.find(text);
  if (found != _poolOffsets.end()) return found->second;
  const auto offset = static_cast<uint32_t>(_pool.size());
  _pool.append(text);
  _pool.push_back('\0');
  _poolOffsets.emplace(text, offset);
  return offset;
}

bool ContainerEncoder::isObjectValue(const rapidjson::Value::Member& member) const {
  // The comparison uses the name's explicit length, so a name holding a zero byte only matches
  // exactly.
  return !_objectValueKey.empty() && member.value.IsString() &&
         _objectValueKey.compare(0, std::string::npos, member.name.GetString(), member.name.GetStringLength()) == 0;
}

size_t ContainerEncoder::writtenMemberCount(const rapidjson::Value& object) const {
  size_t count = 0;
  for (const auto& member : object.GetObject())
    if (!isObjectValue(member)) ++count;
  return count;
}

// An object takes the text of its first member that isObjectValue accepts, else "". A number takes
// rapidjson's writer text, so 1.5 stays "1.5".
bool ContainerEncoder::valueText(const rapidjson::Value& value, uint32_t* offset) {
  switch (kindOf(value)) {
    case kNull: *offset = intern("null"); return true;
    case kFalse: *offset = intern("0"); return true;
    case kTrue: *offset = intern("1"); return true;
    case kObject:
      for (const auto& member : value.GetObject())
        if (isObjectValue(member)) return valueText(member.value, offset);
      *offset = intern("");
      return true;
    case kArray: *offset = intern(""); return true;
    case kString: {
      const std::string text(value.GetString(), value.GetStringLength());
      // Pool entries end at a zero byte, so an embedded one would cut the text short.
      if (text.find('\0') != std::string::npos) return fail("a string holds a zero byte");
      *offset = intern(text);
      return true;
    }
    default: {
      rapidjson::StringBuffer number;
      rapidjson::Writer<rapidjson::StringBuffer> writer(number);
      value.Accept(writer);
      *offset = intern(number.GetString());
      return true;
    }
  }
}

int ContainerEncoder::shapeOf(const rapidjson::Value& object, const std::string& name) {
  // The signature is the name's offset, then each written member's type letter and key offset; 'N'
  // plus the kind runs from 'N' for null to 'T' for a number. Objects with the same name, member
  // kinds and member order share one shape, while any other key order makes a new one.
  std::vector<uint32_t> signature{intern(name)};
  for (const auto& member : object.GetObject()) {
    if (isObjectValue(member)) continue;
    signature.push_back(static_cast<uint32_t>('N' + kindOf(member.value)));
    signature.push_back(intern(std::string(member.name.GetString(), member.name.GetStringLength())));
  }
  auto found = _shapeIndex.find(signature);
  if (found != _shapeIndex.end()) return found->second;

  ObjectShape shape;
  shape.name = signature[0];
  // Byte offset of this shape's first attribute description; after 5 earlier attributes it is 40.
  shape.attributeArray = static_cast<uint32_t>(_attributes.size() * kAttribDescSize);
  shape.attributeCount = writtenMemberCount(object);
  for (size_t i = 1; i < signature.size(); i += 2)
    _attributes.emplace_back(static_cast<char>(signature[i]), signature[i + 1]);
  _shapes.push_back(shape);
  const int index = static_cast<int>(_shapes.size() - 1);
  _shapeIndex.emplace(std::move(signature), index);
  return index;
}

bool ContainerEncoder::countEntries(const rapidjson::Value& value) {
  // Members taken as object value text do not count toward the limit.
  const size_t count = value.IsObject() ? writtenMemberCount(value) : value.IsArray() ? value.Size() : 0;
  if (count > kMaxEntries) return fail("an object or array holds more than 255 entries");
  return true;
}

// One record for `value`: a member of shape `parentShape` at `attribute`,
// or (parentShape -1) an array element or the root under `key`.
bool ContainerEncoder::addRecord(const rapidjson::Value& value, const std::string& key, int parentShape,
                                 int attribute, std::deque<PendingNode>* pending) {
  if (!countEntries(value)) return false;
  NodeRecord record;
  if (!valueText(value, &record.value)) return false;
  const int kind = kindOf(value);
  int shape = -1;
  if (kind == kObject) shape = shapeOf(value, key);
  // Object and attribute indices are 16-bit signed fields in the node record.
  if (shape > INT16_MAX) return fail("more than 32767 object shapes");

  // A member points at its parent's shape and its position there, so its kind comes from that
  // attribute. A root or element object points at its own shape. An element array keeps both
  // indices at -1. Any other element or root carries its kind in the count byte and its key in the
  // children field.
  if (parentShape >= 0) {
    record.objectIndex = static_cast<int16_t>(parentShape);
    record.attributeIndex = static_cast<int16_t>(attribute);
  } else if (kind == kObject) {
    record.objectIndex = static_cast<int16_t>(shape);
  } else if (kind != kArray) {
    record.attributeIndex = 0;  // a typed element: type in the count byte, key in the children field
    record.countOrType = static_cast<uint8_t>(kind);
    record.children = intern(key);
  }
  // These uint8_t casts hold because countEntries has already capped both counts at 255.
  if (kind == kObject) record.countOrType = static_cast<uint8_t>(writtenMemberCount(value));
  if (kind == kArray) record.countOrType = static_cast<uint8_t>(value.Size());

  _nodes.push_back(record);
  // Empty containers are not queued, so their children field stays 0.
  if (record.countOrType != 0 && (kind == kObject || kind == kArray))
    pending->push_back(PendingNode{_nodes.size() - 1, &value, key, shape});
  return true;
}

bool ContainerEncoder::encode(const rapidjson::Value& root, std::string* body, uint32_t* objectCount,
                              uint32_t offsets[3]) {
  // Interned first so that the empty text sits at pool offset 0.
  intern("");
  std::deque<PendingNode> pending;
  if (!addRecord(root, "", -1, -1, &pending)) return false;
  // Breadth first: a node's children are appended together, so they lie one
  // after another.
  while (!pending.empty()) {
    const PendingNode node = pending.front();
    pending.pop_front();
    // The first child's byte offset within the node section. Take a root with three members: it is
    // handled when one record exists, gets 16, and its members take indices 1 to 3.
    _nodes[node.record].children = static_cast<uint32_t>(_nodes.size() * kNodeSize);
    if (node.value->IsObject()) {
      // Counts only written members, in the order shapeOf listed them, so each index names that
      // member's attribute description.
      int attribute = 0;
      for (const auto& member : node.value->GetObject()) {
        if (isObjectValue(member)) continue;
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        if (!addRecord(member.value, name, node.objectIndex, attribute++, &pending)) return false;
      }
    } else {
      for (const auto& element : node.value->GetArray())
        if (!addRecord(element, node.key, -1, -1, &pending)) return false;
    }
  }

  // The sections follow one another. With 2 shapes, 5 attributes and 10 nodes, attributes start at
  // 24, nodes at 64 and strings at 224.
  const size_t attributeOffset = _shapes.size() * kObjectDescSize;
  const size_t nodeOffset = attributeOffset + _attributes.size() * kAttribDescSize;
  const size_t stringOffset = nodeOffset + _nodes.size() * kNodeSize;
  if (stringOffset + _pool.size() > UINT32_MAX) return fail("the body exceeds 4 GB");

  // Zero-filled so that unused record bytes stay 0 and the put helpers have room to write.
  body->assign(stringOffset, '\0');
  for (size_t i = 0; i < _shapes.size(); ++i) {
    const size_t at = i * kObjectDescSize;
    (*body)[at] = static_cast<char>(_shapes[i].attributeCount);
    putU32(body, at + 4, _shapes[i].name);
    putU32(body, at + 8, _shapes[i].attributeArray);
  }
  for (size_t i = 0; i < _attributes.size(); ++i) {
    const size_t at = attributeOffset + i * kAttribDescSize;
    (*body)[at] = _attributes[i].first;
    putU32(body, at + 4, _attributes[i].second);
  }
  for (size_t i = 0; i < _nodes.size(); ++i) {
    const size_t at = nodeOffset + i * kNodeSize;
    // Node record: object index at 0, attribute index at 2, count or type at 4, value at 8,
    // children at 12.
    putU16(body, at, static_cast<uint16_t>(_nodes[i].objectIndex));
    putU16(body, at + 2, static_cast<uint16_t>(_nodes[i].attributeIndex));
    (*body)[at + 4] = static_cast<char>(_nodes[i].countOrType);
    putU32(body, at + 8, _nodes[i].value);
    putU32(body, at + 12, _nodes[i].children);
  }
  body->append(_pool);
  *objectCount = static_cast<uint32_t>(_shapes.size());
  // Section offsets count from the body's start, not the file's.
  offsets[0] = static_cast<uint32_t>(attributeOffset);
  offsets[1] = static_cast<uint32_t>(nodeOffset);
  offsets[2] = static_cast<uint32_t>(stringOffset);
  return true;
}

}  // namespace

bool ContainerWriter::encode(const rapidjson::Value& document, bool compress, std::string* out, std::string* error) {
  EncodeOptions options;
  options.compress = compress;
  return encode(document, options, out, error);
}

bool ContainerWriter::encode(const rapidjson::Value& document, const EncodeOptions& options, std::string* out,
                             std::string* error) {
  const bool compress = options.compress;
  ContainerEncoder encoder(options.objectValueKey);
  std::string body;
  uint32_t objectCount = 0;
  uint32_t offsets[3] = {0, 0, 0};
  if (!encoder.encode(document, &body, &objectCount, offsets)) {
    // `error` may be null, in which case the message is dropped.
    if (error != nullptr) *error = encoder.error();
    return false;
  }

  // Stays the raw body unless compression replaces it.
  std::string stored = body;
  if (compress) {
    // compressBound gives the largest deflated size; compress2 sets `length` to the size actually
    // used, and the buffer is cut to that.
    uLongf length = compressBound(body.size());
    stored.assign(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&stored[0]), &length, reinterpret_cast<const Bytef*>(body.data()),
                  body.size(), Z_BEST_COMPRESSION) != Z_OK) {
      if (error != nullptr) *error = "zlib could not compress the body";
      return false;
    }
    stored.resize(length);
  }

  // Header layout: description text at 0 and version text at 32, both zero-padded; raw body size
  // at 64; stored size at 68, where 0 means the body is stored raw; shape count at 72; section
  // offsets at 76, 80 and 84.
  out->assign(kHeaderSize, '\0');
  std::memcpy(&(*out)[0], kFileDescription, std::strlen(kFileDescription));
  std::memcpy(&(*out)[32], kVersion, std::strlen(kVersion));
  putU32(out, 64, static_cast<uint32_t>(body.size()));
  putU32(out, 68, compress ? static_cast<uint32_t>(stored.size()) : 0);
  putU32(out, 72, objectCount);
  putU32(out, 76, offsets[0]);
  putU32(out, 80, offsets[1]);
  putU32(out, 84, offsets[2]);
  out->append(stored);
  return true;
}

bool ContainerWriter::encodeJson(const std::string& json, bool compress, std::string* out, std::string* error) {
  EncodeOptions options;
  options.compress = compress;
  return encodeJson(json, options, out, error);
}

bool ContainerWriter::encodeJson(const std::string& json, const EncodeOptions& options, std::string* out,
                                 std::string* error) {
  rapidjson::Document document;
  document.Parse(json.c_str(), json.size());
  if (document.HasParseError()) {
    if (error != nullptr)
      *error = std::string("JSON error at ") + std::to_string(document.GetErrorOffset()) + ": " +
               rapidjson::GetParseError_En(document.GetParseError());
    return false;
  }
  return encode(document, options, out, error);
}

}  // namespace containerwriter
