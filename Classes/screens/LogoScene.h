#pragma once
// The logo screen shown at launch: the logo fades in and out over white,
// then the title screen is asked for, 3 s in all; a message box over the
// logo (the notice that nothing can be saved) is answered first.
#include "screens/ScreenLayer.h"

namespace kite {
class LayerColor;
}

class LogoScene : public ScreenLayer<LogoScene> {
 public:
  bool init() override;
  // Starts the logo's fade in, fade out and hand-over.
  void moviePart1();
  // Asks for the title, or waits while a popup stands over the logo.
  void showTitle();

  kite::LayerColor* getBackground() const { return background; }

 private:
  kite::LayerColor* background = nullptr;
};
