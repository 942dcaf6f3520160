#include "platform/DocumentCensus.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <tinyxml2.h>

#include <cstring>
#include <optional>

#include "base/LoadAllowance.h"

namespace kite {

namespace document_census_detail {

class JsonValueCounter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonValueCounter> {
 public:
  JsonValueCounter(uint64_t limit, DocumentCensus::JsonShape* shape) : _limit(limit), _shape(shape) {}

  // Scalars: one value each.
  bool Default() { return ++_values <= _limit; }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (_shape != nullptr) _shape->key(text, length);
    return true;
  }
  bool StartObject() { return open(true); }
  bool StartArray() { return open(false); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool EndArray(rapidjson::SizeType) { return close(); }

  uint64_t values() const { return _values; }

 private:
  bool open(bool isObject) {
    if (_shape != nullptr && !_shape->open(isObject)) return false;
    return Default();
  }
  bool close() {
    if (_shape != nullptr) _shape->close();
    return true;
  }

  const uint64_t _limit;
  DocumentCensus::JsonShape* const _shape;
  uint64_t _values = 0;
};

// Every node a JSON parser builds is the root, the first item of a container
// or an item after a ',': counting those outside strings bounds any parser
// that reads strings as JSON does, whatever else it accepts.
uint64_t countJsonSeparators(const char* text, size_t length, uint64_t limit) {
  uint64_t count = 1;
  size_t i = 0;
  while (i < length && count <= limit) {
    const char c = text[i++];
    if (c == '"') {
      // A backslash takes the next byte with it, so \" does not close.
      while (i < length && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == ',' || c == '[' || c == '{') {
      ++count;
    }
  }
  return count;
}

bool startsWith(const char* text, size_t length, size_t at, const char* prefix) {
  const size_t prefixLength = std::strlen(prefix);
  return length - at >= prefixLength && std::memcmp(text + at, prefix, prefixLength) == 0;
}

// The position after the first `end` at or after `from`; `length` when none.
size_t after(const char* text, size_t length, size_t from, const char* end) {
  const size_t endLength = std::strlen(end);
  for (size_t i = from; i < length; ++i) {
    const void* found = std::memchr(text + i, end[0], length - i);
    if (found == nullptr) break;
    i = static_cast<size_t>(static_cast<const char*>(found) - text);
    if (startsWith(text, length, i, end)) return i + endLength;
  }
  return length;
}

// Reads an element's start tag from after its '<', counting one per '='
// outside quoted values; returns the position after its '>'.
size_t scanStartTag(const char* text, size_t length, size_t i, uint64_t* count) {
  while (i < length) {
    const char c = text[i++];
    if (c == '>') return i;
    if (c == '=') {
      ++*count;
    } else if (c == '"' || c == '\'') {
      const void* close = std::memchr(text + i, c, length - i);
      if (close == nullptr) return length;
      i = static_cast<size_t>(static_cast<const char*>(close) - text) + 1;
    }
  }
  return length;
}

}  // namespace document_census_detail

uint64_t DocumentCensus::countJson(const char* text, size_t length, uint64_t limit, JsonShape* shape) {
  document_census_detail::JsonValueCounter counter(limit, shape);
  rapidjson::MemoryStream stream(text, length);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, counter);
  // Stopped on purpose, or read whole.
  if (!result.IsError() || result.Code() == rapidjson::kParseErrorTermination) return counter.values();
  return document_census_detail::countJsonSeparators(text, length, limit);
}

uint64_t DocumentCensus::countXml(const char* text, size_t length, uint64_t limit) {
  using document_census_detail::after;
  using document_census_detail::startsWith;
  uint64_t count = 0;
  size_t i = 0;
  while (i < length && count <= limit) {
    if (text[i] != '<') {
      // A run of text, up to the next markup.
      ++count;
      const void* next = std::memchr(text + i, '<', length - i);
      i = next != nullptr ? static_cast<size_t>(static_cast<const char*>(next) - text) : length;
    } else if (startsWith(text, length, i, "<!--")) {
      ++count;
      i = after(text, length, i + 4, "-->");
    } else if (startsWith(text, length, i, "<![CDATA[")) {
      ++count;
      i = after(text, length, i + 9, "]]>");
    } else if (startsWith(text, length, i, "<?")) {
      ++count;
      i = after(text, length, i + 2, "?>");
    } else if (startsWith(text, length, i, "</")) {
      i = after(text, length, i + 2, ">");
    } else if (startsWith(text, length, i, "<!")) {
      // A document type or other declaration ends at its first '>'.
      ++count;
      i = after(text, length, i + 2, ">");
    } else {
      ++count;
      i = document_census_detail::scanStartTag(text, length, i + 1, &count);
    }
  }
  return count;
}

namespace document_census_detail {

// Draws the text's document bytes and then the values `count` finds in it,
// both weighed by the document being read, inside the current load or one
// of its own for `file`.
bool admitText(const char* text, size_t length, const std::string& file,
               uint64_t (*count)(const char*, size_t, uint64_t)) {
  std::optional<LoadAllowance::Scope> scope;
  if (!LoadAllowance::active()) scope.emplace(file.empty() ? std::string("document") : file);
  if (!LoadAllowance::drawDocument(text, length, file)) return false;
  return DocumentCensus::admit(count(text, length, DocumentCensus::valuesLeft()), file);
}

uint64_t countJsonText(const char* text, size_t length, uint64_t limit) {
  return DocumentCensus::countJson(text, length, limit);
}

}  // namespace document_census_detail

bool DocumentCensus::admitJson(const char* text, size_t length, const std::string& file) {
  if (LoadAllowance::refused()) return false;
  return document_census_detail::admitText(text, length, file, &document_census_detail::countJsonText);
}

bool DocumentCensus::admitXml(const char* text, size_t length, const std::string& file) {
  if (LoadAllowance::refused()) return false;
  return document_census_detail::admitText(text, length, file, &DocumentCensus::countXml);
}

uint64_t DocumentCensus::valuesLeft() {
  const uint64_t weight = LoadAllowance::valueWeight(LoadAllowance::reading());
  const uint64_t left = LoadAllowance::remaining(LoadAllowance::Kind::VALUES);
  // The most values that weigh no more than what is left.
  return left / weight * LoadAllowance::kFullWeight + left % weight * LoadAllowance::kFullWeight / weight;
}

bool DocumentCensus::admit(uint64_t values, const std::string& file) {
  constexpr LoadAllowance::Kind kValues = LoadAllowance::Kind::VALUES;
  const uint64_t weighed =
      LoadAllowance::weighed(values, LoadAllowance::valueWeight(LoadAllowance::reading()));
  if (!LoadAllowance::active()) {
    // A document read on its own is a load of its own.
    const LoadAllowance::Scope scope(file.empty() ? std::string("document") : file);
    return LoadAllowance::draw(kValues, weighed);
  }
  return file.empty() ? LoadAllowance::draw(kValues, weighed) : LoadAllowance::draw(kValues, weighed, file);
}

DocumentCensus::XmlRead DocumentCensus::parseXml(tinyxml2::XMLDocument& document, const char* text, size_t length,
                                                 const std::string& file) {
  if (!admitXml(text, length, file)) return XmlRead::REFUSED;
  const tinyxml2::XMLError parsed = document.Parse(text, length);
  if (parsed == tinyxml2::XML_SUCCESS) return XmlRead::PARSED;
  if (parsed != tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED) return XmlRead::MALFORMED;
  LoadAllowance::refuseFor(file.empty() ? std::string("an XML document") : file,
                           "nests deeper than the budget of " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH) +
                               " levels (all the XML parser reads)");
  return XmlRead::REFUSED;
}

}  // namespace kite
