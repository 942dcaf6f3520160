#pragma once
// editor::isSpriteContainPoint: the display hit test of armature bones.
#include "math/Vec2.h"

namespace kite {
class Sprite;
}

namespace editor {

// outPoint receives the point in the sprite's node space; true when it lies
// in the sprite's content rectangle, edges included.
bool isSpriteContainPoint(kite::Sprite* sprite, const kite::Vec2& point, kite::Vec2& outPoint);

}  // namespace editor
