#include "platform/SAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "base/Data.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/DocumentCensus.h"
#include "platform/FileUtils.h"

namespace kite {

// Turns the visitor walk of a parsed document into delegator calls.
class XmlSaxHander : public tinyxml2::XMLVisitor {
 public:
  explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}

  bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override {
    _attributes.clear();
    for (const tinyxml2::XMLAttribute* attr = firstAttribute; attr; attr = attr->Next()) {
      _attributes.push_back(attr->Name());
      _attributes.push_back(attr->Value());
    }
    _attributes.push_back(nullptr);
    _parser->getDelegator()->startElement(_parser, element.Value(), _attributes.data());
    return true;
  }

  bool VisitExit(const tinyxml2::XMLElement& element) override {
    _parser->getDelegator()->endElement(_parser, element.Value());
    return true;
  }

  bool Visit(const tinyxml2::XMLText& text) override {
    const char* value = text.Value();
    _parser->getDelegator()->textHandler(_parser, value, std::strlen(value));
    return true;
  }

 private:
  SAXParser* _parser;
  // Reused between elements; only valid during one startElement call.
  std::vector<const char*> _attributes;
};

bool SAXParser::init(const char* /*encoding*/) { return true; }

bool SAXParser::parse(const char* xmlData, size_t dataLength) { return parseDocument(xmlData, dataLength, ""); }

bool SAXParser::parseDocument(const char* xmlData, size_t dataLength, const std::string& name,
                              std::string* unusable) {
  if (!_delegator) {
    log("SAXParser: no delegator set");
    return false;
  }
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  // The whole document is checked before any event goes out, so a truncated
  // or broken file is rejected rather than half-read. The parser reads no
  // deeper than its own limit, so the walk below recurses no deeper.
  const DocumentCensus::XmlRead read = DocumentCensus::parseXml(document, xmlData, dataLength, name);
  if (read == DocumentCensus::XmlRead::MALFORMED) {
    if (name.empty()) {
      log("SAXParser: XML text: malformed XML: %s", document.ErrorStr());
    } else {
      // A file: one line naming it and what it held, which inside a load
      // refuses the load.
      const std::string held =
          "holds " + std::to_string(dataLength) + " bytes that are not well-formed XML (" + document.ErrorStr() + ")";
      if (unusable != nullptr) {
        *unusable = held;
      } else {
        LoadAllowance::refuseFor(name, held);
      }
    }
  }
  if (read != DocumentCensus::XmlRead::PARSED) return false;
  XmlSaxHander handler(this);
  return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename) { return parse(filename, nullptr); }

bool SAXParser::parse(const std::string& filename, std::string* unusable) {
  bool heldNoBytes = false;
  Data data = FileUtils::getInstance()->getBoundedDataFromFile(filename, FileUtils::kMaxStructuredFileSize,
                                                               FileUtils::Holding::PARSED, &heldNoBytes);
  // The read named every other file it did not read, but a missing one.
  if (heldNoBytes) {
    if (unusable == nullptr) return LoadAllowance::refuseFor(filename, "holds no bytes");
    *unusable = "holds no bytes";
    return false;
  }
  if (data.isNull()) return false;
  return parseDocument(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), filename,
                       unusable);
}

}  // namespace kite
