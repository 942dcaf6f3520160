#pragma once
// The title screen: animated background and logo, a pulsing play picture
// and the start button, which fades the screen out into the town menu.
#include "screens/ScreenLayer.h"
#include "ui/Widget.h"

namespace rig {
class SkeletonAnimation;
}

class HelloScene : public ScreenLayer<HelloScene> {
 public:
  bool init() override;
  // Builds the two animations afresh on every entry.
  void onEnter() override;

  void startButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  kite::Node* getRoot() const { return root; }
  rig::SkeletonAnimation* getLogoRig() const { return logoRig; }
  rig::SkeletonAnimation* getBackgroundRig() const { return backgroundRig; }

 private:
  kite::Node* root = nullptr;
  rig::SkeletonAnimation* logoRig = nullptr;
  rig::SkeletonAnimation* backgroundRig = nullptr;
};
