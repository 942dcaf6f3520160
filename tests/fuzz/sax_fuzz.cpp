// XML read through the SAX front end: tile maps and level files.
// A parse either fails before any event or reports a balanced walk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/SAXParser.h"

namespace sax_fuzz {

class CheckingDelegator : public kite::SAXDelegator {
 public:
  void startElement(void*, const char* name, const char** atts) override {
    ++events;
    size_t count = 0;
    while (atts[count]) ++count;
    if (count % 2 != 0) abort();  // names and values come in pairs
    open.push_back(name);
  }
  void endElement(void*, const char* name) override {
    ++events;
    if (open.empty() || open.back() != name) abort();
    open.pop_back();
  }
  void textHandler(void*, const char* s, size_t len) override {
    ++events;
    // Text may stand outside the root element: the parser accepts it there.
    if (std::strlen(s) != len) abort();
  }

  std::vector<std::string> open;
  size_t events = 0;
};

}  // namespace sax_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sax_fuzz::CheckingDelegator delegator;
  kite::SAXParser parser;
  parser.setDelegator(&delegator);
  const bool ok = parser.parse(reinterpret_cast<const char*>(data), size);
  if (!ok && delegator.events != 0) abort();  // nothing from a rejected document
  if (ok && !delegator.open.empty()) abort();
  return 0;
}
