#pragma once
// A tiled ice floor (type 28) with almost no friction; the hero, finding it
// among what it touches, moves by force on it and so slides.
#include "entities/EntityTileBase.h"

class EntityIceLand : public EntityTileBase {
 public:
  static constexpr const char* kTexture = "KiteRes/imgs/objects/S4_item04.png";
  static constexpr float kFriction = 0.003f;

  static EntityIceLand* create();

  EntityIceLand() : EntityTileBase(kTexture, true, kFriction, 1.0f) { _solveEnabled = true; }
  int getType() override { return 28; }
};
