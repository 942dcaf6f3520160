#pragma once
// The fire flower (type 15): a static sensor with a timed cycle. After
// "WaitTime" it alternates between fire ("DurationTime"), when a fire
// animation plays and every touching hero is hit every frame, and rest
// ("DelayTime").
#include "entities/EntityBase.h"
#include "base/Vector.h"

class ZQActionTimeLine;
namespace kite {
class Sprite;
}

class EntityFireFlower : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/item_fireflower.png";
  static constexpr const char* kFireFile = "KiteRes/Armatures/FireFlowerArmatures.ksb";
  static constexpr const char* kFireAnimation = "line_attack";
  static constexpr int kFireLastFrame = 60;

  static EntityFireFlower* create();

  EntityFireFlower();
  ~EntityFireFlower() override;

  // The wait, then fire and rest in turn; hits while firing.
  void update(float dt) override;
  bool init() override;
  // Mirrors the picture and the fire.
  void setFlipX(bool flip) override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 15; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  // The base keys, the scale (picture and fire) and the three times.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // The fire phase: the fire animation's frames 0 to 60 over and over.
  void startAttack();

  bool isAttacking() const { return attacking; }
  int getPhase() const { return phase; }
  kite::Sprite* getFlowerSprite() const { return flowerSprite; }
  kite::Node* getFireNode() const { return fireNode; }

 private:
  // 0 fire, 1 rest.
  int phase = 1;
  bool attacking = false;
  kite::Sprite* flowerSprite = nullptr;
  kite::Node* fireNode = nullptr;
  ZQActionTimeLine* fireTimeline = nullptr;
  float waitTime = 5.0f;
  float durationTime = 3.0f;
  float delayTime = 5.0f;
  float phaseTimer = 5.0f;
  kite::Vector<EntityBase*> touchingHeroes;
};
