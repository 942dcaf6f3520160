#pragma once
// The stage map, which charges action points and starts a stage.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class StageScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static StageScene* create();
  bool init() override;
};
