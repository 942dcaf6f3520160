#pragma once
// The game's one message box: a message, wrapped inside its panel, an OK
// and a close button.
// The caller sets the callbacks it cares about and adds the box on top of
// its layer; either button calls its callback with the box, then the box
// removes itself.
#include <functional>
#include <string>

#include "screens/PopBase.h"
#include "ui/Widget.h"

class PopConfirmLayer : public PopBase {
 public:
  using Callback = std::function<void(kite::Ref*)>;

  static PopConfirmLayer* create(const std::string& text);

  ~PopConfirmLayer() override;
  virtual bool init(const std::string& text);
  // Drops the box in.
  void onEnter() override;

  void okButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void closeButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  // Both optional; called before the box removes itself.
  Callback okCallback;
  Callback closeCallback;

  kite::Node* getRoot() const { return root; }

 private:
  PopConfirmLayer() = default;
  using PopBase::init;
  // Runs the callback, then removes the box, which stays alive through
  // both even when the callback tears down the scene that holds it.
  void answer(const Callback& callback);

  kite::Node* root = nullptr;
};
