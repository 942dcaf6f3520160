#pragma once
// The set-up screen of the hero and the fairy.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class SetupScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static SetupScene* create();
  bool init() override;
};
