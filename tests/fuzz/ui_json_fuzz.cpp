// The older JSON export through a widget reader: the first byte picks the
// reader (widget, button, image view, loading bar, slider, check box, panel,
// scroll view, list view, page view); the rest is parsed and, when it is
// an object, read as a new widget's options.
#include <rapidjson/document.h>

#include "WidgetReaderFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-ui-json");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const widget_reader_fuzz::Choice choice = widget_reader_fuzz::choose(data[0]);
  rapidjson::Document document;
  document.Parse(reinterpret_cast<const char*>(data + 1), size - 1);
  if (document.HasParseError() || !document.IsObject()) return 0;
  if (kite::ui::Widget* widget = choice.create()) choice.reader->setPropsFromJsonDictionary(widget, document);
  widget_reader_fuzz::endInput();
  return 0;
}
