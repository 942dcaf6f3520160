#include "editor-support/KiteLoader.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <string>

#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "base/ZipUtils.h"

namespace editor {

namespace kite_loader_detail {

uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

int readI16(const unsigned char* p) { return static_cast<int16_t>(readU16(p)); }

// zlib inflates at most about 1032 bytes per input byte; a header claiming
// more cannot be honest, and is refused before its body is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kBodyBytesPerValue = 64;

void decodeHeader(const unsigned char* p, KiteFileHeader* header) {
  std::memcpy(header->fileDescription, p, sizeof(header->fileDescription));
  std::memcpy(header->version, p + 32, sizeof(header->version));
  header->dataSize = readU32(p + 64);
  header->compressedSize = readU32(p + 68);
  header->objectCount = readU32(p + 72);
  header->attributeOffset = readU32(p + 76);
  header->nodeOffset = readU32(p + 80);
  header->stringOffset = readU32(p + 84);
}

}  // namespace kite_loader_detail

uint32_t KiteObjectDesc::getNameOffset() const { return kite_loader_detail::readU32(bytes + 4); }

uint32_t KiteObjectDesc::getAttributeArrayOffset() const { return kite_loader_detail::readU32(bytes + 8); }

uint32_t KiteAttribDesc::getNameOffset() const { return kite_loader_detail::readU32(bytes + 4); }

int KiteBinaryNode::getObjectIndex() const { return kite_loader_detail::readI16(bytes); }

int KiteBinaryNode::getAttributeIndex() const { return kite_loader_detail::readI16(bytes + 2); }

uint32_t KiteBinaryNode::valueOffset() const { return kite_loader_detail::readU32(bytes + 8); }

uint32_t KiteBinaryNode::childrenOffset() const { return kite_loader_detail::readU32(bytes + 12); }

const char* KiteBinaryNode::rawValue(KiteLoader* loader) const {
  if (loader == nullptr || !loader->holds(this)) return "";
  return loader->stringAt(valueOffset());
}

int KiteBinaryNode::typeFromCode(int code, KiteLoader* loader) const {
  if (code < kKiteNull || code > kKiteNumber) return kKiteNull;
  if (code == kKiteFalse || code == kKiteTrue) return rawValue(loader)[0] == '0' ? kKiteFalse : kKiteTrue;
  return code;
}

int KiteBinaryNode::getType(KiteLoader* loader) const {
  if (loader == nullptr || !loader->holds(this)) return kKiteNull;
  const int objectIndex = getObjectIndex();
  const int attributeIndex = getAttributeIndex();
  if (objectIndex != -1) {
    if (attributeIndex == -1) return kKiteObject;
    const KiteAttribDesc* attribute = loader->attribDesc(loader->objectDesc(objectIndex), attributeIndex);
    if (attribute == nullptr) return kKiteNull;
    return typeFromCode(attribute->getTypeCharacter() - 'N', loader);
  }
  if (attributeIndex == -1) return kKiteArray;
  return typeFromCode(countOrType(), loader);
}

const char* KiteBinaryNode::getValue(KiteLoader* loader) const {
  const char* text = rawValue(loader);
  // Answered, never written: the pool string may also be a key "null".
  if (std::strcmp(text, "null") == 0 && getType(loader) == kKiteString) return "";
  return text;
}

const char* KiteBinaryNode::getName(KiteLoader* loader) const {
  if (loader == nullptr || !loader->holds(this)) return "";
  const int objectIndex = getObjectIndex();
  const int attributeIndex = getAttributeIndex();
  if (objectIndex != -1) {
    const KiteObjectDesc* object = loader->objectDesc(objectIndex);
    if (attributeIndex != -1) {
      const KiteAttribDesc* attribute = loader->attribDesc(object, attributeIndex);
      return attribute != nullptr ? loader->stringAt(attribute->getNameOffset()) : "";
    }
    const char* text = rawValue(loader);
    if (text[0] != '\0') return text;
    return object != nullptr ? loader->stringAt(object->getNameOffset()) : "";
  }
  if (attributeIndex != -1) return loader->stringAt(childrenOffset());
  return rawValue(loader);
}

int KiteBinaryNode::getChildNum(KiteLoader* loader) const {
  return getChildArray(loader) != nullptr ? countOrType() : 0;
}

KiteBinaryNode* KiteBinaryNode::getChildArray(KiteLoader* loader) const {
  if (loader == nullptr || !loader->holds(this)) return nullptr;
  // An array element with an attribute index keeps its type in the count
  // byte and its key in the children field: it has no children.
  if (getObjectIndex() == -1 && getAttributeIndex() != -1) return nullptr;
  if (countOrType() == 0) return nullptr;
  return loader->nodesAt(childrenOffset(), countOrType());
}

KiteLoader::KiteLoader() = default;

KiteLoader::~KiteLoader() = default;

bool KiteLoader::readBinaryBuffer(const char* buffer, size_t size, const char* fileName) {
  if (_body) return true;
  if (buffer == nullptr || size < KiteFileHeader::kSize) return false;

  KiteFileHeader header;
  kite_loader_detail::decodeHeader(reinterpret_cast<const unsigned char*>(buffer), &header);
  if (header.dataSize > kMaxBodySize) {
    kite::log("KiteLoader: %s refused: its body of %u bytes passes the budget of %u bytes",
              fileName != nullptr && fileName[0] != '\0' ? fileName : "buffer", header.dataSize, kMaxBodySize);
    return false;
  }
  const bool compressed = header.compressedSize != 0;
  const uint64_t stored = compressed ? header.compressedSize : header.dataSize;
  if (size - KiteFileHeader::kSize < stored) return false;
  if (compressed && header.dataSize > header.compressedSize * kite_loader_detail::kMaxInflateRatio) return false;
  // The body counts against the load, so that a container named over and
  // over is bounded as a whole. Its records are read in place, so it draws
  // one value for every 64 bytes: a body at kMaxBodySize takes the whole
  // values budget.
  const std::string name = fileName != nullptr && fileName[0] != '\0' ? fileName : "buffer";
  // Its bytes are a document's, drawn once: by its file's read, or here
  // when it is given from memory.
  const kite::LoadAllowance::Scope scope(name);
  const uint64_t values = kite::LoadAllowance::weighed(
      header.dataSize / kite_loader_detail::kBodyBytesPerValue,
      kite::LoadAllowance::valueWeight(kite::LoadAllowance::reading()));
  if (!scope.ok() || !kite::LoadAllowance::drawDocument(buffer, size, name) ||
      !kite::LoadAllowance::draw(kite::LoadAllowance::Kind::VALUES, values)) {
    return false;
  }

  std::unique_ptr<char[]> body(new (std::nothrow) char[static_cast<size_t>(header.dataSize) + 1]);
  if (!body) return false;
  const char* source = buffer + KiteFileHeader::kSize;
  if (compressed) {
    // Held to what it yields as it goes: a body of empty blocks is refused
    // within a few KiB, whatever size the header declares.
    kite::ZipUtils::InflateOptions options;
    options.form = kite::ZipUtils::StreamForm::ZLIB;
    const kite::ZipUtils::Inflated inflated =
        kite::ZipUtils::inflateStreamInto(reinterpret_cast<const unsigned char*>(source), header.compressedSize,
                                          options, reinterpret_cast<unsigned char*>(body.get()), header.dataSize);
    if (inflated.code == kite::ZipUtils::kPadded) {
      kite::LoadAllowance::refuseFor(name, kite::ZipUtils::refusalReason(inflated, header.dataSize, "zlib body"));
      return false;
    }
    if (inflated.code != Z_OK || inflated.length != header.dataSize) return false;
  } else {
    std::memcpy(body.get(), source, header.dataSize);
  }
  body[header.dataSize] = '\0';

  _header = header;
  _body = std::move(body);
  return true;
}

KiteBinaryNode* KiteLoader::getRootNode() {
  KiteBinaryNode* root = _body ? nodesAt(0, 1) : nullptr;
  return root != nullptr ? root : &_emptyNode;
}

const char* KiteLoader::stringAt(uint32_t offset) const {
  const uint64_t position = static_cast<uint64_t>(_header.stringOffset) + offset;
  // The zero byte after the body ends a string that runs to its end.
  if (!_body || !inBody(position, 0)) return "";
  return _body.get() + position;
}

const KiteObjectDesc* KiteLoader::objectDesc(int index) const {
  if (!_body || index < 0) return nullptr;
  const uint64_t position = static_cast<uint64_t>(index) * KiteObjectDesc::kSize;
  if (!inBody(position, KiteObjectDesc::kSize)) return nullptr;
  return reinterpret_cast<const KiteObjectDesc*>(_body.get() + position);
}

const KiteAttribDesc* KiteLoader::attribDesc(const KiteObjectDesc* object, int index) const {
  if (object == nullptr || index < 0 || index >= object->getAttributeCount()) return nullptr;
  const uint64_t position = static_cast<uint64_t>(_header.attributeOffset) + object->getAttributeArrayOffset() +
                            static_cast<uint64_t>(index) * KiteAttribDesc::kSize;
  if (!inBody(position, KiteAttribDesc::kSize)) return nullptr;
  return reinterpret_cast<const KiteAttribDesc*>(_body.get() + position);
}

KiteBinaryNode* KiteLoader::nodesAt(uint32_t offset, int count) const {
  if (!_body || count <= 0) return nullptr;
  const uint64_t position = static_cast<uint64_t>(_header.nodeOffset) + offset;
  if (!inBody(position, static_cast<uint64_t>(count) * KiteBinaryNode::kSize)) return nullptr;
  return reinterpret_cast<KiteBinaryNode*>(_body.get() + position);
}

bool KiteLoader::holds(const KiteBinaryNode* node) const {
  if (!_body) return false;
  // Compared as integers: the empty node is no part of the body.
  const auto begin = reinterpret_cast<uintptr_t>(_body.get());
  const auto at = reinterpret_cast<uintptr_t>(node);
  return at >= begin && at - begin + KiteBinaryNode::kSize <= _header.dataSize;
}

}  // namespace editor
