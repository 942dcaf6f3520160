// A whole older UI file in its binary container: sheets, design size, the
// widget tree (whose class names pick the readers) and the action list.
#include "WidgetReaderFuzzSupport.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/WidgetPropertiesReader0300.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-ui-binary");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  editor::KiteLoader loader;
  if (!loader.readBinaryBuffer(reinterpret_cast<const char*>(data), size)) return 0;
  editor::WidgetPropertiesReader0300 reader;
  reader.createWidgetFromBinary(&loader, loader.getRootNode(), "fuzz.bin");
  widget_reader_fuzz::endInput();
  return 0;
}
