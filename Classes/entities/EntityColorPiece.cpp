/*
 * Gives the colour switch and the colour brick their shared config, hit testing and picture
 * loading. Subclasses supply showColor, which loadConfig calls once the colour is read.
 */
#include "entities/EntityColorPiece.h"

#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "base/StringUtils.h"

void EntityColorPiece::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, picture);
  setFlipX(stage_object::configInt(config, "IsFlipX", 0) != 0);
  color = stage_object::configInt(config, "Color", color);
  showColor(color);
}

void EntityColorPiece::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, picture);
  config["IsFlipX"] = isFlipX() ? 1 : 0;
  config["Color"] = color;
}

bool EntityColorPiece::containsPoint(const kite::Vec2& point) {
  // The hit box is the picture's bounding box centred on the node, so it follows the loaded scale.
  return containsInCentredBox(getPosition(), picture->getBoundingBox().size, point);
}

std::string EntityColorPiece::colorFile(const char* pattern, int value) {
  // The pattern holds one %d: colour 1 with "ctrl_%d.png" gives "ctrl_1.png".
  return kite::StringUtils::format(pattern, value);
}

kite::Sprite* EntityColorPiece::createColorSprite(const char* pattern, int value) {
  return stage_object::createPicture(colorFile(pattern, value));
}
