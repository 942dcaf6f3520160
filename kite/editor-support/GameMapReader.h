#pragma once
// editor::GameMapReader: the reader of tile maps (class "GameMap"). Before
// it builds the map it checks that every visible layer uses a tile of the
// map's tile sets; a map that fails shows an error label in a plain node
// instead. The node part goes through editor::NodeReader.
#include <flatbuffers/flatbuffers.h>

#include <string>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

namespace editor {

class GameMapReader : public kite::Ref, public NodeReaderProtocol {
 public:
  static GameMapReader* getInstance();
  // The object factory's creator, registered as "GameMapReader".
  static kite::Ref* createInstance();

  ~GameMapReader() override = default;

  // A flatbuffers::GameMapOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies the node part only.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* gameMapOptions) override;
  // The tile map; a plain node for a missing file or a resource type other
  // than 0; the error node when the layer check fails (a file that does not
  // parse fails it too); null when the map cannot be built or its load is
  // refused. The map is read once. Autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* gameMapOptions) override;

 protected:
  GameMapReader() = default;

  friend GameMapReader* readerInstance<GameMapReader>();
};

}  // namespace editor
