#include "2d/TMXLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <new>
#include <utility>

#include "2d/Sprite.h"
#include "2d/TMXDrawRuns.h"
#include "2d/TMXStaggerGrid.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/ktArray.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace kite {

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
  auto* layer = new (std::nothrow) TMXLayer();
  if (layer != nullptr && layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

TMXLayer::~TMXLayer() {
  KT_SAFE_RELEASE(_tileSet);
  if (_reusedTile != nullptr) {
    _reusedTile->setBatchNode(nullptr);
    _reusedTile->release();
  }
  ktCArrayFree(_atlasIndexArray);
  free(_tiles);
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
  if (tilesetInfo == nullptr || layerInfo == nullptr || mapInfo == nullptr) return false;
  const ssize_t cells = layerInfo->getCellCount();
  if (cells < 0) return false;
  // Room for every tile this batch will show from the start: each growth
  // step sets the whole buffer up again, which made a full 1024 x 1024
  // layer take seconds. Tiles of other tilesets (or other pictures of a
  // collection) go to batches of their own.
  const TMXTilesetLookup lookup(mapInfo->getTilesets());
  size_t picture = tilesetInfo->isCollection() ? std::string::npos : 0;
  ssize_t tiles = 0;
  for (ssize_t cell = 0; layerInfo->tiles != nullptr && cell < cells; ++cell) {
    const uint32_t gid = layerInfo->tiles[cell];
    if (gid == 0 || lookup.forGID(gid) != tilesetInfo) continue;
    const size_t own = pictureOf(tilesetInfo, gid);
    if (picture == std::string::npos) picture = own;
    if (own == picture && own != std::string::npos) ++tiles;
  }
  const auto capacity = std::max(static_cast<ssize_t>(static_cast<float>(cells) * 0.35f + 1.0f), tiles);
  if (picture == std::string::npos) return false;
  const std::string& image =
      tilesetInfo->isCollection() ? tilesetInfo->tilePictures[picture].source : tilesetInfo->sourceImage;

  Director* director = Director::getInstance();
  Texture2D* texture = director->getTextureCache()->addImage(image, tilesetInfo->pictureKey(picture));
  if (texture == nullptr || !initWithTexture(texture, capacity)) return false;

  _layerName = layerInfo->name;
  _layerSize = layerInfo->layerSize;
  // Taken over: the description is left without the array, so that no two
  // owners ever free it.
  free(_tiles);
  _tiles = layerInfo->tiles;
  layerInfo->tiles = nullptr;
  layerInfo->ownTiles = false;
  _opacity = layerInfo->opacity;
  _properties = layerInfo->getProperties();
  _contentScaleFactor = director->getContentScaleFactor();
  KT_SAFE_RETAIN(tilesetInfo);
  KT_SAFE_RELEASE(_tileSet);
  _tileSet = tilesetInfo;
  _mapTileSize = mapInfo->getTileSize();
  _layerOrientation = mapInfo->getOrientation();
  _renderOrder = mapInfo->getRenderOrder();
  _staggerAxis = mapInfo->getStaggerAxis();
  _staggerIndex = mapInfo->getStaggerIndex();
  _hexSideLength = mapInfo->getHexSideLength();
  _tint = layerInfo->tint;
  _mapTilesets = mapInfo->getTilesets();
  _picture = picture;

  const Vec2 offset =
      calculateLayerOffset(layerInfo->offset) + Vec2(layerInfo->pixelOffset.x, -layerInfo->pixelOffset.y);
  setPosition(offset / _contentScaleFactor);

  ktCArrayFree(_atlasIndexArray);
  // One slot more: the array grows when its last slot is taken.
  _atlasIndexArray = ktCArrayNew(cells + 1);
  setContentSize(mapArea() / _contentScaleFactor);
  _useAutomaticVertexZ = false;
  _vertexZValue = 0;
  return true;
}

Size TMXLayer::mapArea() const {
  switch (_layerOrientation) {
    case TMXOrientation::ORTHOGONAL:
      break;
    case TMXOrientation::ISOMETRIC:
      return tmxIsometricArea(_layerSize, _mapTileSize);
    case TMXOrientation::STAGGERED:
    case TMXOrientation::HEXAGONAL:
      return staggerGrid().mapSize(_layerSize.width, _layerSize.height);
  }
  return Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height);
}

TMXStaggerGrid TMXLayer::staggerGrid() const {
  return TMXStaggerGrid(_layerOrientation, _staggerAxis, _staggerIndex, _mapTileSize, _hexSideLength);
}

Vec2 TMXLayer::calculateLayerOffset(const Vec2& offsetInTiles) const {
  const float w = _mapTileSize.width;
  const float h = _mapTileSize.height;
  const float x = offsetInTiles.x;
  const float y = offsetInTiles.y;
  switch (_layerOrientation) {
    case TMXOrientation::ORTHOGONAL:
      return Vec2(x * w, -(y * h));
    case TMXOrientation::ISOMETRIC:
      return Vec2(w * 0.5f * (x - y), (-x - y) * h * 0.5f);
    case TMXOrientation::STAGGERED: {
      const float shift = std::abs(tmxTruncate(y)) % 2 == 1 ? w * 0.5f : 0.0f;
      return Vec2(x * w + shift, y * h * -0.5f);
    }
    case TMXOrientation::HEXAGONAL:
      break;
  }
  return Vec2::ZERO;
}

// ---------------------------------------------------------------------------
// Building the quads

void TMXLayer::prepareTexture() {
  Texture2D* texture = getTexture();
  if (!_tileSet->isCollection()) _tileSet->imageSize = texture->getContentSizeInPixels();
  // Tiles must not bleed into their neighbours in the image.
  texture->setAliasTexParameters();
  parseInternalProperties();
}

size_t TMXLayer::pictureOf(const TMXTilesetInfo* tileset, uint32_t gid) {
  if (!tileset->isCollection()) return 0;
  const TMXTilesetInfo::TilePicture* own = tileset->pictureForGID(gid);
  return own != nullptr ? size_t(own - tileset->tilePictures.data()) : std::string::npos;
}

void TMXLayer::setupTiles() {
  prepareTexture();
  if (_tiles == nullptr) return;
  const int32_t width = tmxTruncate(_layerSize.width);
  const int32_t height = tmxTruncate(_layerSize.height);
  const int64_t cells = static_cast<int64_t>(width) * height;

  // The other pictures the tiles show, and how many tiles each.
  struct Picture {
    ssize_t tiles = 0;
    TMXLayer* batch = nullptr;
    bool tried = false;
    // Its place in the draw order's pictures.
    size_t index = 0;
  };
  using Key = std::pair<TMXTilesetInfo*, size_t>;
  std::map<Key, Picture> others;
  const TMXTilesetLookup lookup(_mapTilesets);
  const auto keyOf = [&](uint32_t gid) {
    TMXTilesetInfo* tileset = lookup.forGID(gid);
    return Key(tileset, tileset != nullptr ? pictureOf(tileset, gid) : std::string::npos);
  };
  const Key own(_tileSet, _picture);
  for (int64_t cell = 0; cell < cells; ++cell) {
    const uint32_t gid = _tiles[cell];
    if (gid == 0) continue;
    const Key key = keyOf(gid);
    // A tile of no tileset, or of a collection's tile with no picture,
    // draws nothing (the map reader refuses such a visible layer).
    if (key == own || key.first == nullptr || key.second == std::string::npos) continue;
    ++others[key].tiles;
  }

  // Quads draw in atlas order, each over those before. An orthogonal map
  // lays its tiles in its render order; the editor draws every other map
  // back to front whatever the order says: rows from the top, each from
  // its left, and on a grid staggered along x a row's higher columns before
  // its pushed ones.
  const bool orthogonal = _layerOrientation == TMXOrientation::ORTHOGONAL;
  const bool up = orthogonal && (_renderOrder == TMXRenderOrder::RIGHT_UP || _renderOrder == TMXRenderOrder::LEFT_UP);
  const bool left =
      orthogonal && (_renderOrder == TMXRenderOrder::LEFT_DOWN || _renderOrder == TMXRenderOrder::LEFT_UP);
  const bool halves = (_layerOrientation == TMXOrientation::STAGGERED ||
                       _layerOrientation == TMXOrientation::HEXAGONAL) &&
                      _staggerAxis == TMXStaggerAxis::X;
  const TMXStaggerGrid grid = staggerGrid();
  // Several pictures: which batch draws each quad when (TMXDrawRuns).
  std::vector<TMXLayer*> batches;
  std::unique_ptr<TMXDrawRuns> order;
  if (!others.empty()) order = std::make_unique<TMXDrawRuns>(cellArea(), _mapTileSize / _contentScaleFactor, cells);
  const auto append = [&](TMXLayer* batch, size_t picture, uint32_t gid, int32_t x, int32_t y) {
    const ssize_t quads = batch->_textureAtlas->getTotalQuads();
    if (!batch->appendTileForGID(gid, x, y)) {
      if (_cellsPastTileset++ == 0) _firstGIDPastTileset = gid & TMXTileFlags::FLIPPED_MASK;
      return;
    }
    if (order == nullptr || batch->_textureAtlas->getTotalQuads() != quads + 1) return;
    const V3F_C4B_T2F_Quad& quad = batch->_textureAtlas->getQuads()[quads];
    const float minX = std::min({quad.bl.vertices.x, quad.br.vertices.x, quad.tl.vertices.x, quad.tr.vertices.x});
    const float maxX = std::max({quad.bl.vertices.x, quad.br.vertices.x, quad.tl.vertices.x, quad.tr.vertices.x});
    const float minY = std::min({quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y, quad.tr.vertices.y});
    const float maxY = std::max({quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y, quad.tr.vertices.y});
    order->add(picture, Rect(minX, minY, maxX - minX, maxY - minY));
  };
  if (order != nullptr) batches.push_back(this);
  for (int32_t row = 0; row < height; ++row) {
    const int32_t y = up ? height - 1 - row : row;
    // Two passes over a row staggered along x: the higher columns, then
    // the pushed ones.
    for (int64_t column = 0; column < int64_t(width) * (halves ? 2 : 1); ++column) {
      const auto x = int32_t(halves ? column % width : left ? width - 1 - column : column);
      if (halves && grid.shifted(x, y) != (column >= width)) continue;
      const uint32_t gid = _tiles[static_cast<int64_t>(x) + static_cast<int64_t>(y) * width];
      if (gid == 0) continue;
      if (order == nullptr) {
        append(this, 0, gid, x, y);
        continue;
      }
      const Key key = keyOf(gid);
      if (key == own) {
        append(this, 0, gid, x, y);
        continue;
      }
      const auto found = others.find(key);
      if (found == others.end()) continue;
      Picture& picture = found->second;
      if (!picture.tried) {
        picture.tried = true;
        picture.batch = batchFor(key.first, key.second, picture.tiles);
        if (picture.batch != nullptr) {
          picture.index = batches.size();
          batches.push_back(picture.batch);
        }
      }
      if (picture.batch != nullptr) append(picture.batch, picture.index, gid, x, y);
    }
  }
  if (order == nullptr) return;
  for (size_t picture = 0; picture < batches.size(); ++picture) batches[picture]->sortQuads(order->levelsOf(picture));
  for (const TMXDrawRuns::Run& run : order->runs()) _runs.push_back({batches[run.picture], run.start, run.count});
}

void TMXLayer::sortQuads(const std::vector<uint32_t>& levels) {
  const ssize_t total = _textureAtlas->getTotalQuads();
  if (ssize_t(levels.size()) != total || _atlasIndexArray->num != total) return;
  if (std::is_sorted(levels.begin(), levels.end())) return;
  std::vector<size_t> order(levels.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&levels](size_t a, size_t b) { return levels[a] < levels[b]; });
  // The cells move with their quads.
  V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
  const std::vector<V3F_C4B_T2F_Quad> laid(quads, quads + total);
  const std::vector<void*> cells(_atlasIndexArray->arr, _atlasIndexArray->arr + total);
  for (size_t k = 0; k < order.size(); ++k) {
    quads[k] = laid[order[k]];
    _atlasIndexArray->arr[k] = cells[order[k]];
  }
}

Rect TMXLayer::cellArea() const {
  // Every orientation places the cells within the box of its corner cells'
  // places (a staggered row shifts half a tile at most), a tile beyond.
  const float width = std::max(_layerSize.width - 1, 0.0f);
  const float height = std::max(_layerSize.height - 1, 0.0f);
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (const Vec2& cell : {Vec2(0, 0), Vec2(width, 0), Vec2(0, height), Vec2(width, height)}) {
    const Vec2 place = getPositionAt(cell);
    minX = first ? place.x : std::min(minX, place.x);
    minY = first ? place.y : std::min(minY, place.y);
    maxX = first ? place.x : std::max(maxX, place.x);
    maxY = first ? place.y : std::max(maxY, place.y);
    first = false;
  }
  const Size tile = _mapTileSize / _contentScaleFactor;
  return Rect(minX - tile.width, minY - tile.height, maxX - minX + 3 * tile.width, maxY - minY + 3 * tile.height);
}

TMXLayer* TMXLayer::batchFor(TMXTilesetInfo* tileset, size_t picture, ssize_t tiles) {
  // A node with an atlas of its own, drawn every frame like a layer.
  if (!LoadAllowance::draw(LoadAllowance::Kind::LAYERS, 1)) return nullptr;
  auto* batch = new (std::nothrow) TMXLayer();
  if (batch == nullptr) return nullptr;
  if (!batch->initAsPictureBatch(this, tileset, picture, tiles)) {
    if (_undrawnPicture.empty()) {
      _undrawnPicture = tileset->isCollection() ? tileset->tilePictures[picture].source : tileset->sourceImage;
    }
    batch->release();
    return nullptr;
  }
  _pictureBatches.pushBack(batch);
  batch->release();
  return batch;
}

bool TMXLayer::initAsPictureBatch(const TMXLayer* layer, TMXTilesetInfo* tileset, size_t picture, ssize_t tiles) {
  const std::string& image = tileset->isCollection() ? tileset->tilePictures[picture].source : tileset->sourceImage;
  Texture2D* texture = _director->getTextureCache()->addImage(image, tileset->pictureKey(picture));
  if (texture == nullptr || !initWithTexture(texture, std::max<ssize_t>(tiles, 1))) return false;
  _layerName = layer->_layerName;
  _layerSize = layer->_layerSize;
  _opacity = layer->_opacity;
  _tint = layer->_tint;
  _properties = layer->_properties;
  _contentScaleFactor = layer->_contentScaleFactor;
  _mapTileSize = layer->_mapTileSize;
  _layerOrientation = layer->_layerOrientation;
  _renderOrder = layer->_renderOrder;
  _staggerAxis = layer->_staggerAxis;
  _staggerIndex = layer->_staggerIndex;
  _hexSideLength = layer->_hexSideLength;
  KT_SAFE_RETAIN(tileset);
  _tileSet = tileset;
  _picture = picture;
  _atlasIndexArray = ktCArrayNew(tiles + 1);
  setContentSize(layer->getContentSize());
  prepareTexture();
  return true;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (_runs.empty()) {
    SpriteBatchNode::draw(renderer, transform, flags);
    return;
  }
  // One command runs every batch's runs in their order, which no sort of
  // the renderer's commands can change. The other batches lie where this
  // one does.
  _runsTransform = transform;
  _runsCommand.init(_globalZOrder, transform, flags);
  _runsCommand.func = [this] { drawRuns(); };
  if (renderer != nullptr) renderer->addCommand(&_runsCommand);
}

void TMXLayer::drawRuns() {
  // Batches mostly share their program and blend: set up once.
  GLProgram* current = nullptr;
  for (const Run& run : _runs) {
    TMXLayer* batch = run.batch;
    GLProgram* program = batch->getGLProgram();
    // A quad removed since would leave the run past the atlas's end.
    const ssize_t count = std::min(run.count, batch->_textureAtlas->getTotalQuads() - run.start);
    if (program == nullptr || count <= 0) continue;
    if (program != current) {
      program->use();
      program->setUniformsForBuiltins(_runsTransform);
      current = program;
    }
    GL::blendFunc(batch->_blendFunc.src, batch->_blendFunc.dst);
    batch->_textureAtlas->drawNumberOfQuads(count, run.start);
  }
}

void TMXLayer::parseInternalProperties() {
  const auto vertexZ = _properties.find("kt_vertexz");
  if (vertexZ == _properties.end()) return;
  if (vertexZ->second.asString() != "automatic") {
    _vertexZValue = vertexZ->second.asInt();
    return;
  }
  _useAutomaticVertexZ = true;
  const float alphaThreshold = getProperty("kt_alpha_func").asFloat();
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColorAlphaTest"));
  GLProgram* program = getGLProgram();
  if (program == nullptr) return;
  // The batch draws with the program itself, so the uniform lives there.
  program->use();
  program->setUniformLocationWith1f(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE),
                                    alphaThreshold);
}

bool TMXLayer::appendTileForGID(uint32_t gid, int x, int y) {
  if (gid == 0) return true;
  if (static_cast<int64_t>(gid & TMXTileFlags::FLIPPED_MASK) - _tileSet->firstGid < 0) return true;
  // Its tile would be cut from outside the tileset's picture.
  if (!_tileSet->holdsTile(gid)) return false;

  // A collection's tile is its whole picture.
  Rect rect = _tileSet->isCollection() ? Rect(Vec2::ZERO, getTexture()->getContentSizeInPixels())
                                       : _tileSet->getRectForGID(gid);
  rect = Rect(rect.origin.x / _contentScaleFactor, rect.origin.y / _contentScaleFactor,
              rect.size.width / _contentScaleFactor, rect.size.height / _contentScaleFactor);
  const int64_t cell = static_cast<int64_t>(x) + static_cast<int64_t>(y) * tmxTruncate(_layerSize.width);

  Sprite* tile = reusedTileWithRect(rect);
  if (tile == nullptr) return true;
  setupTileSprite(tile, Vec2(static_cast<float>(x), static_cast<float>(y)), gid);

  const ssize_t index = _atlasIndexArray->num;
  insertQuadFromSprite(tile, index);
  // An atlas that could not grow took no quad; the index must not map one.
  if (_textureAtlas->getTotalQuads() != index + 1) return true;
  ktCArrayInsertValueAtIndex(_atlasIndexArray, reinterpret_cast<void*>(static_cast<intptr_t>(cell)), index);
  return true;
}

Sprite* TMXLayer::reusedTileWithRect(const Rect& rect) {
  if (_reusedTile == nullptr) {
    _reusedTile = Sprite::createWithTexture(getTexture(), rect, false);
    if (_reusedTile == nullptr) return nullptr;
    _reusedTile->setBatchNode(this);
    _reusedTile->retain();
    return _reusedTile;
  }
  // Detached first, so that its setters do not write over the quad of the
  // tile before.
  _reusedTile->setBatchNode(nullptr);
  _reusedTile->setTextureRect(rect, false, rect.size);
  _reusedTile->setBatchNode(this);
  return _reusedTile;
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& cell, uint32_t gid) {
  const Vec2 position =
      getPositionAt(cell) + Vec2(_tileSet->tileOffset.x, -_tileSet->tileOffset.y) / _contentScaleFactor;
  sprite->setPosition(position);
  sprite->setPositionZ(static_cast<float>(getVertexZForPos(cell)));
  sprite->setAnchorPoint(Vec2::ZERO);
  sprite->setOpacity(_opacity);
  sprite->setColor(_tint);
  sprite->setFlippedX(false);
  sprite->setFlippedY(false);
  sprite->setRotation(0.0f);

  if (_layerOrientation == TMXOrientation::HEXAGONAL) {
    setupHexagonalTurn(sprite, position, gid);
    return;
  }
  if ((gid & TMXTileFlags::DIAGONAL) != 0) {
    // Turned around its centre: a quarter turn plus a mirror makes the
    // diagonal flip.
    const Size& size = sprite->getContentSize();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(position.x + size.height / 2, position.y + size.width / 2);
    const uint32_t mirrors = gid & (TMXTileFlags::HORIZONTAL | TMXTileFlags::VERTICAL);
    if (mirrors == TMXTileFlags::HORIZONTAL) {
      sprite->setRotation(90.0f);
    } else if (mirrors == TMXTileFlags::VERTICAL) {
      sprite->setRotation(270.0f);
    } else if (mirrors != 0) {
      sprite->setRotation(90.0f);
      sprite->setFlippedX(true);
    } else {
      sprite->setRotation(270.0f);
      sprite->setFlippedX(true);
    }
    return;
  }
  if ((gid & TMXTileFlags::HORIZONTAL) != 0) sprite->setFlippedX(true);
  if ((gid & TMXTileFlags::VERTICAL) != 0) sprite->setFlippedY(true);
}

void TMXLayer::setupHexagonalTurn(Sprite* sprite, const Vec2& position, uint32_t gid) {
  // The editor mirrors the tile about its centre, then turns it clockwise
  // on screen; so does the sprite, which mirrors its picture before it
  // turns.
  const bool mirrorX = (gid & TMXTileFlags::HORIZONTAL) != 0;
  const bool mirrorY = (gid & TMXTileFlags::VERTICAL) != 0;
  const float turn = ((gid & TMXTileFlags::DIAGONAL) != 0 ? 60.0f : 0.0f) +
                     ((gid & TMXTileFlags::HEXAGONAL_120) != 0 ? 120.0f : 0.0f);
  if (turn == 0.0f) {
    sprite->setFlippedX(mirrorX);
    sprite->setFlippedY(mirrorY);
    return;
  }
  const Size& size = sprite->getContentSize();
  sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  sprite->setPosition(position.x + size.width / 2, position.y + size.height / 2);
  sprite->setFlippedX(mirrorX);
  sprite->setFlippedY(mirrorY);
  sprite->setRotation(turn);
}

// ---------------------------------------------------------------------------
// Cell positions

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
  const float x = tileCoordinate.x;
  const float y = tileCoordinate.y;
  const float width = _layerSize.width;
  const float height = _layerSize.height;
  const float w = _mapTileSize.width;
  const float h = _mapTileSize.height;
  Vec2 position;
  switch (_layerOrientation) {
    case TMXOrientation::ORTHOGONAL:
      position = Vec2(x * w, (height - y - 1) * h);
      break;
    case TMXOrientation::ISOMETRIC:
      // The diamond's top corner lies H half tiles from the left; a step
      // along x goes half a tile right and down, along y half a tile left
      // and down. y counts up from the bottom corner, W + H half tiles
      // below the top one.
      position = Vec2(w / 2 * (height + x - y - 1), h / 2 * (width + height - x - y - 2));
      break;
    case TMXOrientation::HEXAGONAL:
    case TMXOrientation::STAGGERED: {
      // The tile stands on its box's bottom edge; y counts up from the
      // bottom of the map.
      const TMXStaggerGrid grid = staggerGrid();
      const Vec2 box = grid.cellTopLeft(x, y);
      position = Vec2(box.x, grid.mapSize(width, height).height - box.y - float(grid.tileHeight()));
      break;
    }
  }
  return position / _contentScaleFactor;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
  const int32_t width = tmxTruncate(_layerSize.width);
  const int32_t height = tmxTruncate(_layerSize.height);
  const int32_t x = tmxTruncate(tileCoordinate.x);
  const int32_t y = tmxTruncate(tileCoordinate.y);
  if (_tiles == nullptr || x < 0 || y < 0 || x >= width || y >= height) return 0;
  return _tiles[static_cast<int64_t>(x) + static_cast<int64_t>(y) * width];
}

int TMXLayer::getVertexZForPos(const Vec2& cell) const {
  if (!_useAutomaticVertexZ) return _vertexZValue;
  const float width = _layerSize.width;
  const float height = _layerSize.height;
  switch (_layerOrientation) {
    case TMXOrientation::ORTHOGONAL:
    case TMXOrientation::STAGGERED:
      return -tmxTruncate(height - cell.y);
    case TMXOrientation::ISOMETRIC:
      return -tmxTruncate(static_cast<float>(tmxTruncate(width + height)) - (cell.x + cell.y));
    case TMXOrientation::HEXAGONAL:
      break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Properties, children, description

Value TMXLayer::getProperty(const std::string& propertyName) const {
  const auto found = _properties.find(propertyName);
  return found != _properties.end() ? found->second : Value();
}

void TMXLayer::addChild(Node* /*child*/, int /*zOrder*/, int /*tag*/) {}

void TMXLayer::addChild(Node* /*child*/, int /*zOrder*/, const std::string& /*name*/) {}

void TMXLayer::removeChild(Node* node, bool cleanup) {
  // Only a tile sprite of this layer maps to a cell: any other node's atlas
  // index would clear a stranger's cell or read past the index array.
  auto* sprite = dynamic_cast<Sprite*>(node);
  if (sprite == nullptr || sprite->getParent() != this) return;
  const ssize_t index = sprite->getAtlasIndex();
  if (index < 0 || index >= _atlasIndexArray->num) return;

  const auto cell = reinterpret_cast<intptr_t>(_atlasIndexArray->arr[index]);
  const int64_t cells = static_cast<int64_t>(tmxTruncate(_layerSize.width)) * tmxTruncate(_layerSize.height);
  if (_tiles != nullptr && cell >= 0 && cell < cells) {
    _tiles[cell] = 0;
  }
  ktCArrayRemoveValueAtIndex(_atlasIndexArray, index);
  SpriteBatchNode::removeChild(sprite, cleanup);
}

std::string TMXLayer::getDescription() const {
  char text[96];
  std::snprintf(text, sizeof text, "<TMXLayer | tag = %d, size = %d,%d>", _tag, tmxTruncate(_layerSize.width),
                tmxTruncate(_layerSize.height));
  return text;
}

}  // namespace kite
