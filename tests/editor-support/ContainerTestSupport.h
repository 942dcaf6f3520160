#pragma once
// Binary export containers for tests: encoded from JSON text with the
// container writer, patched in place, and walked back to JSON text.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ContainerWriter.h"
#include "editor-support/KiteLoader.h"

namespace container_test {

constexpr size_t kHeader = 88;

inline std::string encode(const std::string& json, bool compress = false) {
  std::string out;
  std::string error;
  EXPECT_TRUE(containerwriter::ContainerWriter::encodeJson(json, compress, &out, &error)) << json << ": " << error;
  return out;
}

// The document as the writer prints it, for comparing walks with.
inline std::string canonical(const std::string& json) {
  rapidjson::Document document;
  document.Parse(json.c_str(), json.size());
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  document.Accept(writer);
  return text.GetString();
}

inline uint32_t readU32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

inline void writeU32(std::string* bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// File position of node record `index` of a raw (uncompressed) container;
// breadth-first layout makes the root 0 and its children 1, 2, ...
inline size_t nodeAt(const std::string& file, size_t index) { return kHeader + readU32(file, 80) + 16 * index; }

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

inline void writeNode(editor::KiteLoader* loader, const editor::KiteBinaryNode* node, JsonWriter* out, int depth) {
  if (depth > 64) {
    out->Null();
    return;
  }
  const editor::KiteBinaryNode* children = node->getChildArray(loader);
  const int count = node->getChildNum(loader);
  switch (node->getType(loader)) {
    case editor::kKiteFalse: out->Bool(false); break;
    case editor::kKiteTrue: out->Bool(true); break;
    case editor::kKiteString: out->String(node->getValue(loader)); break;
    case editor::kKiteNumber: {
      const char* text = node->getValue(loader);
      out->RawValue(text, std::strlen(text), rapidjson::kNumberType);
      break;
    }
    case editor::kKiteObject:
      out->StartObject();
      for (int i = 0; i < count; ++i) {
        out->Key(children[i].getName(loader));
        writeNode(loader, &children[i], out, depth + 1);
      }
      out->EndObject();
      break;
    case editor::kKiteArray:
      out->StartArray();
      for (int i = 0; i < count; ++i) writeNode(loader, &children[i], out, depth + 1);
      out->EndArray();
      break;
    default: out->Null(); break;
  }
}

// The tree under the root, printed as JSON.
inline std::string walk(editor::KiteLoader* loader) {
  rapidjson::StringBuffer text;
  JsonWriter writer(text);
  writeNode(loader, loader->getRootNode(), &writer, 0);
  return text.GetString();
}

}  // namespace container_test
