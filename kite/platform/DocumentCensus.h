#pragma once
// Counts what a JSON or XML document will build before a parser builds it,
// and draws that many VALUES from the load's allowance, so a document read
// whole is refused for the cost of one streaming pass instead of after its
// tree has taken the memory.
//
// JSON is counted with a SAX pass that keeps only the open containers: one
// value per scalar, array and object. Text that pass cannot read (some
// readers accept more than strict JSON) is counted again by a scan of its
// separators, which never counts fewer nodes than any of the engine's JSON
// parsers build from it: one for the root, one per '[' or '{', one per ','
// outside strings.
//
// XML is counted by a light scan: one per element, attribute and run of
// text, and one per comment, CDATA section, processing instruction or
// declaration (whose insides are skipped). It never counts fewer nodes than
// the XML parser builds.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace kite {

class DocumentCensus {
 public:
  // Follows the containers and keys of a JSON text as it is counted, for a
  // census of what the document means to its reader.
  class JsonShape {
   public:
    virtual ~JsonShape() = default;
    // An object or array opens. False stops the count.
    virtual bool open(bool isObject) = 0;
    // A key of the innermost open object.
    virtual void key(const char* text, size_t length) = 0;
    // The innermost open container closes.
    virtual void close() = 0;
  };

  // The values of `length` bytes of JSON text. The count stops once it is
  // past `limit` (it is then above `limit`) or when `shape` stops it.
  static uint64_t countJson(const char* text, size_t length, uint64_t limit, JsonShape* shape = nullptr);
  // The nodes of `length` bytes of XML text, stopping once past `limit`.
  static uint64_t countXml(const char* text, size_t length, uint64_t limit);

  // Draws the text's document bytes (once for bytes a file read already
  // drew: LoadAllowance::drawDocument), counts the text and draws its
  // values from the current load, opening one for `file` when none is
  // open. Both are weighed by the document being read
  // (LoadAllowance::Reading). False when that passes a budget (logged with
  // the file and the budget) or the load is already refused: build nothing
  // of the text. An empty `file` names the file being loaded.
  static bool admitJson(const char* text, size_t length, const std::string& file);
  static bool admitXml(const char* text, size_t length, const std::string& file);
  // The values of a count already made (at most one past valuesLeft()).
  static bool admit(uint64_t values, const std::string& file);
  // The most values of the document being read that the load has left.
  static uint64_t valuesLeft();

  // How an XML document was read.
  enum class XmlRead {
    PARSED,
    // Past a budget, or nested deeper than the parser reads: the load is
    // refused, with its one line.
    REFUSED,
    // Damaged text: callers read it as empty.
    MALFORMED,
  };
  // Every XML reader's way in: admits the text (admitXml), then parses it
  // into `document`. The parser reads no deeper than its own limit of
  // elements; a document past it cannot be read at all, so it refuses the
  // load with one line naming `file` instead of being taken as empty.
  static XmlRead parseXml(tinyxml2::XMLDocument& document, const char* text, size_t length, const std::string& file);
};

}  // namespace kite
