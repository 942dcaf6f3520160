#pragma once
// editor::SingleNodeReader: the reader of class "SingleNode", a plain node
// whose flatbuffers::SingleNodeOptions table wraps the common options.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

namespace editor {

class SingleNodeReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, or null when it cannot be allocated.
  static SingleNodeReader* getInstance();
  // The object factory's creator, registered as "SingleNodeReader".
  static kite::Ref* createInstance();

  ~SingleNodeReader() override = default;

  // The node reader's table for the element, wrapped as field 0.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // The node reader's apply with the wrapped common options.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) override;
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) override;

 protected:
  SingleNodeReader() = default;

  friend SingleNodeReader* readerInstance<SingleNodeReader>();
};

}  // namespace editor
