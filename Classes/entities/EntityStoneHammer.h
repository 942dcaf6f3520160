#pragma once
// The stone hammer (type 5): a post on a kinematic body that drops 180 px,
// rests 3 s, rises back, rests 1 s, and so on. The first fall runs at
// "downSpeed"; after it every fall runs at "upSpeed" and every rise at
// "downSpeed". The entity's node stays where the level put it; only the
// post's picture follows the body.
#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}

class EntityStoneHammer : public EntityBase {
 public:
  static constexpr const char* kPostPicture = "KiteRes/imgs/objects/area02_post02.png";
  static constexpr const char* kCapPicture = "KiteRes/imgs/objects/area02_post01.png";
  static constexpr float kDrop = 180.0f;
  static constexpr float kBottomRest = 3.0f;
  static constexpr float kTopRest = 1.0f;

  static EntityStoneHammer* create();

  // Waits, then moves the body along the current leg and turns one frame
  // after passing a bound.
  void update(float dt) override;
  bool init() override;
  // Places the moving picture where the body is; the node stays.
  void setPositionFromBody(const kite::Vec2& position) override;
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 5; }
  // The base keys, "downSpeed", "upSpeed" (1.0 when absent) and "DelayTime",
  // the first wait (5.0 when absent).
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  kite::Sprite* getHammerSprite() const { return hammerSprite; }
  kite::Sprite* getBaseSprite() const { return baseSprite; }
  int getMoveDirection() const { return moveDirection; }
  float getCurrentSpeed() const { return currentSpeed; }

 private:
  kite::Vec2 bottomPoint{0.0f, -kDrop};
  kite::Vec2 topPoint;
  int moveDirection = -1;
  float currentSpeed = 0.9f;
  kite::Sprite* baseSprite = nullptr;
  kite::Sprite* hammerSprite = nullptr;
  float downSpeed = 0.9f;
  float upSpeed = 1.5f;
  float waitTimer = 5.0f;
};
