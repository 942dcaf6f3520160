#pragma once
// The touchable entries of a menu.
//   MenuItem        enabled and selected states and a callback run on
//                   activation
//   MenuItemSprite  shows a normal, selected or disabled image node by state
//   MenuItemImage   the three images as sprites loaded from files
//   MenuItemToggle  cycles through sub-items, showing one at a time
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Node.h"
#include "base/Vector.h"
#include "math/Geometry.h"

namespace kite {

using ccMenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
 public:
  MenuItem() = default;
  ~MenuItem() override = default;

  bool initWithCallback(const ccMenuCallback& callback);

  // Runs the callback with this item, when enabled.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  virtual bool isEnabled() const { return _enabled; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }
  virtual bool isSelected() const { return _selected; }

  void setCallback(const ccMenuCallback& callback) { _callback = callback; }

  // The item's box in its parent's space.
  Rect rect() const;

  std::string getDescription() const override;

 protected:
  bool _selected = false;
  bool _enabled = false;
  ccMenuCallback _callback;
};

class MenuItemSprite : public MenuItem {
 public:
  enum { kNormalTag = 1, kSelectedTag = 2, kDisabledTag = 3 };

  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                const ccMenuCallback& callback = nullptr);

  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback);

  Node* getNormalImage() const { return _normalImage; }
  Node* getSelectedImage() const { return _selectedImage; }
  Node* getDisabledImage() const { return _disabledImage; }
  // A null image in place of a normal one is ignored: the item's size
  // comes from its normal image.
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  virtual void updateImagesVisibility();
  // Swaps one of the three image children.
  void replaceImage(Node*& field, Node* image, int tag);

  Node* _normalImage = nullptr;
  Node* _selectedImage = nullptr;
  Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create(const std::string& normal, const std::string& selected);
  // Empty names give no image.
  static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                               const ccMenuCallback& callback);

  bool init() override;
  bool initWithNormalImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                           const ccMenuCallback& callback);
};

class MenuItemToggle : public MenuItem {
 public:
  // The sub-items up to a terminating null.
  static MenuItemToggle* createWithCallback(const ccMenuCallback& callback, MenuItem* item, ...)
      __attribute__((sentinel));

  ~MenuItemToggle() override;

  bool initWithCallback(const ccMenuCallback& callback, MenuItem* item, va_list args);

  // Shows sub-item index; an index past the sub-items is ignored.
  void setSelectedIndex(unsigned int index);
  unsigned int getSelectedIndex() const { return _selectedIndex; }
  MenuItem* getSelectedItem() const;

  // Shows the next sub-item, then runs the callback.
  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  static const int kCurrentItemTag = static_cast<int>(0xC0C05001);

 protected:
  unsigned int _selectedIndex = 0xFFFFFFFFu;
  Vector<MenuItem*> _subItems;
};

}  // namespace kite
