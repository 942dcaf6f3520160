/*
 * Hit-tests a sprite: it converts a world point into the sprite's node space and checks it against
 * the rectangle from the origin to the content size.
 */
#include "editor-support/armature/SpriteContainPoint.h"

#include "2d/Sprite.h"
#include "math/Geometry.h"

namespace editor {

bool isSpriteContainPoint(kite::Sprite* sprite, const kite::Vec2& point, kite::Vec2& outPoint) {
  outPoint = sprite->convertToNodeSpace(point);
  const kite::Size& size = sprite->getContentSize();
  return kite::Rect(0, 0, size.width, size.height).containsPoint(outPoint);
}

}  // namespace editor
