#pragma once
// The logo screen shown at launch: the logo fades in and out over white,
// then the title screen is asked for, 3 s in all.
#include "screens/ScreenLayer.h"

namespace kite {
class LayerColor;
}

class LogoScene : public ScreenLayer<LogoScene> {
 public:
  bool init() override;
  // Starts the logo's fade in, fade out and hand-over.
  void moviePart1();

  kite::LayerColor* getBackground() const { return background; }

 private:
  kite::LayerColor* background = nullptr;
};
