#pragma once
// kite::TMXTilesetRecording keeps the XML events of one external tileset
// file as they are first parsed, so that a map naming the file again gets
// the same events replayed instead of reading and parsing it once more.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/SAXParser.h"

namespace kite {

class TMXTilesetRecording : public SAXDelegator {
 public:
  // Parses the file, passing each event on to `target` as it is recorded;
  // false, with nothing recorded, when the file cannot be read or parsed.
  // A file that holds no bytes or no well-formed document is not refused:
  // what it held is told in `unusable`.
  bool record(const std::string& fullPath, SAXDelegator* target, std::string* unusable);
  // Sends the recorded events to `target` again, in document order.
  void replay(SAXDelegator* target) const;
  // How many elements one replay starts.
  size_t elementCount() const { return _elements; }

  // SAXDelegator: records, then passes on.
  void startElement(void* ctx, const char* name, const char** atts) override;
  void endElement(void* ctx, const char* name) override;
  void textHandler(void* ctx, const char* s, size_t len) override;

 private:
  enum class EventType { START, END, TEXT };
  struct Event {
    EventType type;
    // The element name, or the text.
    std::string text;
    // Names and values in turn.
    std::vector<std::string> attributes;
  };

  std::vector<Event> _events;
  size_t _elements = 0;
  // Set while recording.
  SAXDelegator* _target = nullptr;
};

}  // namespace kite
