#include "2d/TMXTiledMap.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

#include "2d/Sprite.h"
#include "2d/TMXLayer.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace {

bool holdsTiles(const TMXLayerInfo* layer) {
  if (layer->tiles == nullptr) return false;
  const ssize_t cells = layer->getCellCount();
  for (ssize_t cell = 0; cell < cells; ++cell) {
    if (layer->tiles[cell] != 0) return true;
  }
  return false;
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
  auto* map = new (std::nothrow) TMXTiledMap();
  if (map != nullptr && map->initWithTMXFile(tmxFile)) {
    map->autorelease();
    return map;
  }
  delete map;
  return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
  auto* map = new (std::nothrow) TMXTiledMap();
  if (map != nullptr && map->initWithXML(tmxString, resourcePath)) {
    map->autorelease();
    return map;
  }
  delete map;
  return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithMapInfo(TMXMapInfo* mapInfo) {
  if (mapInfo == nullptr) return nullptr;
  auto* map = new (std::nothrow) TMXTiledMap();
  if (map == nullptr) return nullptr;
  map->setContentSize(Size::ZERO);
  const std::string& file = mapInfo->getTMXFileName();
  if (!map->buildInOneLoad(file.empty() ? "map text" : file, [mapInfo] { return mapInfo; })) {
    delete map;
    return nullptr;
  }
  map->autorelease();
  return map;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
  setContentSize(Size::ZERO);
  return buildInOneLoad(FileUtils::getInstance()->fullPathForFilename(tmxFile),
                        [&tmxFile] { return TMXMapInfo::create(tmxFile); });
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
  setContentSize(Size::ZERO);
  return buildInOneLoad("map text",
                        [&tmxString, &resourcePath] { return TMXMapInfo::createWithXML(tmxString, resourcePath); });
}

bool TMXTiledMap::buildInOneLoad(const std::string& file, const std::function<TMXMapInfo*()>& read) {
  // A map read on its own is a load of its own: the layers and their
  // tilesets' pictures, which the file sizes, are built before it closes,
  // so a map past a budget is refused whole rather than made with layers
  // missing. Inside a load the enclosing one decides.
  std::optional<LoadAllowance::Scope> scope;
  if (!LoadAllowance::active()) scope.emplace(file);
  TMXMapInfo* mapInfo = read();
  if (mapInfo == nullptr) return false;
  buildWithMapInfo(mapInfo);
  if (!scope) return true;
  if (scope->prepareNodes()) return true;
  // Nothing of a refused load is kept: the layers go with the map.
  removeAllChildren();
  return false;
}

void TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo) {
  _mapSize = mapInfo->getMapSize();
  _tileSize = mapInfo->getTileSize();
  _mapOrientation = mapInfo->getOrientation();
  _areaHeight = mapInfo->getAreaHeight();
  _objectGroups = mapInfo->getObjectGroups();
  _properties = mapInfo->getProperties();
  _tileProperties = mapInfo->getTileProperties();

  // Invisible layers take no index; visible ones keep theirs even when they
  // make no node. Image layers lie among the tile layers as in the file.
  int index = 0;
  const Vector<TMXImageLayerInfo*>& images = mapInfo->getImageLayers();
  ssize_t nextImage = 0;
  const auto addImagesBefore = [&](size_t tileLayers) {
    for (; nextImage < images.size() && images.at(nextImage)->tileLayersBefore <= tileLayers; ++nextImage) {
      if (LoadAllowance::refused()) return;
      const TMXImageLayerInfo* image = images.at(nextImage);
      if (!image->visible) continue;
      if (Sprite* sprite = imageLayer(image)) {
        addChild(sprite, index, index);
      } else if (!image->sourceImage.empty()) {
        refuseUndrawn(mapInfo, "image layer \"" + image->name + "\" whose picture " + image->sourceImage);
        return;
      }
      ++index;
    }
  };
  const Vector<TMXLayerInfo*>& layers = mapInfo->getLayers();
  for (ssize_t tileLayer = 0; tileLayer < layers.size(); ++tileLayer) {
    addImagesBefore(size_t(tileLayer));
    if (LoadAllowance::refused()) break;
    TMXLayerInfo* layerInfo = layers.at(tileLayer);
    if (!layerInfo->visible) continue;
    if (TMXLayer* layer = parseLayer(layerInfo, mapInfo)) {
      if (LoadAllowance::refused()) break;
      if (!layer->getUndrawnPicture().empty()) {
        refuseUndrawn(mapInfo, "layer \"" + layerInfo->name + "\" whose tiles' picture " + layer->getUndrawnPicture());
        break;
      }
      addChild(layer, index, index);
      const Size& layerSize = layer->getContentSize();
      setContentSize(
          Size(std::max(_contentSize.width, layerSize.width), std::max(_contentSize.height, layerSize.height)));
    } else if (const TMXTilesetInfo* tileset = mapInfo->tilesetForLayer(layerInfo)) {
      refuseUndrawn(mapInfo, "layer \"" + layerInfo->name + "\" whose tileset's picture " +
                                 (tileset->isCollection() ? "of tileset \"" + tileset->name + "\"" : tileset->sourceImage));
      break;
    } else if (holdsTiles(layerInfo)) {
      // Its tiles name no tileset the map holds: drawn empty, the layer
      // would vanish without a word. A tileset file that held nothing to
      // read is the likely cause, and is named instead.
      const auto& unusable = mapInfo->getUnusableTilesetFiles();
      if (unusable.empty()) {
        refuseUndrawn(mapInfo, "layer \"" + layerInfo->name + "\" whose tiles no tileset of the map serves, so it");
      } else {
        LoadAllowance::refuseFor(unusable.front().path, unusable.front().held + ", so layer \"" + layerInfo->name +
                                                            "\", whose tiles no other tileset serves, does not load");
      }
      break;
    }
    ++index;
  }
  addImagesBefore(size_t(layers.size()));
  if (LoadAllowance::refused()) return;
  namePastTheirTileset(mapInfo);
  // No layer needed them: the map draws as it is, its tilesets from them left out.
  for (const TMXMapInfo::UnusableFile& file : mapInfo->getUnusableTilesetFiles()) {
    log("TMXTiledMap: %s %s, so its tileset is left out of %s, which draws no tile of it", file.path.c_str(),
        file.held.c_str(), mapInfo->getTMXFileName().empty() ? "the map text" : mapInfo->getTMXFileName().c_str());
  }
}

void TMXTiledMap::namePastTheirTileset(const TMXMapInfo* mapInfo) const {
  size_t cells = 0;
  const TMXLayer* first = nullptr;
  for (const Node* child : _children) {
    const auto* layer = dynamic_cast<const TMXLayer*>(child);
    if (layer == nullptr || layer->getCellsPastTheirTileset() == 0) continue;
    if (first == nullptr) first = layer;
    cells += layer->getCellsPastTheirTileset();
  }
  if (first == nullptr) return;
  const std::string& file = mapInfo->getTMXFileName();
  const std::string more = cells > 1 ? " and " + std::to_string(cells - 1) + " more" : "";
  log("TMXTiledMap: %s leaves %zu %s empty whose GID lies past the last tile of its tileset: GID %u of layer "
      "\"%s\"%s",
      file.empty() ? "map text" : file.c_str(), cells, cells == 1 ? "cell" : "cells",
      first->getFirstGIDPastItsTileset(), first->getLayerName().c_str(), more.c_str());
}

void TMXTiledMap::refuseUndrawn(const TMXMapInfo* mapInfo, const std::string& what) {
  // A refusal of the load itself has named its cause already.
  if (LoadAllowance::refused()) return;
  const std::string& file = mapInfo->getTMXFileName();
  LoadAllowance::refuseFor(file.empty() ? "map text" : file, "holds " + what + " does not load");
}

Sprite* TMXTiledMap::imageLayer(const TMXImageLayerInfo* image) const {
  if (image->sourceImage.empty()) return nullptr;
  // Decoded through the texture cache, its pixels drawn from the load.
  Texture2D* texture =
      Director::getInstance()->getTextureCache()->addImage(image->sourceImage, image->keyColour);
  Sprite* sprite = texture != nullptr ? Sprite::createWithTexture(texture) : nullptr;
  if (sprite == nullptr) return nullptr;
  const float scale = Director::getInstance()->getContentScaleFactor();
  // The file places the picture's top-left corner from the map's, y down.
  sprite->setAnchorPoint(Vec2(0.0f, 1.0f));
  sprite->setPosition(Vec2(image->offset.x, _areaHeight - image->offset.y) / scale);
  sprite->setOpacity(image->opacity);
  sprite->setName(image->name);
  return sprite;
}

TMXLayer* TMXTiledMap::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
  TMXTilesetInfo* tileset = mapInfo->tilesetForLayer(layerInfo);
  if (tileset == nullptr) return nullptr;
  TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
  if (layer == nullptr) return nullptr;
  layerInfo->ownTiles = false;
  layer->setupTiles();
  return layer;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
  for (Node* child : _children) {
    auto* layer = dynamic_cast<TMXLayer*>(child);
    if (layer != nullptr && layer->getLayerName() == layerName) return layer;
  }
  return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
  for (TMXObjectGroup* group : _objectGroups) {
    if (group->getGroupName() == groupName) return group;
  }
  return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
  const auto found = _properties.find(propertyName);
  return found != _properties.end() ? found->second : Value();
}

std::string TMXTiledMap::getDescription() const {
  char text[96];
  std::snprintf(text, sizeof text, "<TMXTiledMap | Tag = %d, Layers = %d", _tag, static_cast<int>(_children.size()));
  return text;
}

}  // namespace kite
