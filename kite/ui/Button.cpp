// Button: creation, images, scale-9 and cap insets, size, fitting, press
// states and cloning. The title lives in ButtonTitle.cpp.
#include "ui/Button.h"

#include <algorithm>
#include <new>

#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "ui/Helper.h"
#include "ui/Scale9Sprite.h"

namespace kite {
namespace ui {

namespace {
// A negative z order, so the three images sort before protected children with a higher z.
constexpr int kButtonImageZ = -2;
// All three renderers share this tag, so it cannot tell them apart.
constexpr int kButtonRendererTag = -1;
// How long the zoom actions take, in seconds.
constexpr float kButtonZoomDuration = 0.05f;
}  // namespace

// Registers the name "Button" with createInstance, so the object factory can build a button by
// name.
ObjectFactory::TInfo Button::typeInfo("Button", &Button::createInstance);

// A button takes touches from construction on.
Button::Button() { setTouchEnabled(true); }

Button::~Button() = default;

// The nothrow new gives null when allocation fails, and deleting null does nothing. Callers
// therefore get either an autoreleased, initialised button or null.
Button* Button::create() {
  auto* button = new (std::nothrow) Button();
  if (button != nullptr && button->init()) {
    button->autorelease();
    return button;
  }
  delete button;
  return nullptr;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
  auto* button = new (std::nothrow) Button();
  if (button != nullptr && button->init(normalImage, selectedImage, disableImage, texType)) {
    button->autorelease();
    return button;
  }
  delete button;
  return nullptr;
}

Ref* Button::createInstance() { return create(); }

// Image loading returns nothing, so the result depends only on Widget::init. A missing or empty
// image name still counts as success.
bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType) {
  if (!Widget::init()) return false;
  loadTextures(normalImage, selectedImage, disableImage, texType);
  return true;
}

// Slicing starts off on all three renderers to match _scale9Enabled's false default.
// setScale9Enabled pushes the flag only when it changes, so the two must start in agreement.
void Button::initRenderer() {
  _buttonNormalRenderer = Scale9Sprite::create();
  _buttonClickedRenderer = Scale9Sprite::create();
  _buttonDisabledRenderer = Scale9Sprite::create();
  _buttonClickedRenderer->setScale9Enabled(false);
  _buttonNormalRenderer->setScale9Enabled(false);
  _buttonDisabledRenderer->setScale9Enabled(false);
  addProtectedChild(_buttonNormalRenderer, kButtonImageZ, kButtonRendererTag);
  addProtectedChild(_buttonClickedRenderer, kButtonImageZ, kButtonRendererTag);
  addProtectedChild(_buttonDisabledRenderer, kButtonImageZ, kButtonRendererTag);
}

// --- Images ------------------------------------------------------------------

namespace {
// Loads an image by file or sprite-frame name; other types load nothing.
void loadButtonImage(Scale9Sprite* renderer, const std::string& name, Widget::TextureResType texType) {
  // For any other type the renderer keeps its previous image. The caller's setup step still runs,
  // recording that image's size as loaded.
  switch (texType) {
    case Widget::TextureResType::LOCAL:
      renderer->initWithFile(name);
      break;
    case Widget::TextureResType::PLIST:
      renderer->initWithSpriteFrameName(name);
      break;
  }
}
}  // namespace

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
  loadTextureNormal(normal, texType);
  loadTexturePressed(selected, texType);
  loadTextureDisabled(disabled, texType);
}

// An empty name leaves the image, its size and its flags untouched.
void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
  if (normal.empty()) return;
  loadButtonImage(_buttonNormalRenderer, normal, texType);
  setupNormalTexture();
}

// Only the normal image sets the button's own size. Without unify size the size becomes the
// texture's. With unify size and slicing off it becomes the larger of title and image. With unify
// size and slicing on the custom size stays.
void Button::setupNormalTexture() {
  _normalTextureSize = _buttonNormalRenderer->getContentSize();
  updateChildrenDisplayedRGBA();
  if (!_unifySize) {
    updateContentSizeWithTextureSize(_normalTextureSize);
  } else if (!_scale9Enabled) {
    updateContentSizeWithTextureSize(getNormalSize());
  }
  // The dirty flag defers scaling to adaptRenderers.
  _normalTextureLoaded = true;
  _normalTextureAdaptDirty = true;
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
  if (selected.empty()) return;
  loadButtonImage(_buttonClickedRenderer, selected, texType);
  setupPressedTexture();
}

// The frame overloads skip the empty-name check, and cloning uses them.
void Button::loadTexturePressed(SpriteFrame* frame) {
  _buttonClickedRenderer->initWithSpriteFrame(frame);
  setupPressedTexture();
}

void Button::setupPressedTexture() {
  setupImage(_buttonClickedRenderer, &_pressedTextureSize, &_pressedTextureLoaded, &_pressedTextureAdaptDirty);
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
  if (disabled.empty()) return;
  loadButtonImage(_buttonDisabledRenderer, disabled, texType);
  setupDisabledTexture();
}

void Button::loadTextureDisabled(SpriteFrame* frame) {
  _buttonDisabledRenderer->initWithSpriteFrame(frame);
  setupDisabledTexture();
}

void Button::setupDisabledTexture() {
  setupImage(_buttonDisabledRenderer, &_disabledTextureSize, &_disabledTextureLoaded, &_disabledTextureAdaptDirty);
}

// The size after loading becomes the natural size used for fitting and inset clamping. The
// button's content size does not change here.
void Button::setupImage(Scale9Sprite* renderer, Size* textureSize, bool* loaded, bool* adaptDirty) {
  *textureSize = renderer->getContentSize();
  updateChildrenDisplayedRGBA();
  *loaded = true;
  *adaptDirty = true;
}

// --- Scale-9 and cap insets --------------------------------------------------

void Button::setScale9Enabled(bool enabled) {
  // The early return keeps a repeated call from resetting the bright style and reapplying the
  // insets for nothing.
  if (_scale9Enabled == enabled) return;
  _scale9Enabled = enabled;
  _buttonNormalRenderer->setScale9Enabled(enabled);
  _buttonClickedRenderer->setScale9Enabled(enabled);
  _buttonDisabledRenderer->setScale9Enabled(enabled);
  applyScale9IgnoreSize(enabled, _prevIgnoreSize);
  // Inset setters push to the renderers only while slicing is on. Reapplying here hands over
  // insets stored while it was off.
  setCapInsetsNormalRenderer(_capInsetsNormal);
  setCapInsetsPressedRenderer(_capInsetsPressed);
  setCapInsetsDisabledRenderer(_capInsetsDisabled);
  _brightStyle = BrightStyle::NONE;
  setBright(_bright);
  _normalTextureAdaptDirty = _pressedTextureAdaptDirty = _disabledTextureAdaptDirty = true;
}

void Button::setCapInsets(const Rect& capInsets) {
  setCapInsetsNormalRenderer(capInsets);
  setCapInsetsPressedRenderer(capInsets);
  setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
  // Insets are clamped against the size recorded at the last load. Insets set before an image
  // loads are therefore clamped against the earlier size.
  _capInsetsNormal = Helper::restrictCapInsetRect(capInsets, _normalTextureSize);
  if (_scale9Enabled) _buttonNormalRenderer->setCapInsets(_capInsetsNormal);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
  _capInsetsPressed = Helper::restrictCapInsetRect(capInsets, _pressedTextureSize);
  if (_scale9Enabled) _buttonClickedRenderer->setCapInsets(_capInsetsPressed);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
  _capInsetsDisabled = Helper::restrictCapInsetRect(capInsets, _disabledTextureSize);
  if (_scale9Enabled) _buttonDisabledRenderer->setCapInsets(_capInsetsDisabled);
}

// --- Size --------------------------------------------------------------------

Size Button::getNormalSize() const {
  // Takes the larger value on each axis: a 120 × 30 title and a 100 × 40 image give 120 × 40. With
  // no title, only the image counts.
  Size title = _titleRenderer != nullptr ? _titleRenderer->getContentSize() : Size::ZERO;
  const Size& image = _buttonNormalRenderer->getContentSize();
  return Size(std::max(title.width, image.width), std::max(title.height, image.height));
}

// Under unify size the flag is neither stored nor passed to the base class; the size is recomputed
// instead.
void Button::ignoreContentAdaptWithSize(bool ignore) {
  if (_unifySize) {
    updateContentSize();
    return;
  }
  // A sliced button always takes its custom size.
  if (_scale9Enabled && ignore) return;
  Widget::ignoreContentAdaptWithSize(ignore);
  // A true value rejected while slicing is on is not recorded here. Turning slicing off therefore
  // restores the last accepted setting.
  _prevIgnoreSize = ignore;
}

void Button::updateContentSize() {
  if (_unifySize) {
    // Calls the ProtectedNode setter directly, skipping the Widget level, then runs onSizeChanged
    // itself. That recentres the title and marks the images for refitting.
    ProtectedNode::setContentSize(_scale9Enabled ? _customSize : getNormalSize());
    onSizeChanged();
    return;
  }
  // Without unify size, only a button that ignores its custom size follows its renderers' size.
  if (_ignoreSize) setContentSize(getVirtualRendererSize());
}

Size Button::getVirtualRendererSize() const {
  if (_unifySize) return getNormalSize();
  // A button with a non-empty title and no normal image loaded is measured by its title.
  if (_titleRenderer != nullptr && !_normalTextureLoaded && !_titleRenderer->getString().empty()) {
    return _titleRenderer->getContentSize();
  }
  return _normalTextureSize;
}

Node* Button::getVirtualRenderer() {
  // The disabled image wins over any press style. With style NONE there is no current renderer, so
  // this returns null.
  if (!_bright) return _buttonDisabledRenderer;
  switch (_brightStyle) {
    case BrightStyle::NORMAL:
      return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
      return _buttonClickedRenderer;
    case BrightStyle::NONE:
      break;
  }
  return nullptr;
}

void Button::onSizeChanged() {
  Widget::onSizeChanged();
  if (_titleRenderer != nullptr) {
    // The title stays centred, while image scaling waits for adaptRenderers.
    _titleRenderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
  }
  _normalTextureAdaptDirty = _pressedTextureAdaptDirty = _disabledTextureAdaptDirty = true;
}

// --- Fitting -----------------------------------------------------------------

void Button::adaptRenderers() {
  // Only images marked dirty are refitted, and each flag is cleared once its image is done.
  if (_normalTextureAdaptDirty) {
    fitRenderer(_buttonNormalRenderer, _normalTextureSize, &_normalTextureScaleXInSize, &_normalTextureScaleYInSize);
    _normalTextureAdaptDirty = false;
  }
  if (_pressedTextureAdaptDirty) {
    fitRenderer(_buttonClickedRenderer, _pressedTextureSize, &_pressedTextureScaleXInSize,
                &_pressedTextureScaleYInSize);
    _pressedTextureAdaptDirty = false;
  }
  if (_disabledTextureAdaptDirty) {
    // The disabled image passes no scale outputs. The press-state hooks restore fitted scales only
    // for the normal and pressed images.
    fitRenderer(_buttonDisabledRenderer, _disabledTextureSize, nullptr, nullptr);
    _disabledTextureAdaptDirty = false;
  }
}

void Button::fitRenderer(Scale9Sprite* renderer, const Size& textureSize, float* scaleX, float* scaleY) {
  const bool keepsScales = scaleX != nullptr;
  // Ignoring the size without unify keeps the natural size at scale 1. With slicing on in this
  // case, only the position changes.
  if (_ignoreSize && !_unifySize) {
    if (!_scale9Enabled) {
      renderer->setScale(1.0f);
      if (keepsScales) *scaleX = *scaleY = 1.0f;
    }
  } else if (_scale9Enabled) {
    if (!keepsScales) renderer->setScale(1.0f);
    renderer->setPreferredSize(_contentSize);
    if (keepsScales) {
      *scaleX = *scaleY = 1.0f;
      renderer->setScale(1.0f);
    }
  } else {
    // An empty texture would divide by zero. The renderer gets scale 1 and returns before
    // centring, so it keeps its old position.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
      renderer->setScale(1.0f);
      return;
    }
    // Each axis is scaled on its own: a 200 × 50 content box over a 100 × 25 texture gives 2 and
    // 2.
    const float fitX = _contentSize.width / textureSize.width;
    const float fitY = _contentSize.height / textureSize.height;
    renderer->setScaleX(fitX);
    renderer->setScaleY(fitY);
    if (keepsScales) {
      *scaleX = fitX;
      *scaleY = fitY;
    }
  }
  renderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

// --- Press states ------------------------------------------------------------

void Button::showRenderers(bool normal, bool pressed, bool disabled) {
  _buttonNormalRenderer->setVisible(normal);
  _buttonClickedRenderer->setVisible(pressed);
  _buttonDisabledRenderer->setVisible(disabled);
}

// Normal is always shown. With a pressed image and actions on, both images snap back to their
// fitted scales. Under unify size the title animates back to 1; otherwise it snaps.
void Button::onPressStateChangedToNormal() {
  showRenderers(true, false, false);
  _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
  if (_pressedTextureLoaded) {
    // With actions off, the pressed hook zoomed nothing, so the scales are left alone.
    if (!_pressedActionEnabled) return;
    _buttonNormalRenderer->stopAllActions();
    _buttonClickedRenderer->stopAllActions();
    _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
    _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
    if (_titleRenderer != nullptr) {
      _titleRenderer->stopAllActions();
      if (_unifySize) {
        _titleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, 1.0f, 1.0f));
      } else {
        _titleRenderer->setScaleX(1.0f);
        _titleRenderer->setScaleY(1.0f);
      }
    }
    return;
  }
  // With no pressed image, the pressed hook zoomed the normal image directly, so that zoom is
  // undone here.
  _buttonNormalRenderer->stopAllActions();
  _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
  if (_titleRenderer != nullptr) {
    _titleRenderer->stopAllActions();
    _titleRenderer->setScaleX(1.0f);
    _titleRenderer->setScaleY(1.0f);
  }
}

// The pressed image animates to its fitted scale plus _zoomScale over kButtonZoomDuration; fitted
// 2 with zoom 0.1 gives 2.1. The hidden normal image snaps to the same values.
void Button::onPressStateChangedToPressed() {
  _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
  if (_pressedTextureLoaded) {
    showRenderers(false, true, false);
    if (!_pressedActionEnabled) return;
    _buttonNormalRenderer->stopAllActions();
    _buttonClickedRenderer->stopAllActions();
    const float zoomX = _pressedTextureScaleXInSize + _zoomScale;
    const float zoomY = _pressedTextureScaleYInSize + _zoomScale;
    _buttonClickedRenderer->runAction(ScaleTo::create(kButtonZoomDuration, zoomX, zoomY));
    _buttonNormalRenderer->setScale(zoomX, zoomY);
    if (_titleRenderer != nullptr) {
      _titleRenderer->stopAllActions();
      _titleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, 1.0f + _zoomScale, 1.0f + _zoomScale));
    }
    return;
  }
  // The pressed renderer has no image: showing it draws nothing.
  showRenderers(true, true, false);
  // The normal image is zoomed from its own fitted scale without an action; fitted 1.5 becomes
  // 1.6.
  _buttonNormalRenderer->stopAllActions();
  _buttonNormalRenderer->setScale(_normalTextureScaleXInSize + _zoomScale, _normalTextureScaleYInSize + _zoomScale);
  if (_titleRenderer != nullptr) {
    _titleRenderer->stopAllActions();
    _titleRenderer->setScaleX(1.0f + _zoomScale);
    _titleRenderer->setScaleY(1.0f + _zoomScale);
  }
}

void Button::onPressStateChangedToDisabled() {
  // The disabled image replaces the normal one only if it was loaded. Otherwise a loaded normal
  // image turns gray, and with neither loaded the normal image shows unchanged.
  if (_disabledTextureLoaded) {
    _buttonNormalRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(true);
  } else if (_normalTextureLoaded) {
    _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
  }
  // In every case the pressed image hides and both fitted scales return, undoing any zoom.
  _buttonClickedRenderer->setVisible(false);
  _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
  _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
}

// --- Cloning -----------------------------------------------------------------

Widget* Button::createCloneInstance() { return create(); }

// Models that are not buttons are ignored. Scale-9 is copied first because inset setters push to
// the renderers only while it is on.
void Button::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<Button*>(widget);
  if (model == nullptr) return;
  setScale9Enabled(model->_scale9Enabled);
  // After the switch, which records this widget's own setting: the clone
  // restores what the model would when scale-9 goes off.
  _prevIgnoreSize = model->_prevIgnoreSize;
  // Images are copied by sprite frame, and only where the model's renderer has a sprite. The
  // normal image goes through setupNormalTexture, so the clone's size follows it as well.
  if (Sprite* sprite = model->_buttonNormalRenderer->getSprite()) {
    _buttonNormalRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
    setupNormalTexture();
  }
  if (Sprite* sprite = model->_buttonClickedRenderer->getSprite()) loadTexturePressed(sprite->getSpriteFrame());
  if (Sprite* sprite = model->_buttonDisabledRenderer->getSprite()) loadTextureDisabled(sprite->getSpriteFrame());
  // Insets come after the images so they are clamped against the clone's newly recorded texture
  // sizes.
  setCapInsetsNormalRenderer(model->_capInsetsNormal);
  setCapInsetsPressedRenderer(model->_capInsetsPressed);
  setCapInsetsDisabledRenderer(model->_capInsetsDisabled);
  if (model->_titleRenderer != nullptr) {
    // The title is copied inside one change block, so the clone fits to it once at endTitleChanges
    // rather than after each setter.
    beginTitleChanges();
    setTitleText(model->getTitleText());
    setTitleFontName(model->getTitleFontName());
    setTitleFontSize(static_cast<float>(model->_fontSize));
    setTitleColor(model->getTitleColor());
    endTitleChanges();
  }
  _pressedActionEnabled = model->_pressedActionEnabled;
  _zoomScale = model->_zoomScale;
}

}  // namespace ui
}  // namespace kite
