// JSON node files: the text goes to the scene loader as a whole file's
// content, built in a folder holding the fuzz image, frame, font and map;
// the particle seeds' property lists are found by name too.
#include <string>

#include "WidgetReaderFuzzSupport.h"
#include "editor-support/SceneLoader.h"
#include "platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  widget_reader_fuzz::initialise("kite-fuzz-json-node-tree");
  kite::FileUtils::getInstance()->addSearchPath(KITE_FUZZ_CORPUS_DIR "/particle");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kite::SceneLoader::getInstance()->loadNodeWithContent(text);
  widget_reader_fuzz::endInput();
  return 0;
}
