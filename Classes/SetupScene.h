#pragma once
// The set-up screen of the hero and the fairy.
// For now an empty layer that logs its arrival.
#include "ScreenLayer.h"

class SetupScene : public ScreenLayer<SetupScene> {
 public:
  bool init() override;
};
