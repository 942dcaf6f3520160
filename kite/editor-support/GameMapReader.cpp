#include "editor-support/GameMapReader.h"

#include <tinyxml2.h>

#include <cstdint>
#include <optional>

#include "2d/Label.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXTiledMap.h"
#include "base/LoadAllowance.h"
#include "base/ObjectFactory.h"
#include "editor-support/KsbAccess.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/ResourceDataXml.h"
#include "platform/FileUtils.h"

namespace editor {

namespace game_map_reader_detail {

const kite::ObjectFactory::TInfo gameMapReaderTypeInfo("GameMapReader", &GameMapReader::createInstance);
const KsbVerifier::Registration gameMapOptionsVerify("GameMap", &KsbVerifier::verifyOptions<flatbuffers::GameMapOptions>);

// The smallest first id of the map's tile sets, or none without any.
std::optional<int64_t> smallestFirstGid(const kite::Vector<kite::TMXTilesetInfo*>& tilesets) {
  std::optional<int64_t> smallest;
  for (const kite::TMXTilesetInfo* tileset : tilesets) {
    if (tileset != nullptr && (!smallest || tileset->firstGid < *smallest)) smallest = tileset->firstGid;
  }
  return smallest;
}

// Whether some tile set's first id is at most one of the layer's tiles
// (empty tiles skipped, flip bits cleared): the smallest first id against
// the largest tile, one pass over the cells. A layer without tile data has
// no such tile.
bool layerUsesTileSets(const kite::TMXLayerInfo* layer, std::optional<int64_t> smallestFirst) {
  const ssize_t cellCount = layer->getCellCount();
  if (!smallestFirst || layer->tiles == nullptr || cellCount <= 0) return false;
  for (ssize_t cell = 0; cell < cellCount; ++cell) {
    const uint32_t gid = layer->tiles[cell];
    if (gid != 0 && *smallestFirst <= static_cast<int64_t>(gid & kite::TMXTileFlags::FLIPPED_MASK)) return true;
  }
  return false;
}

// True when every visible layer passes; otherwise `failedLayer` names the
// first that does not ("" for a map without layers).
bool checkLayers(kite::TMXMapInfo* mapInfo, std::string* failedLayer) {
  failedLayer->clear();
  if (mapInfo->getLayers().empty()) return false;
  const std::optional<int64_t> smallestFirst = smallestFirstGid(mapInfo->getTilesets());
  for (const kite::TMXLayerInfo* layer : mapInfo->getLayers()) {
    if (!layer->visible) continue;
    if (!layerUsesTileSets(layer, smallestFirst)) {
      *failedLayer = layer->name;
      return false;
    }
  }
  return true;
}

}  // namespace game_map_reader_detail

GameMapReader* GameMapReader::getInstance() { return readerInstance<GameMapReader>(); }

kite::Ref* GameMapReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> GameMapReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) {
  const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(objectData, builder);

  ResourceDataXml map;
  const tinyxml2::XMLElement* child = objectData != nullptr ? objectData->FirstChildElement() : nullptr;
  for (; child != nullptr; child = child->NextSiblingElement()) {
    // A later "FileData" wins; the map is always a file, so "Type" is not read.
    if (std::string(child->Name()) == "FileData") map.read(child, [](const std::string&) { return 0; });
  }

  const auto fileData = map.write(*builder);
  const auto options = flatbuffers::CreateGameMapOptions(
      *builder, flatbuffers::Offset<flatbuffers::WidgetOptions>(nodeOptions.o), fileData);
  return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void GameMapReader::setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* gameMapOptions) {
  NodeReader::setCommonPropsWithFlatBuffers(node, gameMapOptions);
}

kite::Node* GameMapReader::createNodeWithFlatBuffers(const flatbuffers::Table* gameMapOptions) {
  using namespace game_map_reader_detail;
  const auto* options = ksb::as<flatbuffers::GameMapOptions>(gameMapOptions);
  const flatbuffers::ResourceData* fileData = options != nullptr ? options->fileData() : nullptr;
  if (fileData != nullptr && !ksb::drawCopiedTexts({fileData->path()})) return nullptr;
  const std::string path = fileData != nullptr ? ksb::str(fileData->path()) : std::string();
  const int resourceType = fileData != nullptr ? fileData->resourceType() : 0;

  if (resourceType != 0 || !kite::FileUtils::getInstance()->isFileExist(path)) {
    kite::Node* node = kite::Node::create();
    if (node != nullptr) setPropsWithFlatBuffers(node, gameMapOptions);
    return node;
  }

  // A file that does not parse fails the check with no layer named.
  std::string failedLayer;
  kite::TMXMapInfo* mapInfo = kite::TMXMapInfo::create(path);
  // A map past what its load may hold refuses the load: no error node.
  if (kite::LoadAllowance::refused()) return nullptr;
  if (mapInfo == nullptr || !checkLayers(mapInfo, &failedLayer)) {
    kite::Node* node = kite::Node::create();
    if (node == nullptr) return nullptr;
    setPropsWithFlatBuffers(node, gameMapOptions);
    node->setScale(1.0f);
    if (kite::Label* label = kite::Label::create()) {
      label->setString("Some error of gid are in TMX Layer '" + failedLayer + "'");
      node->addChild(label);
    }
    return node;
  }

  // Built from the map as checked: read again, its cells would count twice
  // against the load.
  kite::TMXTiledMap* map = kite::TMXTiledMap::createWithMapInfo(mapInfo);
  if (map != nullptr) setPropsWithFlatBuffers(map, gameMapOptions);
  return map;
}

}  // namespace editor
