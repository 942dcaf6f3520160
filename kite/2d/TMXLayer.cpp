#include "2d/TMXLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/ktArray.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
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
  // Room for every tile the layer will show from the start: each growth
  // step sets the whole buffer up again, which made a full 1024 x 1024
  // layer take seconds.
  ssize_t tiles = 0;
  for (ssize_t cell = 0; layerInfo->tiles != nullptr && cell < cells; ++cell) {
    const uint32_t gid = layerInfo->tiles[cell];
    if (gid != 0 && static_cast<int64_t>(gid & TMXTileFlags::FLIPPED_MASK) >= tilesetInfo->firstGid) ++tiles;
  }
  const auto capacity = std::max(static_cast<ssize_t>(static_cast<float>(cells) * 0.35f + 1.0f), tiles);

  Director* director = Director::getInstance();
  Texture2D* texture = director->getTextureCache()->addImage(tilesetInfo->sourceImage);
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

  const Vec2 offset =
      calculateLayerOffset(layerInfo->offset) + Vec2(layerInfo->pixelOffset.x, -layerInfo->pixelOffset.y);
  setPosition(offset / _contentScaleFactor);

  ktCArrayFree(_atlasIndexArray);
  // One slot more: the array grows when its last slot is taken.
  _atlasIndexArray = ktCArrayNew(cells + 1);
  setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height) /
                 _contentScaleFactor);
  _useAutomaticVertexZ = false;
  _vertexZValue = 0;
  return true;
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

void TMXLayer::setupTiles() {
  Texture2D* texture = getTexture();
  _tileSet->imageSize = texture->getContentSizeInPixels();
  // Tiles must not bleed into their neighbours in the image.
  texture->setAliasTexParameters();

  parseInternalProperties();

  if (_tiles == nullptr) return;
  const int32_t width = tmxTruncate(_layerSize.width);
  const int32_t height = tmxTruncate(_layerSize.height);
  // Quads draw in atlas order, each over those before, as the render order
  // lays the tiles.
  const bool up = _renderOrder == TMXRenderOrder::RIGHT_UP || _renderOrder == TMXRenderOrder::LEFT_UP;
  const bool left = _renderOrder == TMXRenderOrder::LEFT_DOWN || _renderOrder == TMXRenderOrder::LEFT_UP;
  for (int32_t row = 0; row < height; ++row) {
    const int32_t y = up ? height - 1 - row : row;
    for (int32_t column = 0; column < width; ++column) {
      const int32_t x = left ? width - 1 - column : column;
      const uint32_t gid = _tiles[static_cast<int64_t>(x) + static_cast<int64_t>(y) * width];
      if (gid != 0) appendTileForGID(gid, x, y);
    }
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

void TMXLayer::appendTileForGID(uint32_t gid, int x, int y) {
  if (gid == 0) return;
  if (static_cast<int64_t>(gid & TMXTileFlags::FLIPPED_MASK) - _tileSet->firstGid < 0) return;

  Rect rect = _tileSet->getRectForGID(gid);
  rect = Rect(rect.origin.x / _contentScaleFactor, rect.origin.y / _contentScaleFactor,
              rect.size.width / _contentScaleFactor, rect.size.height / _contentScaleFactor);
  const int64_t cell = static_cast<int64_t>(x) + static_cast<int64_t>(y) * tmxTruncate(_layerSize.width);

  Sprite* tile = reusedTileWithRect(rect);
  if (tile == nullptr) return;
  setupTileSprite(tile, Vec2(static_cast<float>(x), static_cast<float>(y)), gid);

  const ssize_t index = _atlasIndexArray->num;
  insertQuadFromSprite(tile, index);
  // An atlas that could not grow took no quad; the index must not map one.
  if (_textureAtlas->getTotalQuads() != index + 1) return;
  ktCArrayInsertValueAtIndex(_atlasIndexArray, reinterpret_cast<void*>(static_cast<intptr_t>(cell)), index);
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
  const Vec2 position = getPositionAt(cell);
  sprite->setPosition(position);
  sprite->setPositionZ(static_cast<float>(getVertexZForPos(cell)));
  sprite->setAnchorPoint(Vec2::ZERO);
  sprite->setOpacity(_opacity);
  sprite->setFlippedX(false);
  sprite->setFlippedY(false);
  sprite->setRotation(0.0f);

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
      position = Vec2(w / 2 * (width + x - y - 1), h / 2 * (2 * height - x - y - 2));
      break;
    case TMXOrientation::HEXAGONAL: {
      const float shift = tmxTruncate(x) % 2 != 0 ? -h / 2 : 0.0f;
      position = Vec2(x * w * 3 / 4, (height - y - 1) * h + shift);
      break;
    }
    case TMXOrientation::STAGGERED: {
      const float shift = tmxTruncate(y) % 2 != 0 ? w / 2 : 0.0f;
      position = Vec2(x * w + shift, (height - y - 1) * h / 2);
      break;
    }
  }
  return position / _contentScaleFactor;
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
