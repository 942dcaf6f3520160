#pragma once
// A test-only reader, registered under "ReaderProbeReader" from an archive of
// its own. Everything the row file needs is inline here, so the object file
// holding the static registration is linked only if the archive is linked
// whole.
#include "EmptyNodeReader.h"
#include "editor-support/ReaderSingleton.h"

namespace reader_probe {

class ReaderProbe : public EmptyNodeReader {
 public:
  static ReaderProbe* getInstance() { return editor::readerInstance<ReaderProbe>(); }
  static kite::Ref* createInstance() { return getInstance(); }
};

}  // namespace reader_probe
