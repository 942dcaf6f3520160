#pragma once
// The logo screen shown at launch; it hands over to the title screen.
// For now an empty layer that logs its arrival.
#include "2d/Layer.h"

class LogoScene : public kite::Layer {
 public:
  static kite::Scene* createScene();
  static LogoScene* create();
  bool init() override;
};
