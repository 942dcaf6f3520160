#pragma once
// A window-sized layer that turns touches into menu item activations: a
// touch that begins on an item selects it, moving the finger selects
// whichever item is under it, lifting it activates the selected item. Items
// are tried from the top of the drawing order down.
#include <cstdarg>
#include <string>

#include "2d/Layer.h"
#include "base/Vector.h"

namespace kite {

class MenuItem;

class Menu : public Layer {
 public:
  enum class State { WAITING = 0, TRACKING_TOUCH = 1 };

  // The items up to a terminating null.
  static Menu* create(MenuItem* item, ...) __attribute__((sentinel));
  static Menu* createWithArray(const Vector<MenuItem*>& items);
  static Menu* createWithItems(MenuItem* firstItem, va_list args);

  Menu() = default;
  ~Menu() override = default;

  virtual bool isEnabled() const { return _enabled; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }

  bool init() override;
  bool initWithArray(const Vector<MenuItem*>& items);

  using Layer::addChild;
  void removeChild(Node* child, bool cleanup = true) override;
  void onExit() override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() const override { return false; }
  std::string getDescription() const override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  State getState() const { return _state; }

 protected:
  // The topmost visible, enabled item under the touch, or null.
  virtual MenuItem* getItemForTouch(Touch* touch);

  bool _enabled = false;
  State _state = State::WAITING;
  MenuItem* _selectedItem = nullptr;  // not retained
};

}  // namespace kite
