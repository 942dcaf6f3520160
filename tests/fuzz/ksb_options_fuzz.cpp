// A reader's .ksb options table: the first byte picks the reader (widget,
// button, image view, loading bar, slider, check box, sprite, particle, user
// camera, sound, nested file, panel, scroll view, list view, page view); the
// rest is verified as that reader's table
// and, when it verifies, applied to a new node.
#include <vector>

#include "WidgetReaderFuzzSupport.h"
#include "editor-support/KsbVerifier.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-ksb-options");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const widget_reader_fuzz::NodeChoice choice = widget_reader_fuzz::chooseNodeReader(data[0]);
  // Aligned like a file read into memory.
  const std::vector<uint8_t> bytes(data + 1, data + size);
  if (bytes.size() < sizeof(flatbuffers::uoffset_t)) return 0;
  const editor::KsbVerifier::OptionsVerify verify = editor::KsbVerifier::getOptionsVerify(choice.className);
  if (verify == nullptr) abort();
  flatbuffers::Verifier verifier(bytes.data(), bytes.size());
  const flatbuffers::uoffset_t root = verifier.VerifyOffset(0);
  if (root == 0) return 0;
  const auto* table = reinterpret_cast<const flatbuffers::Table*>(bytes.data() + root);
  if (!verify(verifier, table)) return 0;
  widget_reader_fuzz::buildNode(choice, table);
  widget_reader_fuzz::endInput();
  return 0;
}
