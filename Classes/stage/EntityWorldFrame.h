#pragma once
// The level frame (type 1002): one static body of four edges around the map,
// 200 pixels taller than it, so nothing leaves the level sideways or below
// and the hero can jump a little above the map. It is the physics wrapper's
// ground body. Built only by the game controller; never in a level file.
#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}

class EntityWorldFrame : public EntityBase {
 public:
  static constexpr int kType = 1002;
  // Headroom above the map, in pixels.
  static constexpr float kHeadroom = 200.0f;

  static EntityWorldFrame* create();
  EntityWorldFrame();

  // The node alone: the frame has no catalogue record to copy.
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // Edges left, bottom, top, right along the controller's play layer: its
  // bounding box's origin, the map's width and the map's height + kHeadroom.
  b2Body* createBody() override;
  int getType() override { return kType; }
  // The editor may pick it anywhere; it never moves.
  bool containsPoint(const kite::Vec2& /*point*/) override { return true; }

 private:
  kite::Sprite* frameSprite = nullptr;
};
