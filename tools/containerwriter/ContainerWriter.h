#pragma once
// Encodes a JSON document into the scene editor's older binary export
// container (the format editor::KiteLoader reads), stored raw or as one zlib
// stream. Test fixtures and the export writers are made with it.
//
// Layout written: the 88-byte header, then a body of object descriptions
// (one per distinct object shape: name, keys and value kinds), attribute
// descriptions, node records laid out breadth first (each node's children
// one after another, the root first) and a pool of distinct zero-terminated
// strings. Numbers keep the text of their canonical JSON form; booleans are
// "0" and "1"; null is "null".
//
// An object or an array may hold at most 255 entries (the count is a byte),
// and strings may not contain a zero byte: such documents are refused.
//
// An object record normally has an empty value text. Some readers take a
// text from the object record itself, which plain JSON cannot say: with
// `objectValueKey` set, an object's string member of that key is not
// written as a member but becomes the object's own value text.
#include <string>

#include <rapidjson/fwd.h>

namespace containerwriter {

struct EncodeOptions {
  // Store the body as one zlib stream.
  bool compress = false;
  // Empty: every member is written as it is.
  std::string objectValueKey;
};

class ContainerWriter {
 public:
  // False with a message in `error` when the document cannot be encoded.
  static bool encode(const rapidjson::Value& document, const EncodeOptions& options, std::string* out,
                     std::string* error);
  static bool encode(const rapidjson::Value& document, bool compress, std::string* out, std::string* error);
  // The same from JSON text; a parse failure is reported the same way.
  static bool encodeJson(const std::string& json, const EncodeOptions& options, std::string* out,
                         std::string* error);
  static bool encodeJson(const std::string& json, bool compress, std::string* out, std::string* error);
};

}  // namespace containerwriter
