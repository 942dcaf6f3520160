#pragma once
// The town menu: the hub screen between stages.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class MenuScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static MenuScene* create();
  bool init() override;
};
