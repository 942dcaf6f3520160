#pragma once
// A star (type 17): counted once through the game controller's addStar.
// The hero neither lists it among what it touches nor lands on it.
#include "entities/EntityPickupBase.h"

class EntityStar : public EntityPickupBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/star/pic_star.png";

  static EntityStar* create();

  EntityStar() {
    _propertyFlag3 = true;
    _contactEnabled = true;
    _solidForHero = false;
  }
  bool init() override { return initPickup(kPicture); }
  int getType() override { return 17; }

 protected:
  void count() override;
  // The burst replaces whatever the picture was doing.
  void beforeBurst() override;
};
