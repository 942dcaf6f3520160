#pragma once
// A ladder (type 6): collides with nothing, and counts as touched by the
// hero only while the player holds up or down over it, which lets the
// hero's behaviour tree climb.
#include "entities/EntityTileBase.h"

class EntityLadder : public EntityTileBase {
 public:
  static constexpr const char* kTexture = "KiteRes/imgs/objects/item_ladder.png";

  static EntityLadder* create();

  EntityLadder() : EntityTileBase(kTexture, false, 0.2f, 0.0f) {
    _contactEnabled = true;
    _solveEnabled = true;
    _propertyFlag1 = true;
    _solidForHero = false;
  }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 6; }
  void endContact(EntityBase* /*other*/, b2Contact* /*contact*/) override {}
  // Disables every contact; joins the hero's touching set while up or down
  // is held.
  void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* oldManifold) override;
};
