#pragma once
// The title screen.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class HelloScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static HelloScene* create();
  bool init() override;
};
