// The older binary export through a widget reader: the first byte picks the
// reader (widget, button, image view, loading bar, slider, check box, panel,
// scroll view, list view, page view); the rest is read as a container,
// and each child of its root as one widget's options node.
#include "WidgetReaderFuzzSupport.h"
#include "editor-support/KiteLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-ui-binary");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const widget_reader_fuzz::Choice choice = widget_reader_fuzz::choose(data[0]);
  editor::KiteLoader loader;
  if (!loader.readBinaryBuffer(reinterpret_cast<const char*>(data + 1), size - 1)) return 0;
  editor::KiteBinaryNode* root = loader.getRootNode();
  editor::KiteBinaryNode* children = root->getChildArray(&loader);
  const int count = root->getChildNum(&loader);
  for (int i = 0; i < count && children != nullptr; ++i) {
    if (kite::ui::Widget* widget = choice.create()) choice.reader->setPropsFromBinary(widget, &loader, &children[i]);
  }
  widget_reader_fuzz::endInput();
  return 0;
}
