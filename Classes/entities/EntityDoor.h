#pragma once
// A door (type 27): a solid block until the hero touches it holding a key;
// then one key is used up, the door fades out in 0.3 s and stops blocking
// after the world step, and the node leaves the play layer 5 s later.
#include "entities/EntityPickupBase.h"

class EntityDoor : public EntityPickupBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/S3_item02.png";

  static EntityDoor* create();

  // Pre- and post-solve reach it, and do nothing.
  EntityDoor() { _solveEnabled = true; }
  bool init() override { return initPickup(kPicture); }
  int getType() override { return 27; }
  // Opens only while a key is held.
  void beginContact(EntityBase* other, b2Contact* contact) override;

  bool isClosed() const { return collectable; }

 protected:
  // One key used.
  void count() override;
  void beforeBurst() override;
  // Fades out without growing.
  kite::FiniteTimeAction* createBurst() override;
};
