/*
 * Records the SAX events of one parse while passing each on to a live target as it arrives, so
 * that a later replay can send the same sequence to another delegator without reading the file
 * again. The recording acts as the parser's delegator and stores the element names, attribute
 * pairs and text of each event. record must come before replay, and each record replaces what an
 * earlier one kept.
 */
#include "2d/TMXTilesetRecording.h"

namespace kite {

bool TMXTilesetRecording::record(const std::string& fullPath, SAXDelegator* target, std::string* unusable) {
  _events.clear();
  _elements = 0;
  SAXParser parser;
  if (!parser.init("UTF-8")) return false;
  parser.setDelegator(this);
  // The target is set only for the parse, so that each event is passed on as it is recorded; it is
  // cleared afterwards, so events sent to this object later are recorded but go nowhere.
  _target = target;
  const bool parsed = parser.parse(fullPath, unusable);
  _target = nullptr;
  return parsed;
}

void TMXTilesetRecording::replay(SAXDelegator* target) const {
  std::vector<const char*> attributes;
  for (const Event& event : _events) {
    switch (event.type) {
      case EventType::START:
        attributes.clear();
        for (const std::string& text : event.attributes) attributes.push_back(text.c_str());
        // The attribute list ends in a null, as the parser's own does. The pointers point into the
        // stored strings, which replay, being const, leaves unchanged.
        attributes.push_back(nullptr);
        target->startElement(nullptr, event.text.c_str(), attributes.data());
        break;
      case EventType::END:
        target->endElement(nullptr, event.text.c_str());
        break;
      case EventType::TEXT:
        target->textHandler(nullptr, event.text.data(), event.text.size());
        break;
    }
  }
}

void TMXTilesetRecording::startElement(void* ctx, const char* name, const char** atts) {
  Event event{EventType::START, name, {}};
  // Stops at a name with no value after it, so such a name is not kept.
  for (const char** at = atts; at != nullptr && at[0] != nullptr && at[1] != nullptr; at += 2) {
    event.attributes.emplace_back(at[0]);
    event.attributes.emplace_back(at[1]);
  }
  _events.push_back(std::move(event));
  // Counts start events only, so elementCount matches the elements one replay opens.
  ++_elements;
  if (_target != nullptr) _target->startElement(ctx, name, atts);
}

void TMXTilesetRecording::endElement(void* ctx, const char* name) {
  _events.push_back(Event{EventType::END, name, {}});
  if (_target != nullptr) _target->endElement(ctx, name);
}

void TMXTilesetRecording::textHandler(void* ctx, const char* s, size_t len) {
  _events.push_back(Event{EventType::TEXT, std::string(s, len), {}});
  if (_target != nullptr) _target->textHandler(ctx, s, len);
}

}  // namespace kite
