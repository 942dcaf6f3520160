#pragma once
// The fairy selection and upgrade screen: the four fairies on a turning
// carousel, and a panel of the fairy in front with its skills, level and
// attributes, and a select or an upgrade button.
#include <functional>

#include "screens/FairyCarousel.h"
#include "screens/ScreenLayer.h"
#include "base/Vector.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/Widget.h"

namespace kite::ui {
class Button;
class ImageView;
class Layout;
class Text;
}  // namespace kite::ui

class SelectSpriteScene : public ScreenLayer<SelectSpriteScene> {
 public:
  static constexpr float kTurnSeconds = 0.7f;
  static constexpr int kVeilZ = 95;
  static constexpr int kFrontZ = 100;
  static constexpr float kTailY = 16.5f;

  ~SelectSpriteScene() override;
  bool init() override;

  // Turns the carousel one place (1 right, -1 left) and shows the new front fairy.
  void updateRole(int direction);
  void updatePanel(int fairy);

  void turnButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void selectButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void upgradeButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  // The OK answer to the upgrade question.
  void confirmUpgrade(kite::Ref* sender);

  // The parent attaches its handler.
  kite::ui::Button* backButton = nullptr;
  // Told, with the layer as sender, after a fairy was selected or upgraded.
  std::function<void(kite::Ref*)> changeCallback;

  kite::Node* getRoot() const { return root; }
  const FairyCarousel& getCarousel() const { return carousel; }
  bool isTurning() const { return turning; }
  rig::SkeletonAnimation* rigAt(int i) const { return fairyRigs.at(i); }

 private:
  kite::Node* root = nullptr;
  kite::ui::ImageView* lockImage = nullptr;
  kite::ui::Button* upgradeButton = nullptr;
  kite::ui::Button* selectButton = nullptr;
  kite::ui::Text* introText = nullptr;
  kite::ui::ImageView* titleImage = nullptr;
  kite::ui::ImageView* selectedImage = nullptr;
  kite::ui::Layout* carouselLayout = nullptr;
  kite::Vector<rig::SkeletonAnimation*> fairyRigs;
  FairyCarousel carousel;
  bool turning = false;
};
