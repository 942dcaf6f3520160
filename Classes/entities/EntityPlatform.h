#pragma once
// The moving platform (type 20): a kinematic box that shuttles left and
// right. After "WaitTime" it sets off left at "moveSpeed" and reverses every
// "DelayTime"; the hero rides it by friction and, while touching it, gets a
// speed buff of the platform's x velocity times his facing.
#include "entities/EntityBase.h"
#include "hero/HeroCarryBuff.h"

namespace kite {
class Sprite;
}

class EntityPlatform : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/item_platform.png";

  static EntityPlatform* create();

  EntityPlatform();

  // The wait, then the timer that reverses the velocity. The timer is
  // compared in whole seconds, so a DelayTime below 1 reverses every frame.
  void update(float dt) override;
  bool init() override;
  // Kept and saved; the picture is not mirrored.
  void setFlipX(bool flip) override { _flipX = flip; }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 20; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  // The hero leaving takes the buff away.
  void endContact(EntityBase* other, b2Contact* contact) override;
  // Every solid step with the hero renews the buff's speed.
  void postSolve(EntityBase* other, b2Contact* contact, const b2ContactImpulse* impulse) override;
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  virtual void setCarrySpeed(float speed);
  // The body's x velocity times the carried hero's facing; 0 without one.
  float computeCarrySpeed();
  void reverseDirection();

  kite::Sprite* getPlatformSprite() const { return platformSprite; }
  float getWaitTime() const { return waitTime; }
  float getDelayTime() const { return delayTime; }
  float getMoveSpeed() const { return moveSpeed; }
  int getMoveDirection() const { return moveDirection; }
  float getCarrySpeed() const { return carrySpeed; }

 private:
  kite::Sprite* platformSprite = nullptr;
  float moveTimer = 3.0f;
  float delayTime = 3.0f;
  float waitTime = 0.0f;
  float moveSpeed = 10.0f;
  int moveDirection = 1;
  EntityBase* carriedHero = nullptr;
  HeroCarryBuff carryBuff;
  float carrySpeed = 0.0f;
};
