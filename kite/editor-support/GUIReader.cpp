#include "editor-support/GUIReader.h"

#include <new>

namespace editor {

GUIReader* GUIReader::getInstance() {
  static GUIReader* instance = nullptr;
  if (instance == nullptr) instance = new (std::nothrow) GUIReader();
  return instance;
}

}  // namespace editor
