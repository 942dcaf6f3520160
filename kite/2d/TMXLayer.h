#pragma once
// kite::TMXLayer draws one tile layer of a TMX map as a sprite batch node:
// each non-empty cell is one quad of the atlas, cut from the layer's
// tileset image, placed by the map's orientation, mirrored or turned by the
// GID's flag bits and optionally given a depth per cell. One sprite is
// reused to compute every quad, so a layer holds no node per tile.
//
// Tiles are laid in the order the map editor draws them, so that where
// tiles overlap the later one is drawn over: an orthogonal map's render
// order; every other map back to front whatever its render order says.
//
// Isometric maps lie as the editor lays them, a diamond of W + H half
// tiles each way whose top corner lies H half tiles from the left.
// Staggered and hexagonal maps lie on the editor's grid of whole pixels
// (TMXStaggerGrid) and take its size, the pushed rows or columns included.
//
// A layer painted from several tilesets (or from a collection of images)
// draws each tile from its own picture: the layer's batch serves its own
// tileset, and one more batch, held by the layer and drawn with it, serves
// each other picture its tiles use, with room for exactly those tiles.
// Where tiles of two pictures overlap, they are drawn cell by cell in the
// render order, as tiles of one picture are; elsewhere each batch draws its
// tiles at once (TMXDrawRuns).
//
// A GID past the last tile of its tileset draws nothing: its tile would be
// cut from outside the picture. The layer counts such cells.
//
// Layer properties read at setup: "kt_vertexz" gives every tile that z, or
// "automatic" a z per row (per diagonal for isometric maps), drawn with the
// alpha-test program that discards texels whose alpha is at most
// "kt_alpha_func".
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "2d/SpriteBatchNode.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXStaggerGrid.h"
#include "base/Types.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "math/Vec2.h"

namespace kite {

class Sprite;
struct ktCArray;

class TMXLayer : public SpriteBatchNode {
 public:
  // The autoreleased layer, or null when the tileset image does not load.
  // The layer takes the description's tile array over (the description is
  // left without one).
  static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

  bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
  // Fills the atlas with one quad per non-empty cell, in drawing order.
  void setupTiles();

  // A copy of the layer property, or an empty value.
  Value getProperty(const std::string& propertyName) const;
  // Where the tile of a cell (column, row from the top) lies, in points:
  // the bottom-left corner of the cell's box, where a tile of the grid's
  // size is drawn (a tileset's tile offset moves its tiles from there).
  Vec2 getPositionAt(const Vec2& tileCoordinate) const;
  // The GID of a cell, flag bits included; 0 for an empty cell or one
  // outside the layer.
  uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;
  // A picture the layer's tiles need that did not load, or empty: such a
  // layer is missing tiles.
  const std::string& getUndrawnPicture() const { return _undrawnPicture; }
  // The batches of the other pictures, in no particular order.
  const Vector<TMXLayer*>& getPictureBatches() const { return _pictureBatches; }
  // The cells whose GID lies past the last tile of its tileset, drawn as
  // nothing, and the first of those GIDs in the render order (flags off).
  size_t getCellsPastTheirTileset() const { return _cellsPastTileset; }
  uint32_t getFirstGIDPastItsTileset() const { return _firstGIDPastTileset; }

  const std::string& getLayerName() const { return _layerName; }
  // In tiles.
  const Size& getLayerSize() const { return _layerSize; }
  // Pixels.
  const Size& getMapTileSize() const { return _mapTileSize; }
  // The GIDs, row by row from the top; null when the layer has none.
  uint32_t* getTiles() const { return _tiles; }
  TMXTilesetInfo* getTileSet() const { return _tileSet; }
  TMXOrientation getLayerOrientation() const { return _layerOrientation; }
  const ValueMap& getProperties() const { return _properties; }
  int getVertexZValue() const { return _vertexZValue; }
  bool isUsingAutomaticVertexZ() const { return _useAutomaticVertexZ; }
  // Entry k is the cell number (x + y × width) of atlas quad k.
  const ktCArray* getAtlasIndexArray() const { return _atlasIndexArray; }

  std::string getDescription() const override;
  // Tiles are never added from outside: both do nothing.
  using SpriteBatchNode::addChild;
  void addChild(Node* child, int zOrder, int tag) override;
  void addChild(Node* child, int zOrder, const std::string& name) override;
  // Removing a tile sprite of this layer empties its cell; other nodes are
  // left alone.
  void removeChild(Node* node, bool cleanup = true) override;
  // This batch, or the runs of this batch and those of the other pictures
  // in their order.
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  TMXLayer() = default;
  ~TMXLayer() override;

 private:
  TMXLayer(const TMXLayer&) = delete;
  TMXLayer& operator=(const TMXLayer&) = delete;

  // Which picture of a tileset a tile shows: 0 for a tileset of one image,
  // the index of the tile's own for a collection (npos when it has none).
  static size_t pictureOf(const TMXTilesetInfo* tileset, uint32_t gid);
  // Takes the layer's setup and one picture of a tileset, with room for
  // `tiles` tiles; false when the picture does not load.
  bool initAsPictureBatch(const TMXLayer* layer, TMXTilesetInfo* tileset, size_t picture, ssize_t tiles);
  // The batch of the picture, made and drawn from the load on first need;
  // null when it cannot be.
  TMXLayer* batchFor(TMXTilesetInfo* tileset, size_t picture, ssize_t tiles);
  // What the texture, the tileset and the properties set up alike for
  // every batch.
  void prepareTexture();
  Vec2 calculateLayerOffset(const Vec2& offsetInTiles) const;
  void parseInternalProperties();
  // False when the GID lies past its tileset's last tile (nothing drawn).
  bool appendTileForGID(uint32_t gid, int x, int y);
  // Sorts the atlas's quads (and their cells) by the level of each, in the
  // order they were laid, keeping that order within a level.
  void sortQuads(const std::vector<uint32_t>& levels);
  // Where the cells lie, in points, and a tile around: the runs' buckets.
  Rect cellArea() const;
  // Draws the runs, each from its batch's atlas.
  void drawRuns();
  Sprite* reusedTileWithRect(const Rect& rect);
  void setupTileSprite(Sprite* sprite, const Vec2& cell, uint32_t gid);
  // A hexagonal map's tile, turned in steps of 60 degrees and mirrored.
  void setupHexagonalTurn(Sprite* sprite, const Vec2& position, uint32_t gid);
  int getVertexZForPos(const Vec2& cell) const;
  // The grid of a staggered or hexagonal map.
  TMXStaggerGrid staggerGrid() const;
  // The pixels the map's cells cover, as the editor sizes the map.
  Size mapArea() const;

  std::string _layerName;
  // Given to every tile.
  uint8_t _opacity = 0;
  // Depth of every tile when automatic vertex z is off.
  int _vertexZValue = 0;
  bool _useAutomaticVertexZ = false;
  // Retained; the one sprite through which every quad is built.
  Sprite* _reusedTile = nullptr;
  // Owned; maps atlas quads to cells.
  ktCArray* _atlasIndexArray = nullptr;
  float _contentScaleFactor = 1.0f;
  // In tiles.
  Size _layerSize;
  // Pixels.
  Size _mapTileSize;
  // Owned (malloc'd); layer width × height GIDs.
  uint32_t* _tiles = nullptr;
  // Retained.
  TMXTilesetInfo* _tileSet = nullptr;
  TMXOrientation _layerOrientation = TMXOrientation::ORTHOGONAL;
  TMXRenderOrder _renderOrder = TMXRenderOrder::RIGHT_DOWN;
  TMXStaggerAxis _staggerAxis = TMXStaggerAxis::Y;
  TMXStaggerIndex _staggerIndex = TMXStaggerIndex::ODD;
  float _hexSideLength = 0;
  // Multiplies every tile's colour.
  Color3B _tint = Color3B::WHITE;
  ValueMap _properties;
  // Retained: every tileset of the map, which the cells' GIDs choose from.
  Vector<TMXTilesetInfo*> _mapTilesets;
  // The picture of the tileset this batch draws (see pictureOf).
  size_t _picture = 0;
  // Retained; a batch per other picture the tiles use.
  Vector<TMXLayer*> _pictureBatches;
  // Quads of one batch's atlas drawn at once.
  struct Run {
    TMXLayer* batch;
    ssize_t start;
    ssize_t count;
  };
  // Every batch's quads in drawing order; empty when this batch is alone.
  std::vector<Run> _runs;
  CustomCommand _runsCommand;
  Mat4 _runsTransform;
  std::string _undrawnPicture;
  size_t _cellsPastTileset = 0;
  uint32_t _firstGIDPastTileset = 0;
};

}  // namespace kite
