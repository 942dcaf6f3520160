#pragma once
// A key (type 26): the hero's first touch adds one to the stage's key
// count, which a door uses up.
#include "entities/EntityPickupBase.h"

class EntityKey : public EntityPickupBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/area06_key.png";

  static EntityKey* create();

  EntityKey() {
    _propertyFlag3 = true;
    _solidForHero = false;
  }
  bool init() override { return initPickup(kPicture); }
  int getType() override { return 26; }

 protected:
  void count() override;
  // The burst replaces whatever the picture was doing.
  void beforeBurst() override;
};
