/*
 * Implements the check box as five sprites, made once in initRenderer and stacked as protected
 * children, whose images are loaded one by one by name or by sprite frame. Loading an image or
 * resizing only marks sprites dirty; adaptRenderers later fits each dirty sprite to the content
 * size through fitRenderer, and the box's fitted scale is kept for the press-state handlers to
 * restore or enlarge. The press-state handlers choose which sprites are visible and which shader
 * they use, while a touch end toggles the selection and then reports it through up to three kinds
 * of handler. Cloning copies the images, the selection, the handlers and the loaded flags.
 */
#include "ui/CheckBox.h"

#include <new>

#include "2d/Sprite.h"
#include "ui/WidgetImage.h"

namespace kite {
namespace ui {

// Registers the name "CheckBox" with createInstance when the program's statics are initialised.
ObjectFactory::TInfo CheckBox::typeInfo("CheckBox", &CheckBox::createInstance);

CheckBox::CheckBox() { setTouchEnabled(true); }

CheckBox::~CheckBox() {
  _checkBoxEventListener = nullptr;
  _checkBoxEventSelector = nullptr;
  _checkBoxEventCallback = nullptr;
}

// On a failed init the half-built box is deleted here and null returned; on success it is
// autoreleased before being returned.
CheckBox* CheckBox::create() {
  auto* box = new (std::nothrow) CheckBox();
  if (box != nullptr && box->init()) {
    box->autorelease();
    return box;
  }
  delete box;
  return nullptr;
}

Ref* CheckBox::createInstance() { return create(); }

// _isSelected starts true, so this branch runs for every fresh box and hides the cross; it needs
// the cross sprite to exist once Widget::init has returned.
bool CheckBox::init() {
  if (!Widget::init()) return false;
  if (_isSelected) {
    _isSelected = false;
    _frontCrossRenderer->setVisible(false);
  }
  return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType) {
  if (!init()) return false;
  loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
  return true;
}

void CheckBox::initRenderer() {
  _backGroundBoxRenderer = Sprite::create();
  _backGroundSelectedBoxRenderer = Sprite::create();
  _frontCrossRenderer = Sprite::create();
  _backGroundBoxDisabledRenderer = Sprite::create();
  _frontCrossDisabledRenderer = Sprite::create();
  addProtectedChild(_backGroundBoxRenderer, -1, -1);
  addProtectedChild(_backGroundSelectedBoxRenderer, -1, -1);
  addProtectedChild(_frontCrossRenderer, -1, -1);
  addProtectedChild(_backGroundBoxDisabledRenderer, -1, -1);
  addProtectedChild(_frontCrossDisabledRenderer, -1, -1);
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType) {
  loadTextureBackGround(backGround, texType);
  loadTextureBackGroundSelected(backGroundSelected, texType);
  loadTextureFrontCross(cross, texType);
  loadTextureBackGroundDisabled(backGroundDisabled, texType);
  loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// Only the box image sets the widget's natural size; the other images just mark their sprite for
// refitting.
void CheckBox::loadTextureBackGround(const std::string& backGround, TextureResType type) {
  if (backGround.empty()) return;
  _backGroundTexType = type;
  loadWidgetImage(_backGroundBoxRenderer, backGround, type);
  updateChildrenDisplayedRGBA();
  updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
  _backGroundBoxRendererAdaptDirty = true;
}

// Unlike the named load, this has no empty check and leaves _backGroundTexType as it was;
// copySpecialProperties uses it.
void CheckBox::loadTextureBackGround(SpriteFrame* spriteFrame) {
  _backGroundBoxRenderer->setSpriteFrame(spriteFrame);
  updateChildrenDisplayedRGBA();
  updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
  _backGroundBoxRendererAdaptDirty = true;
}

void CheckBox::loadTextureBackGroundSelected(const std::string& backGroundSelected, TextureResType type) {
  if (backGroundSelected.empty()) return;
  _backGroundSelectedTexType = type;
  // The loaded flags decide whether the press handlers show these images or fall back to zooming
  // or the grey shader.
  _isBackgroundSelectedTextureLoaded = true;
  loadWidgetImage(_backGroundSelectedBoxRenderer, backGroundSelected, type);
  updateChildrenDisplayedRGBA();
  _backGroundSelectedBoxRendererAdaptDirty = true;
}

void CheckBox::loadTextureFrontCross(const std::string& cross, TextureResType type) {
  if (cross.empty()) return;
  _frontCrossTexType = type;
  loadWidgetImage(_frontCrossRenderer, cross, type);
  updateChildrenDisplayedRGBA();
  _frontCrossRendererAdaptDirty = true;
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& backGroundDisabled, TextureResType type) {
  if (backGroundDisabled.empty()) return;
  _backGroundDisabledTexType = type;
  _isBackgroundDisabledTextureLoaded = true;
  loadWidgetImage(_backGroundBoxDisabledRenderer, backGroundDisabled, type);
  updateChildrenDisplayedRGBA();
  _backGroundBoxDisabledRendererAdaptDirty = true;
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& frontCrossDisabled, TextureResType type) {
  if (frontCrossDisabled.empty()) return;
  _frontCrossDisabledTexType = type;
  _isFrontCrossDisabledTextureLoaded = true;
  loadWidgetImage(_frontCrossDisabledRenderer, frontCrossDisabled, type);
  updateChildrenDisplayedRGBA();
  _frontCrossDisabledRendererAdaptDirty = true;
}

// Only the cross sprite follows the selection here; the disabled cross is shown or hidden by the
// press handlers.
void CheckBox::setSelected(bool selected) {
  if (selected == _isSelected) return;
  _isSelected = selected;
  _frontCrossRenderer->setVisible(selected);
}

// The state flips before Widget::onTouchEnded runs, so its callbacks and the selection event both
// see the new value.
void CheckBox::onTouchEnded(Touch* touch, Event* event) {
  if (_isSelected) {
    setSelected(false);
  } else {
    setSelected(true);
  }
  // Kept alive across the callbacks and the selection event: either may
  // remove it.
  retain();
  Widget::onTouchEnded(touch, event);
  dispatchSelectChangedEvent(_isSelected);
  release();
}

void CheckBox::dispatchSelectChangedEvent(bool selected) {
  // SELECTED is 0 and UNSELECTED 1, the ints the widget callback receives.
  const EventType eventType = selected ? EventType::SELECTED : EventType::UNSELECTED;
  if (_checkBoxEventCallback) _checkBoxEventCallback(this, eventType);
  if (_widgetEventCallback) _widgetEventCallback(this, static_cast<int>(eventType));
  // The legacy pair is called only when both the target and its member function are set.
  if (_checkBoxEventListener != nullptr && _checkBoxEventSelector != nullptr) {
    (_checkBoxEventListener->*_checkBoxEventSelector)(this, eventType);
  }
}

Node* CheckBox::getVirtualRenderer() { return _backGroundBoxRenderer; }

// The box's unscaled size, not the fitted one.
Size CheckBox::getVirtualRendererSize() const { return _backGroundBoxRenderer->getContentSize(); }

// Restores the box and cross to the fitted box scale, undoing the press zoom; the cross is shown
// again only when selected, and it is then marked for refitting.
void CheckBox::onPressStateChangedToNormal() {
  _backGroundBoxRenderer->setVisible(true);
  _backGroundSelectedBoxRenderer->setVisible(false);
  _backGroundBoxDisabledRenderer->setVisible(false);
  _frontCrossDisabledRenderer->setVisible(false);
  _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
  _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
  _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
  _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
  if (_isSelected) {
    _frontCrossRenderer->setVisible(true);
    _frontCrossRendererAdaptDirty = true;
  }
}

// With a pressed image loaded the sprites are swapped; without one, the box and cross grow by
// _zoomScale on both axes, so a fitted scale of 2 by 1 becomes 2.1 by 1.1.
void CheckBox::onPressStateChangedToPressed() {
  _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
  _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
  if (_isBackgroundSelectedTextureLoaded) {
    _backGroundBoxRenderer->setVisible(false);
    _backGroundSelectedBoxRenderer->setVisible(true);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
  } else {
    _backGroundBoxRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
    _frontCrossRenderer->setScale(_backgroundTextureScaleX + _zoomScale, _backgroundTextureScaleY + _zoomScale);
  }
}

// The disabled images replace the box only when both are loaded; with either missing the normal
// box and cross are greyed by shader instead. In both cases the cross is hidden and the disabled
// cross is shown for a selected box.
void CheckBox::onPressStateChangedToDisabled() {
  if (!_isBackgroundDisabledTextureLoaded || !_isFrontCrossDisabledTextureLoaded) {
    _backGroundBoxRenderer->setGLProgramState(getGrayGLProgramState());
    _frontCrossRenderer->setGLProgramState(getGrayGLProgramState());
  } else {
    _backGroundBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(true);
  }
  _backGroundSelectedBoxRenderer->setVisible(false);
  _frontCrossRenderer->setVisible(false);
  _backGroundBoxRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
  _frontCrossRenderer->setScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
  if (_isSelected) {
    _frontCrossDisabledRenderer->setVisible(true);
    _frontCrossDisabledRendererAdaptDirty = true;
  }
}

// Any of the five may need fitting to the new content size, so all are marked.
void CheckBox::onSizeChanged() {
  Widget::onSizeChanged();
  _backGroundBoxRendererAdaptDirty = true;
  _backGroundSelectedBoxRendererAdaptDirty = true;
  _frontCrossRendererAdaptDirty = true;
  _backGroundBoxDisabledRendererAdaptDirty = true;
  _frontCrossDisabledRendererAdaptDirty = true;
}

// Fits only the sprites whose flag is set, then clears it; the box is recognised by pointer so
// that only its scale is recorded.
void CheckBox::adaptRenderers() {
  struct Entry {
    Sprite* renderer;
    bool* dirty;
  } entries[] = {{_backGroundBoxRenderer, &_backGroundBoxRendererAdaptDirty},
                 {_backGroundSelectedBoxRenderer, &_backGroundSelectedBoxRendererAdaptDirty},
                 {_frontCrossRenderer, &_frontCrossRendererAdaptDirty},
                 {_backGroundBoxDisabledRenderer, &_backGroundBoxDisabledRendererAdaptDirty},
                 {_frontCrossDisabledRenderer, &_frontCrossDisabledRendererAdaptDirty}};
  for (const Entry& entry : entries) {
    if (!*entry.dirty) continue;
    fitRenderer(entry.renderer, entry.renderer == _backGroundBoxRenderer);
    *entry.dirty = false;
  }
}

// With content 100 by 50 and a texture of 50 by 25 the sprite is scaled 2 by 2 and placed at (50,
// 25); ignoring size leaves scale 1 but still centres it.
void CheckBox::fitRenderer(Sprite* renderer, bool isBox) {
  if (_ignoreSize) {
    renderer->setScale(1.0f);
    if (isBox) _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
  } else {
    const Size& textureSize = renderer->getContentSize();
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
      renderer->setScale(1.0f);
      if (isBox) _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
      return;
    }
    const float scaleX = _contentSize.width / textureSize.width;
    const float scaleY = _contentSize.height / textureSize.height;
    renderer->setScaleX(scaleX);
    renderer->setScaleY(scaleY);
    if (isBox) {
      _backgroundTextureScaleX = scaleX;
      _backgroundTextureScaleY = scaleY;
    }
  }
  renderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

Widget* CheckBox::createCloneInstance() { return create(); }

// Anything other than a check box is ignored. The box goes through the sprite-frame load, which
// also resets this widget's natural size; the other four frames are copied as they are and marked
// for refitting. Texture types are not copied.
void CheckBox::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<CheckBox*>(widget);
  if (model == nullptr) return;
  loadTextureBackGround(model->_backGroundBoxRenderer->getSpriteFrame());
  struct Pair {
    Sprite* mine;
    Sprite* theirs;
    bool* dirty;
  } pairs[] = {
      {_backGroundSelectedBoxRenderer, model->_backGroundSelectedBoxRenderer, &_backGroundSelectedBoxRendererAdaptDirty},
      {_frontCrossRenderer, model->_frontCrossRenderer, &_frontCrossRendererAdaptDirty},
      {_backGroundBoxDisabledRenderer, model->_backGroundBoxDisabledRenderer, &_backGroundBoxDisabledRendererAdaptDirty},
      {_frontCrossDisabledRenderer, model->_frontCrossDisabledRenderer, &_frontCrossDisabledRendererAdaptDirty}};
  for (const Pair& pair : pairs) {
    pair.mine->setSpriteFrame(pair.theirs->getSpriteFrame());
    updateChildrenDisplayedRGBA();
    *pair.dirty = true;
  }
  // setSelected fires no event, so cloning reports nothing to the handlers copied just below.
  setSelected(model->_isSelected);
  _checkBoxEventListener = model->_checkBoxEventListener;
  _checkBoxEventSelector = model->_checkBoxEventSelector;
  _checkBoxEventCallback = model->_checkBoxEventCallback;
  _widgetEventCallback = model->_widgetEventCallback;
  _zoomScale = model->_zoomScale;
  // These scales last only until adaptRenderers refits the box, which its load above marked dirty.
  _backgroundTextureScaleX = model->_backgroundTextureScaleX;
  _backgroundTextureScaleY = model->_backgroundTextureScaleY;
  // Copied here because the frame copies above leave the loaded flags untouched.
  _isBackgroundSelectedTextureLoaded = model->_isBackgroundSelectedTextureLoaded;
  _isBackgroundDisabledTextureLoaded = model->_isBackgroundDisabledTextureLoaded;
  _isFrontCrossDisabledTextureLoaded = model->_isFrontCrossDisabledTextureLoaded;
}

}  // namespace ui
}  // namespace kite
