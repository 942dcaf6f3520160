#pragma once
// A gold coin (type 13): counted once through the game controller's addGold,
// and while it waits it shines every 5 s with its timeline's "line_stand".
#include "entities/EntityPickupBase.h"

class ZQActionTimeLine;

class EntityGoldCoin : public EntityPickupBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/goldcoin/pic_gold06.png";
  static constexpr const char* kShineFile = "KiteRes/Armatures/GoldCoinArmatures.ksb";
  static constexpr float kShineInterval = 5.0f;
  static constexpr int kShineLastFrame = 36;

  static EntityGoldCoin* create();

  EntityGoldCoin() { _propertyFlag3 = true; }
  ~EntityGoldCoin() override;
  bool init() override;
  // Shines every kShineInterval seconds while collectable.
  void update(float dt) override;
  int getType() override { return 13; }

  // One shine: the "line_stand" child over the resting picture, frames 0 to
  // 36 once.
  void normalStand();

  kite::Node* getShineNode() const { return shineNode; }
  ZQActionTimeLine* getShineTimeline() const { return shineTimeline; }
  float getShineTimer() const { return shineTimer; }

 protected:
  void count() override;
  void afterBurst() override;

 private:
  kite::Node* shineNode = nullptr;
  ZQActionTimeLine* shineTimeline = nullptr;
  float shineTimer = 0.0f;
};
