#pragma once
// A node reader that converts nothing and makes no node: the base of the
// test-only readers, which only exercise creation and registration.
#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace reader_probe {

class EmptyNodeReader : public kite::Ref, public editor::NodeReaderProtocol {
 public:
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(const tinyxml2::XMLElement*,
                                                                       flatbuffers::FlatBufferBuilder*) override {
    return flatbuffers::Offset<flatbuffers::Table>();
  }
  void setPropsWithFlatBuffers(kite::Node*, const flatbuffers::Table*) override {}
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table*) override { return nullptr; }
};

}  // namespace reader_probe
