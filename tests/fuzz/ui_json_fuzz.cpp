// A whole older UI file in its JSON form: sheets, design size, the widget
// tree (whose class names pick the readers) and the action list, read as
// the file of a folder holding the fuzz images.
#include <rapidjson/document.h>

#include "WidgetReaderFuzzSupport.h"
#include "editor-support/WidgetPropertiesReader0300.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-ui-json");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rapidjson::Document document;
  document.Parse(reinterpret_cast<const char*>(data), size);
  if (document.HasParseError()) return 0;
  editor::WidgetPropertiesReader0300 reader;
  reader.createWidget(document, (fuzz_support::scratchDir() + "/").c_str(), "fuzz.json");
  widget_reader_fuzz::endInput();
  return 0;
}
