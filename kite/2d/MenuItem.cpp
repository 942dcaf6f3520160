/*
 * Implements item states and how they look. MenuItem keeps enabled and selected flags and runs the
 * callback on activate. MenuItemSprite holds up to three image children tagged by role and
 * switches their visibility on selection and enabling. MenuItemImage loads those images from file
 * names. MenuItemToggle keeps its sub-items in a list, shows the chosen one as its only tagged
 * child and passes selection and enabling on to every sub-item. Menu drives all of them through
 * selected, unselected and activate.
 */
#include "2d/MenuItem.h"

#include <new>

#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Log.h"
#include "base/StringUtils.h"

namespace kite {

// MenuItem

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
  // A centred anchor puts rect() half the size back from the position.
  setAnchorPoint(Vec2(0.5f, 0.5f));
  _callback = callback;
  _enabled = true;
  _selected = false;
  return true;
}

void MenuItem::activate() {
  // A disabled item, or one with an empty callback, does nothing.
  if (_enabled && _callback) _callback(this);
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

Rect MenuItem::rect() const {
  // A 100x40 item at (200,100) with anchor (0.5,0.5) gives the box (150, 80, 100, 40).
  return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
              _contentSize.width, _contentSize.height);
}

std::string MenuItem::getDescription() const { return StringUtils::format("<MenuItem | tag = %d>", _tag); }

// MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback) {
  return finishCreate(new (std::nothrow) MenuItemSprite(), [&](MenuItemSprite* item) {
    return item->initWithNormalSprite(normal, selected, disabled, callback);
  });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const ccMenuCallback& callback) {
  initWithCallback(callback);
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  // The item's size comes from the normal image; without one it stays unchanged.
  if (_normalImage != nullptr) setContentSize(_normalImage->getContentSize());
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void MenuItemSprite::replaceImage(Node*& field, Node* image, int tag) {
  // The same node is never added twice, nor removed and added back.
  if (image == field) return;
  if (image != nullptr) {
    // Anchor zero puts the image's lower-left corner at the item's origin, so it fills the item's
    // box.
    addChild(image, 0, tag);
    image->setAnchorPoint(Vec2::ZERO);
  }
  // The new image is added before the old one is removed.
  if (field != nullptr) removeChild(field, true);
  field = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
  if (image == _normalImage) return;
  if (image == nullptr && _normalImage != nullptr) {
    log("MenuItemSprite: a null normal image is ignored; the item keeps its normal image");
    return;
  }
  replaceImage(_normalImage, image, kNormalTag);
  // A new normal image also resizes the item.
  if (_normalImage != nullptr) setContentSize(_normalImage->getContentSize());
  updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  if (image == _selectedImage) return;
  replaceImage(_selectedImage, image, kSelectedTag);
  updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
  if (image == _disabledImage) return;
  replaceImage(_disabledImage, image, kDisabledTag);
  updateImagesVisibility();
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  // Without a normal image, selection changes no visibility.
  if (_normalImage == nullptr) return;
  if (_disabledImage != nullptr) _disabledImage->setVisible(false);
  if (_selectedImage != nullptr) {
    _normalImage->setVisible(false);
    _selectedImage->setVisible(true);
  } else {
    _normalImage->setVisible(true);
  }
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  if (_normalImage == nullptr) return;
  _normalImage->setVisible(true);
  if (_selectedImage != nullptr) _selectedImage->setVisible(false);
  if (_disabledImage != nullptr) _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled) {
  if (_enabled == enabled) return;
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  // Without a disabled image a disabled item keeps its normal look.
  const bool showDisabled = !_enabled && _disabledImage != nullptr;
  if (_normalImage != nullptr) _normalImage->setVisible(!showDisabled);
  // The selected image is always hidden here, clearing any pressed look.
  if (_selectedImage != nullptr) _selectedImage->setVisible(false);
  if (_disabledImage != nullptr) _disabledImage->setVisible(showDisabled);
}

// MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
  // No disabled image and no callback.
  return create(normal, selected, "", nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const ccMenuCallback& callback) {
  return finishCreate(new (std::nothrow) MenuItemImage(), [&](MenuItemImage* item) {
    return item->initWithNormalImage(normal, selected, disabled, callback);
  });
}

bool MenuItemImage::init() { return initWithNormalImage("", "", "", nullptr); }

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const ccMenuCallback& callback) {
  // An empty name gives null, which MenuItemSprite treats as no image.
  auto spriteOrNull = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
  return initWithNormalSprite(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled), callback);
}

// MenuItemToggle

MenuItemToggle* MenuItemToggle::createWithCallback(const ccMenuCallback& callback, MenuItem* item, ...) {
  va_list args;
  va_start(args, item);
  // The argument list is used up inside init, before va_end.
  MenuItemToggle* toggle = finishCreate(new (std::nothrow) MenuItemToggle(), [&](MenuItemToggle* made) {
    return made->initWithCallback(callback, item, args);
  });
  va_end(args);
  return toggle;
}

MenuItemToggle::~MenuItemToggle() {
  // Every sub-item gets cleanup(), shown or not.
  for (MenuItem* item : _subItems) item->cleanup();
}

bool MenuItemToggle::initWithCallback(const ccMenuCallback& callback, MenuItem* item, va_list args) {
  MenuItem::initWithCallback(callback);
  for (MenuItem* next = item; next != nullptr; next = va_arg(args, MenuItem*)) _subItems.pushBack(next);
  // An index no sub-item has, so setSelectedIndex(0) below is not skipped as unchanged and the
  // first sub-item gets shown.
  _selectedIndex = 0xFFFFFFFFu;
  setSelectedIndex(0);
  return true;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
  // With no sub-items the index stays out of range and getSelectedItem returns null.
  if (index == _selectedIndex || _subItems.empty()) return;
  if (index >= static_cast<unsigned int>(_subItems.size())) {
    log("MenuItemToggle: index %u is past the %d sub-items; ignored", index, static_cast<int>(_subItems.size()));
    return;
  }
  _selectedIndex = index;
  // cleanup is false, since the hidden sub-item can be shown again later.
  if (Node* shown = getChildByTag(kCurrentItemTag)) removeChild(shown, false);
  MenuItem* item = _subItems.at(index);
  addChild(item, 0, kCurrentItemTag);
  const Size& size = item->getContentSize();
  setContentSize(size);
  // The toggle takes the sub-item's size and centres it: an 80x30 sub-item sits at (40,15).
  item->setPosition(size.width / 2.0f, size.height / 2.0f);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
  return _selectedIndex < static_cast<unsigned int>(_subItems.size()) ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate() {
  if (_enabled) {
    const auto count = static_cast<unsigned int>(_subItems.size());
    // Wraps around: with 3 sub-items, index 2 goes to 0. The index moves before the callback, so
    // it sees the new sub-item.
    setSelectedIndex(count == 0 ? 0 : (_selectedIndex + 1) % count);
  }
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  if (_enabled == enabled) return;
  MenuItem::setEnabled(enabled);
  // Every sub-item is kept in the same enabled state as the toggle.
  for (MenuItem* item : _subItems) item->setEnabled(enabled);
}

}  // namespace kite
