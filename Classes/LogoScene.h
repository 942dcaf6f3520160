#pragma once
// The logo screen shown at launch; it hands over to the title screen.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class LogoScene : public ScreenLayer<LogoScene> {
 public:
  bool init() override;
};
