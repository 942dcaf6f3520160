#pragma once
// A test-only reader, registered under "ReaderProbeReader" from an archive of
// its own. Everything the row file needs is inline here, so the object file
// holding the static registration is linked only if the archive is linked
// whole.
#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

namespace reader_probe {

class ReaderProbe : public kite::Ref, public editor::NodeReaderProtocol {
 public:
  static ReaderProbe* getInstance() { return editor::readerInstance<ReaderProbe>(); }
  static kite::Ref* createInstance() { return getInstance(); }

  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(const tinyxml2::XMLElement*,
                                                                       flatbuffers::FlatBufferBuilder*) override {
    return flatbuffers::Offset<flatbuffers::Table>();
  }
  void setPropsWithFlatBuffers(kite::Node*, const flatbuffers::Table*) override {}
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table*) override { return nullptr; }
};

}  // namespace reader_probe
