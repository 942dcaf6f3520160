#pragma once
// Solid tiled ground (type 10) that a climbing hero passes through.
#include "entities/EntityTileBase.h"

class EntityBlock : public EntityTileBase {
 public:
  static constexpr const char* kTexture = "KiteRes/imgs/objects/item_block.png";

  static EntityBlock* create();

  EntityBlock() : EntityTileBase(kTexture, true, 1.0f, 1.0f) { _solveEnabled = true; }
  int getType() override { return 10; }
  // Lets a climbing hero through for this step.
  void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* oldManifold) override;
};
