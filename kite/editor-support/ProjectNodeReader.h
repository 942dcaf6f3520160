#pragma once
// editor::ProjectNodeReader: the reader of "ProjectNode" entries, a node
// that is another .ksb file nested with its own timeline. It converts the
// editor's element and applies the node part; the loader does the nesting
// (it is not registered by name).
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class ProjectNodeReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static ProjectNodeReader* getInstance();

  ~ProjectNodeReader() override = default;

  // A flatbuffers::ProjectNodeOptions table from the element: the nested
  // file's editor path with ".ksb" in place of its extension, and the inner
  // action speed (1 when absent).
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies the node part (field 0) with the node reader.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* projectNodeOptions) override;
  // Null: the loader builds the node from the nested file.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* projectNodeOptions) override;

 protected:
  ProjectNodeReader() = default;
};

}  // namespace editor
