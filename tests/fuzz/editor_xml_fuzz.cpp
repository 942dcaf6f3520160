// The editor's XML through a reader: the first byte picks the reader
// (widget, button, image view, loading bar, slider, check box, sprite,
// particle, user camera, sound, nested file, panel, scroll view, list view,
// page view); the rest is parsed, the root
// element converted into the reader's table, which must verify, and applied.
#include <tinyxml2.h>

#include <cstdlib>

#include "WidgetReaderFuzzSupport.h"
#include "editor-support/FlatBuffersSerialize.h"
#include "editor-support/KsbVerifier.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-editor-xml");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const widget_reader_fuzz::NodeChoice choice = widget_reader_fuzz::chooseNodeReader(data[0]);
  tinyxml2::XMLDocument document;
  if (document.Parse(reinterpret_cast<const char*>(data + 1), size - 1) != tinyxml2::XML_SUCCESS) return 0;
  const tinyxml2::XMLElement* element = document.RootElement();
  if (element == nullptr) return 0;

  flatbuffers::FlatBufferBuilder builder;
  editor::FlatBuffersSerialize* serializer = editor::FlatBuffersSerialize::getInstance();
  serializer->clearSpriteSheetNames();
  builder.Finish(choice.reader->createOptionsWithFlatBuffers(element, &builder));
  serializer->clearSpriteSheetNames();

  // What the conversion writes always verifies as the reader's table.
  flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
  const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
  if (!editor::KsbVerifier::getOptionsVerify(choice.className)(verifier, table)) abort();
  widget_reader_fuzz::buildNode(choice, table);
  widget_reader_fuzz::endInput();
  return 0;
}
