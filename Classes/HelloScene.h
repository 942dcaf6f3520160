#pragma once
// The title screen.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class HelloScene : public ScreenLayer<HelloScene> {
 public:
  bool init() override;
};
