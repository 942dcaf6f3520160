#pragma once
// A rain cloud (type 16): a one-way platform the hero stands on from above
// and passes from below, which lets a rain drop fall every 180 updates from
// a random point along its width.
#include "entities/EntityBase.h"
#include "base/Types.h"

namespace kite {
class Sprite;
}
class DynamicRainDrop;

class EntityRainyCloud : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/item_rainycloud.png";
  static constexpr int kDropInterval = 180;
  // Downward impulse on a new drop, in newton-seconds.
  static constexpr float kDropImpulse = -12.0f;
  // Drops start this far below the picture's lower edge, in pixels.
  static constexpr double kDropGap = 5.0;

  static EntityRainyCloud* create();

  EntityRainyCloud();

  // Counts updates and lets a drop fall on every 180th.
  void update(float dt) override;
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A box as wide as the picture and half as tall, centred on the node.
  b2Body* createBody() override;
  int getType() override { return 16; }
  // Holds a body only while its node is at least a picture height above the
  // cloud's; the hero reads the outcome through isSolidForHero.
  void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* oldManifold) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // A new drop below the cloud, on the cloud's parent; null when the cloud
  // has no parent to hold it.
  DynamicRainDrop* spawnDrop();

  kite::Sprite* getSprite() const { return sprite; }
  const kite::Size& getPictureSize() const { return pictureSize; }
  int getFrameCounter() const { return frameCounter; }

 private:
  kite::Size pictureSize;
  kite::Sprite* sprite = nullptr;
  // Updates since the last drop.
  int frameCounter = 0;
};
