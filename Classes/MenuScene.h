#pragma once
// The town menu: the hub screen between stages.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class MenuScene : public ScreenLayer<MenuScene> {
 public:
  bool init() override;
};
