#pragma once
// The fairy selection and upgrade screen.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class SelectSpriteScene : public ScreenLayer<SelectSpriteScene> {
 public:
  bool init() override;
};
