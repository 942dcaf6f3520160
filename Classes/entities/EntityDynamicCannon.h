#pragma once
// The cannon (type 24): a shooter on a static body that fires balls every
// "DelayTime" + 3 s. It cannot be killed.
#include "entities/EntityShooterBase.h"

class EntityDynamicCannon : public EntityShooterBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/peashooter/pic_mofa01.png";
  static constexpr int kType = 24;

  static EntityDynamicCannon* create();

  EntityDynamicCannon();

  // A static box 0.6 by 0.4 of the picture.
  b2Body* createBody() override;
  int getType() override { return kType; }

 protected:
  // Half the picture's width ahead, a fifth of its height up.
  kite::Vec2 muzzlePoint() override;
};
