#pragma once
// The strip at the top of the town menu: action points with the countdown
// to the next one, the hero's name and level, the chosen fairy's icon, gold
// and diamonds, and the buttons to leave, open the sound settings, the shop
// and the editor.
#include "2d/Layer.h"

namespace kite::ui {
class LoadingBar;
class Text;
class TextBMFont;
}  // namespace kite::ui

class TopBarLayer : public kite::Layer {
 public:
  static TopBarLayer* create();

  bool init() override;
  // Fills the numbers before the first tick.
  void onEnter() override;

  // Hero name and level, fairy icon, gold and diamonds.
  void refresh(kite::Ref* sender = nullptr);
  // The per-second tick of the action points and their countdown.
  void updateActionPoints(float elapsed);
  // Ends the application.
  void confirmLeaveGame(kite::Ref* sender);

  void onContinueButton(kite::Ref* sender);
  void onEndButton(kite::Ref* sender);
  void onSettingsButton(kite::Ref* sender);
  void onEditorButton(kite::Ref* sender);
  void onStoreButton(kite::Ref* sender);

  kite::Node* getRoot() const { return root; }

  // The leave question.
  static constexpr const char* kLeaveQuestion = "是否离开游戏";

 private:
  kite::Node* root = nullptr;
  kite::ui::LoadingBar* pointsBar = nullptr;
  kite::ui::Text* pointsText = nullptr;
  kite::ui::TextBMFont* timeText = nullptr;
};
