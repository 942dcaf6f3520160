#pragma once
// The base of every modal popup: a half-transparent black sheet over the
// whole window behind the popup's own layout, and a swallowing touch
// listener that claims every touch no widget of the popup took, so nothing
// beneath reacts while the popup is up. A popup shows by being added to a
// layer (normally at a very high z order) and closes by removing itself
// with clean-up.
#include "2d/Layer.h"

class PopBase : public kite::Layer {
 public:
  // The sheet's alpha and the entrance's numbers, shared by every popup.
  static constexpr unsigned char kSheetAlpha = 125;
  static constexpr int kSheetZOrder = -10000000;
  static constexpr float kEnterDrop = 320.0f;
  static constexpr float kEnterSeconds = 1.5f;

  void removeFromParentAndCleanup(bool cleanup) override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onExitTransitionDidStart() override;

  // Subclasses call it first and give up when it fails.
  bool init() override;
  // Claims the touch while blockTouches is set.
  bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
  virtual void setBlockTouches(bool block) { blockTouches = block; }
  virtual void setSecondFlag(bool flag) { secondFlag = flag; }
  bool isBlockingTouches() const { return blockTouches; }

  // The layout drops in from kEnterDrop points above its place and settles
  // there with an elastic overshoot after kEnterSeconds.
  static void runEnterAction(kite::Node* root);

  // Shows the popup over everything of the scene that holds `owner`, at
  // kTopZOrder of the scene: a page nested in a screen lies under the
  // screen's own later children (the town's top bar), which would stay
  // bright and pressable over a popup added to the page. Outside a scene the
  // popup goes to `owner` itself.
  static constexpr int kTopZOrder = 10000000;
  static void showOver(kite::Node* owner, PopBase* popup);

 protected:
  PopBase() = default;

 private:
  bool blockTouches = true;
  // Kept for popups that set it; nothing reads it.
  bool secondFlag = true;
};
