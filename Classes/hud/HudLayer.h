#pragma once
// The HUD's holder of the joypad, above the HUD's layout.
#include "2d/Layer.h"

class Joypad;

class HudLayer : public kite::Layer {
 public:
  static HudLayer* create();

  bool init() override;
  Joypad* getJoypad() const { return joypad; }

 private:
  HudLayer() = default;

  // The director's window size when the HUD was made.
  kite::Size winSize;
  Joypad* joypad = nullptr;
};
