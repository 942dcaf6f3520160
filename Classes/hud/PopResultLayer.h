#pragma once
// The end-of-stage popup: the success or failure animation, the run's four
// score parts, their total and the grade picture, a blinking continue hint,
// and one button back to the town menu, which takes no touch for the first
// half second. It stays until the stage goes.
#include "data/DataModels.h"
#include "screens/PopBase.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace kite

class PopResultLayer : public PopBase {
 public:
  // The way back waits until the layout has dropped in and settled: while it
  // swings, its button passes where the revive button was.
  static constexpr float kBackButtonHoldSeconds = PopBase::kEnterSeconds;

  static PopResultLayer* create();

  ~PopResultLayer() override;
  void onEnter() override;
  void update(float /*dt*/) override {}
  bool init() override;

  // The animation plays once over the panel and stays on its last frame.
  void showWinAnimation();
  void showFailAnimation();
  // Reads the record during the call only; missing widgets are skipped.
  void setResult(const LevelModel* level);
  // On release: the town menu replaces the stage.
  void onBackButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  kite::Node* getRoot() const { return root; }

 private:
  PopResultLayer() = default;

  void addAnimation(const char* folder, const char* name);
  void holdBackButton();

  kite::Node* root = nullptr;
  kite::ui::Widget* backButton = nullptr;
  kite::ui::Text* scoreTexts[4] = {nullptr, nullptr, nullptr, nullptr};
  kite::ui::Text* totalText = nullptr;
  kite::ui::ImageView* gradeImage = nullptr;
};
