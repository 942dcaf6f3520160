#pragma once
// The arrow pad (type 19): an arrow picture with a sensor over its middle
// 60 %. While the hero overlaps it, one component of his velocity is set to
// "moveSpeed" every frame, in the direction the arrow's rotation "r" picks:
// right, down, left or up. Nothing else is moved.
#include <box2d/box2d.h>

#include "entities/EntityBase.h"
#include "base/Vector.h"

namespace kite {
class Sprite;
}

class EntityArrow : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/arrow/arrow.png";
  // The sensor's share of the picture in each direction.
  static constexpr float kSensorShare = 0.6f;

  static EntityArrow* create();

  // The velocity an arrow turned `degrees` (clockwise) gives a body moving
  // at `velocity`: 0 and (270, 360] right, (0, 90] down, (90, 180] left,
  // (180, 270] up; any other rotation leaves it.
  static b2Vec2 drive(float degrees, float speed, b2Vec2 velocity);

  EntityArrow();

  // Drives every overlapping hero.
  void update(float dt) override;
  bool init() override;
  void setFlipX(bool flip) override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 19; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  // The base keys and "moveSpeed" (3.0 when absent).
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  kite::Sprite* getArrowSprite() const { return arrowSprite; }
  float getMoveSpeed() const { return moveSpeed; }

 private:
  kite::Sprite* arrowSprite = nullptr;
  kite::Vector<EntityBase*> touchingHeroes;
  float moveSpeed = 3.0f;
};
