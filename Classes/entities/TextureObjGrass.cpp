/*
 * Builds a grass decoration. create sets the texture id before init, so init loads picture 1.
 * loadConfig then scales the picture, caps the id and swaps the texture. IsFlipX is read and
 * saved, but setFlipX ignores it.
 */
#include "entities/TextureObjGrass.h"

#include <algorithm>
#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "base/Create.h"

std::string TextureObjGrass::pictureOf(int textureID) {
  return "KiteRes/imgs/grass/grass" + std::to_string(textureID) + ".png";
}

TextureObjGrass* TextureObjGrass::create() {
  return kite::finishCreate(new (std::nothrow) TextureObjGrass(), [](TextureObjGrass* grass) {
    // Set before init, which reads it to choose the picture.
    grass->textureID = 1;
    return grass->init();
  });
}

bool TextureObjGrass::init() {
  if (!EntityBase::init()) return false;
  grassSprite = kite::Sprite::create(pictureOf(textureID));
  // createPicture gives an empty sprite if grass 1 is missing as well, so the pointer is never
  // null.
  if (grassSprite == nullptr) grassSprite = stage_object::createPicture(pictureOf(1));
  addChild(grassSprite, 0);
  setLocalZOrder(0);
  return true;
}

void TextureObjGrass::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, grassSprite);
  setFlipX(stage_object::configInt(config, "IsFlipX", 0) != 0);
  // TextureID 25 reads as 19; an absent key keeps the current id.
  textureID = std::min(stage_object::configInt(config, "TextureID", textureID), kHighestTextureID);
  // The texture is set again even when the id has not changed.
  grassSprite->setTexture(pictureOf(textureID));
}

void TextureObjGrass::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, grassSprite);
  config["IsFlipX"] = isFlipX() ? 1 : 0;
  config["TextureID"] = textureID;
}

bool TextureObjGrass::containsPoint(const kite::Vec2& point) {
  // Picked by the picture's scaled bounding box, centred on the node's position.
  return containsInCentredBox(getPosition(), grassSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(TextureObjGrass)
