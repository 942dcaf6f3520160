#pragma once
// The sound settings popup: a slider for the music volume and a switch for
// the sound effects, both applied at once through SoundBLL. It is in place
// at once, without an entrance.
#include "screens/PopBase.h"
#include "ui/Slider.h"

namespace kite {
class MenuItemToggle;
}

class PopMusicLayer : public PopBase {
 public:
  static PopMusicLayer* create();

  ~PopMusicLayer() override;
  bool init() override;

  void onSliderEvent(kite::Ref* sender, kite::ui::Slider::EventType type);
  // Flips the sound effects and stores the choice.
  void onEffectToggle(kite::Ref* sender);

  kite::Node* getRoot() const { return root; }
  kite::MenuItemToggle* getEffectToggle() const { return effectToggle; }

 private:
  PopMusicLayer() = default;

  kite::Node* root = nullptr;
  kite::MenuItemToggle* effectToggle = nullptr;
};
