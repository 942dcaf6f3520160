#pragma once
// The stage map, which charges action points and starts a stage.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class StageScene : public ScreenLayer<StageScene> {
 public:
  bool init() override;
};
