#pragma once
// The fairy selection and upgrade screen.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class SelectSpriteScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static SelectSpriteScene* create();
  bool init() override;
};
