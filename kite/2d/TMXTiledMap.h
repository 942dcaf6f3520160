#pragma once
// kite::TMXTiledMap shows a TMX tile map: one TMXLayer child per visible
// tile layer and one Sprite child, named as the layer, per visible image
// layer (local z order and tag = the layer's index among the visible layers
// of the file, tile and image layers alike), plus the map's sizes, object
// groups and properties.
#include <functional>
#include <string>

#include "2d/TMXMapInfo.h"
#include "base/Node.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Geometry.h"

namespace kite {

class Sprite;
class TMXLayer;

class TMXTiledMap : public Node {
 public:
  // The autoreleased map, or null when the file cannot be read as TMX.
  // Outside any load the map is one load with its layers and tilesets:
  // past a budget it is refused whole (null, one line), and so is a map a
  // visible layer of which would be missing, its picture not loading.
  static TMXTiledMap* create(const std::string& tmxFile);
  // The same from TMX text, its tilesets and images looked up under the
  // resource path.
  static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
  // The same from a map already read, so that a caller that has looked
  // into the map does not read it a second time. Null for a null map.
  static TMXTiledMap* createWithMapInfo(TMXMapInfo* mapInfo);

  bool initWithTMXFile(const std::string& tmxFile);
  bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
  // Takes sizes, object groups and properties and makes the layers.
  void buildWithMapInfo(TMXMapInfo* mapInfo);
  // A layer of the tileset that serves its first non-empty cell, or null.
  TMXLayer* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

  // Lookups by name; null or an empty value when there is none.
  TMXLayer* getLayer(const std::string& layerName) const;
  TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
  Value getProperty(const std::string& propertyName) const;

  // In tiles.
  const Size& getMapSize() const { return _mapSize; }
  // Pixels.
  const Size& getTileSize() const { return _tileSize; }
  TMXOrientation getMapOrientation() const { return _mapOrientation; }
  const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
  const ValueMap& getProperties() const { return _properties; }
  const ValueMapIntKey& getTileProperties() const { return _tileProperties; }

  std::string getDescription() const override;

 protected:
  TMXTiledMap() = default;
  ~TMXTiledMap() override = default;

 private:
  // Refuses the load, unless it is refused already, for a layer of the map
  // that would be missing: `what` names it and its picture.
  static void refuseUndrawn(const TMXMapInfo* mapInfo, const std::string& what);
  // One line for the cells of every layer whose GID lies past its
  // tileset's last tile, which draw nothing; none when there are none.
  void namePastTheirTileset(const TMXMapInfo* mapInfo) const;
  // The picture of an image layer at its offset and opacity, or null when
  // it has none or it does not load.
  Sprite* imageLayer(const TMXImageLayerInfo* image) const;
  // Reads the map and builds it; outside any load both happen inside one
  // load named `file`, and false when that load is refused.
  bool buildInOneLoad(const std::string& file, const std::function<TMXMapInfo*()>& read);

  TMXTiledMap(const TMXTiledMap&) = delete;
  TMXTiledMap& operator=(const TMXTiledMap&) = delete;

  Size _mapSize;
  Size _tileSize;
  TMXOrientation _mapOrientation = TMXOrientation::ORTHOGONAL;
  // Pixels; image layers count y down from it.
  float _areaHeight = 0;
  // Shared with the map description.
  Vector<TMXObjectGroup*> _objectGroups;
  ValueMap _properties;
  ValueMapIntKey _tileProperties;
};

}  // namespace kite
