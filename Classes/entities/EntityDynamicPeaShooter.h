#pragma once
// The pea shooter (type 7): a shooter on a dynamic body that falls and can be
// pushed, firing peas every "DelayTime" s; a fairy's area skill kills it.
#include "entities/EntityShooterBase.h"

class EntityDynamicPeaShooter : public EntityShooterBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/peashooter/S1_pea01.png";
  static constexpr int kType = 7;
  static constexpr float kFadeSeconds = 0.5f;

  static EntityDynamicPeaShooter* create();

  EntityDynamicPeaShooter();

  // A dynamic box half the picture's width and as high as its scaled
  // picture, heavy and never turning.
  b2Body* createBody() override;
  int getType() override { return kType; }
  // Leaves the level at once and fades away.
  void onKilled() override;

 protected:
  kite::Vec2 muzzlePoint() override;
  void logTimer() override;
};
