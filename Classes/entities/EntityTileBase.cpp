/*
 * Gives a tile its picture and its body from one texture. init measures the texture at its natural
 * size, and loadConfig then resizes the tile to the level's TileWidth × TileHeight. setTileSize
 * replaces the shown sprite on every call. createBody sizes the static box from whichever sprite
 * setTileSize made last, so a body created before loadConfig keeps the natural size.
 */
#include "entities/EntityTileBase.h"

#include <utility>

#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StaticBoxBody.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

bool EntityTileBase::init() {
  if (!EntityBase::init()) return false;
  // A sprite used only to read the texture's size; it is never added to the node. A texture that
  // fails to load gives a 0 × 0 tile.
  kite::Sprite* measure = kite::Sprite::create(texture);
  setTileSize(measure != nullptr ? measure->getBoundingBox().size : kite::Size(0.0f, 0.0f));
  return true;
}

void EntityTileBase::setTileSize(const kite::Size& size) {
  tileSize = size;
  kite::Texture2D* image = kite::Director::getInstance()->getTextureCache()->addImage(texture);
  // Repeat wrapping lets a rectangle larger than the image tile it: a 64 px image over a 192 px
  // rectangle shows three copies. The setting is made on the cached texture, not on this sprite
  // alone.
  if (image != nullptr && repeated) {
    const kite::Texture2D::TexParams params = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    image->setTexParameters(params);
  }
  // Drops the previous sprite so the node holds only one tile picture at a time.
  if (tileSprite != nullptr) tileSprite->removeFromParentAndCleanup(true);
  const kite::Rect rect(0.0f, 0.0f, size.width, size.height);
  if (image != nullptr) {
    tileSprite = kite::Sprite::createWithTexture(image, rect, false);
  } else {
    // No picture: an empty sprite that still has the tile's size.
    tileSprite = kite::Sprite::create();
    tileSprite->setContentSize(size);
  }
  addChild(tileSprite, 0);
}

b2Body* EntityTileBase::createBody() {
  b2FixtureDef def;
  def.friction = friction;
  def.restitution = 0.0f;
  def.density = density;
  def.isSensor = false;
  def.filter = GameEnum::getb2Group(getType());
  // Sized from the current sprite's bounding box, which is the tile size last set.
  _body = createStaticBoxBody(this, tileSprite->getBoundingBox().size, def);
  return _body;
}

void EntityTileBase::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  auto number = [&config](const char* key) {
    const auto found = config.find(key);
    return found == config.end() ? 0.0f : found->second.asFloat();
  };
  setTileSize(kite::Size(number("TileWidth"), number("TileHeight")));
}

void EntityTileBase::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  config["TileWidth"] = tileSize.width;
  config["TileHeight"] = tileSize.height;
}

bool EntityTileBase::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), tileSprite->getBoundingBox().size, point);
}
