#pragma once
// The singleton every reader is: made on first use and kept for the
// program's life (its count stays 1). A failed allocation answers null and
// is not remembered, so the next call tries again. A reader writes
//
//   static ButtonReader* getInstance() { return readerInstance<ButtonReader>(); }
//   static kite::Ref* createInstance() { return getInstance(); }
//
// and registers createInstance under its class name with one static
// kite::ObjectFactory::TInfo in its source file.
#include <new>

namespace editor {

template <typename Reader>
Reader* readerInstance() {
  static Reader* instance = nullptr;
  if (instance == nullptr) instance = new (std::nothrow) Reader();
  return instance;
}

}  // namespace editor
