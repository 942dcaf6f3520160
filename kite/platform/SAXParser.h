#pragma once
// Event-style reading of XML: the document is parsed whole, then walked in
// document order, reporting each element start (with its attributes), each
// element end and each text node to a delegator.
#include <cstddef>
#include <string>

namespace kite {

class SAXDelegator {
 public:
  virtual ~SAXDelegator() = default;

  // ctx: the reporting SAXParser. atts: name, value, name, value, ...,
  // closed by a null pointer (only the null pointer when there are none).
  // Every pointer is valid during the call only.
  virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
  virtual void endElement(void* ctx, const char* name) = 0;
  // s is not zero-terminated at len; text keeps its white space as written,
  // with entities replaced.
  virtual void textHandler(void* ctx, const char* s, size_t len) = 0;
};

class SAXParser {
 public:
  SAXParser() = default;

  // The encoding is not used: documents are read as UTF-8.
  bool init(const char* encoding);
  void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }
  SAXDelegator* getDelegator() const { return _delegator; }

  // False, with no event sent, when the bytes are not a well-formed document,
  // hold more than the load has left of its values, or no delegator is set.
  bool parse(const char* xmlData, size_t dataLength);
  // False, with no event sent, when the file cannot be read, holds no bytes
  // or holds no well-formed document: each, but a missing file, with one
  // line naming the file, which inside a load refuses the load.
  bool parse(const std::string& filename);
  // As above, but a file that holds no bytes or no well-formed document is
  // not refused: what it held is told in `unusable` ("holds no bytes"), for
  // a caller that names it once it knows whether the document was needed.
  bool parse(const std::string& filename, std::string* unusable);

 private:
  // `name` names the document in log lines; empty for the file being loaded.
  // A malformed file is refused, or told in `unusable` when that is given.
  bool parseDocument(const char* xmlData, size_t dataLength, const std::string& name,
                     std::string* unusable = nullptr);

  SAXDelegator* _delegator = nullptr;  // not owned
};

}  // namespace kite
