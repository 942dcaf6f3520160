/*
 * Drives a horizontal slider widget: a bar, a progress bar anchored at its left middle so that it
 * grows rightwards, and a ball node holding normal, pressed and disabled sprites. Loading a
 * texture or changing the size only sets dirty flags. adaptRenderers then rescales the bars,
 * retakes the bar length from the content width and re-applies the percent. A touch that starts on
 * the ball maps the finger's x in the slider's space to a whole percent from 0 to 100. It places
 * the ball and the progress bar and fires percentChangedEvent to the listener selector, the
 * callback and the widget callback.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Sprite.h"
#include "base/Touch.h"
#include "ui/Helper.h"
#include "ui/Scale9Sprite.h"
#include "ui/WidgetImage.h"

namespace kite {
namespace ui {

// Pairs the type name with createInstance, so the object factory can build a Slider by name.
ObjectFactory::TInfo Slider::typeInfo("Slider", &Slider::createInstance);

// Touch is turned on at construction, so a new slider receives touches without further setup.
Slider::Slider() { setTouchEnabled(true); }

Slider::~Slider() {
  _sliderEventListener = nullptr;
  _sliderEventSelector = nullptr;
  _eventCallback = nullptr;
}

Slider* Slider::create() {
  auto* slider = new (std::nothrow) Slider();
  // A failed init deletes the object and returns nullptr; deleting a null pointer from a failed
  // nothrow new does nothing.
  if (slider != nullptr && slider->init()) {
    slider->autorelease();
    return slider;
  }
  delete slider;
  return nullptr;
}

Ref* Slider::createInstance() { return create(); }

void Slider::initRenderer() {
  _barRenderer = Scale9Sprite::create();
  _progressBarRenderer = Scale9Sprite::create();
  _barRenderer->setScale9Enabled(false);
  _progressBarRenderer->setScale9Enabled(false);
  _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
  // The bars sit at z -2 and the ball at z -1, so the ball is drawn above both bars.
  addProtectedChild(_barRenderer, -2, -1);
  addProtectedChild(_progressBarRenderer, -2, -1);

  _slidBallNormalRenderer = Sprite::create();
  _slidBallPressedRenderer = Sprite::create();
  // Only the normal ball sprite starts visible; the press-state handlers switch among the three.
  _slidBallPressedRenderer->setVisible(false);
  _slidBallDisabledRenderer = Sprite::create();
  _slidBallDisabledRenderer->setVisible(false);
  _slidBallRenderer = Node::create();
  _slidBallRenderer->addChild(_slidBallNormalRenderer);
  _slidBallRenderer->addChild(_slidBallPressedRenderer);
  _slidBallRenderer->addChild(_slidBallDisabledRenderer);
  // Colour and opacity set on the ball node reach all three state sprites.
  _slidBallRenderer->setCascadeColorEnabled(true);
  _slidBallRenderer->setCascadeOpacityEnabled(true);
  addProtectedChild(_slidBallRenderer, -1, -1);
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType type) {
  // An empty name is ignored, keeping both the current texture and the recorded resource type.
  if (fileName.empty()) return;
  _barTexType = type;
  loadWidgetImage(_barRenderer, fileName, type);
  setupBarTexture();
}

void Slider::setupBarTexture() {
  updateChildrenDisplayedRGBA();
  _barRendererAdaptDirty = true;
  _progressBarRendererDirty = true;
  // The content size is taken from the texture first and the texture size recorded after. The
  // dirty flags make the next adaptRenderers rescale both bars against it.
  updateContentSizeWithTextureSize(_barRenderer->getContentSize());
  _barTextureSize = _barRenderer->getContentSize();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType type) {
  if (fileName.empty()) return;
  _progressBarTexType = type;
  loadWidgetImage(_progressBarRenderer, fileName, type);
  setupProgressBarTexture();
}

void Slider::setupProgressBarTexture() {
  updateChildrenDisplayedRGBA();
  // The left-middle anchor is applied again, so placing the bar at x 0 (see
  // progressBarRendererScaleChangedWithSize) keeps its left end at the slider's left edge.
  _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
  _progressBarTextureSize = _progressBarRenderer->getContentSize();
  _progressBarRendererDirty = true;
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType type) {
  if (normal.empty()) return;
  _ballNTexType = type;
  loadWidgetImage(_slidBallNormalRenderer, normal, type);
  updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType type) {
  if (pressed.empty()) return;
  _ballPTexType = type;
  // This flag makes a press show this sprite instead of zooming the normal one.
  _isSliderBallPressedTextureLoaded = true;
  loadWidgetImage(_slidBallPressedRenderer, pressed, type);
  updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType type) {
  if (disabled.empty()) return;
  _ballDTexType = type;
  // This flag makes the disabled state show this sprite instead of drawing the normal one in gray.
  _isSliderBallDisabledTexturedLoaded = true;
  loadWidgetImage(_slidBallDisabledRenderer, disabled, type);
  updateChildrenDisplayedRGBA();
}

void Slider::setScale9Enabled(bool enabled) {
  // Repeating the current value changes nothing. Otherwise the stored cap insets are re-applied,
  // since they reach a renderer only while scale-9 is on.
  if (_scale9Enabled == enabled) return;
  _scale9Enabled = enabled;
  _barRenderer->setScale9Enabled(enabled);
  _progressBarRenderer->setScale9Enabled(enabled);
  applyScale9IgnoreSize(enabled, _prevIgnoreSize);
  setCapInsetsBarRenderer(_capInsetsBarRenderer);
  setCapInsetsProgressBarRenderer(_capInsetsProgressBarRenderer);
  _barRendererAdaptDirty = true;
  _progressBarRendererDirty = true;
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
  // The insets are first restricted against the renderer's current content size; the restricted
  // rectangle is what is stored.
  _capInsetsBarRenderer = Helper::restrictCapInsetRect(capInsets, _barRenderer->getContentSize());
  if (_scale9Enabled) _barRenderer->setCapInsets(_capInsetsBarRenderer);
}

void Slider::setCapInsetsProgressBarRenderer(const Rect& capInsets) {
  _capInsetsProgressBarRenderer = Helper::restrictCapInsetRect(capInsets, _progressBarRenderer->getContentSize());
  if (_scale9Enabled) _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
}

void Slider::ignoreContentAdaptWithSize(bool ignore) {
  // While scale-9 is on, a request to ignore the content size is refused and _prevIgnoreSize keeps
  // its value.
  if (_scale9Enabled && ignore) return;
  Widget::ignoreContentAdaptWithSize(ignore);
  _prevIgnoreSize = ignore;
}

void Slider::setPercent(int percent) {
  // Clamped to 0..100: 150 becomes 100 and -5 becomes 0. Example: bar length 200 and percent 30
  // put the ball at x 60, half the height up.
  _percent = std::min(100, std::max(0, percent));
  const float x = static_cast<float>(_percent) / 100.0f * _barLength;
  _slidBallRenderer->setPosition(Vec2(x, _contentSize.height / 2.0f));
  if (_scale9Enabled) {
    _progressBarRenderer->setPreferredSize(Size(x, _contentSize.height));
    return;
  }
  // Cut, not squeezed: only the width of the texture rectangle changes.
  if (Sprite* sprite = _progressBarRenderer->getSprite()) {
    Rect rect = sprite->getTextureRect();
    // Example: a 180-wide texture at 30% keeps 54 texels, which a scaleX of 200 / 180 turns into
    // 60 units on screen, level with the ball.
    rect.size.width = _progressBarTextureSize.width * (static_cast<float>(_percent) / 100.0f);
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
  }
}

bool Slider::hitTest(const Vec2& worldPoint) const {
  const Vec2 point = _slidBallNormalRenderer->convertToNodeSpace(worldPoint);
  const Size& size = _slidBallNormalRenderer->getContentSize();
  // Only the normal ball sprite's rectangle counts, edges included, so a touch on the bar away
  // from the ball does not start a drag.
  return point.x >= 0.0f && point.y >= 0.0f && point.x <= size.width && point.y <= size.height;
}

// Before the bar has a length there is no position to read a percent from:
// the percent stays.
int Slider::percentAt(const Vec2& nodePoint) const {
  if (_barLength <= 0.0f) return _percent;
  const float share = std::min(100.0f, std::max(0.0f, nodePoint.x / _barLength * 100.0f));
  // Truncated towards zero: x 150 on a 200 bar gives 75, x 199.9 gives 99, and x -20 is clamped to
  // 0.
  return static_cast<int>(std::trunc(share));
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
  const bool hit = Widget::onTouchBegan(touch, event);
  // The percent jumps to the touch point, and the event fires, only when the base call has set
  // _hit; the base call's result is what is returned.
  if (_hit) {
    setPercent(percentAt(convertToNodeSpace(_touchBeganPosition)));
    percentChangedEvent();
  }
  return hit;
}

// Follows the finger anywhere, so the widget's own move handling (which
// would drop the pressed look off the ball) does not run.
void Slider::onTouchMoved(Touch* touch, Event*) {
  // The move position is stored here because the base handler, which would store it, is skipped.
  _touchMovePosition = touch->getLocation();
  setPercent(percentAt(convertToNodeSpace(_touchMovePosition)));
  // The event fires on every move, even when the percent has not changed.
  percentChangedEvent();
}

void Slider::percentChangedEvent() {
  // Kept alive across the callbacks, which may remove it.
  retain();
  if (_sliderEventListener != nullptr && _sliderEventSelector != nullptr) {
    (_sliderEventListener->*_sliderEventSelector)(this, EventType::ON_PERCENTAGE_CHANGED);
  }
  if (_eventCallback) _eventCallback(this, EventType::ON_PERCENTAGE_CHANGED);
  if (_widgetEventCallback) _widgetEventCallback(this, static_cast<int>(EventType::ON_PERCENTAGE_CHANGED));
  release();
}

Node* Slider::getVirtualRenderer() { return _barRenderer; }

Size Slider::getVirtualRendererSize() const { return _barRenderer->getContentSize(); }

void Slider::onSizeChanged() {
  // Only flags are set; the renderers are rebuilt in adaptRenderers.
  Widget::onSizeChanged();
  _barRendererAdaptDirty = true;
  _progressBarRendererDirty = true;
}

void Slider::adaptRenderers() {
  // Each bar is rebuilt only when flagged, and its flag is cleared after the rebuild.
  if (_barRendererAdaptDirty) {
    barRendererScaleChangedWithSize();
    _barRendererAdaptDirty = false;
  }
  if (_progressBarRendererDirty) {
    progressBarRendererScaleChangedWithSize();
    _progressBarRendererDirty = false;
  }
}

void Slider::barRendererScaleChangedWithSize() {
  const Size& size = _contentSize;
  // The bar length always follows the content width, whichever branch below runs, before
  // setPercent re-places the ball.
  _barLength = size.width;
  if (_unifySize) {
    _barRenderer->setPreferredSize(size);
  } else if (_ignoreSize) {
    _barRenderer->setScale(1.0f);
  } else if (_scale9Enabled) {
    _barRenderer->setPreferredSize(size);
    _barRenderer->setScale(1.0f);
  } else if (_barTextureSize.width <= 0.0f || _barTextureSize.height <= 0.0f) {
    _barRenderer->setScale(1.0f);
  } else {
    // Example: content 300x20 with a 150x10 texture gives scale 2 on both axes; the bar is then
    // centred.
    _barRenderer->setScaleX(size.width / _barTextureSize.width);
    _barRenderer->setScaleY(size.height / _barTextureSize.height);
  }
  _barRenderer->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
  setPercent(_percent);
}

void Slider::progressBarRendererScaleChangedWithSize() {
  const Size& size = _contentSize;
  const Size& texture = _progressBarTextureSize;
  const bool noTexture = texture.width <= 0.0f || texture.height <= 0.0f;
  if (_unifySize) {
    _progressBarRenderer->setPreferredSize(size);
  } else if (_ignoreSize) {
    // When the size is ignored and scale-9 is on, the progress bar keeps its preferred size;
    // setPercent then resizes it to the ball's x.
    if (!_scale9Enabled) {
      if (noTexture) {
        _progressBarRenderer->setScale(1.0f);
      } else {
        _progressBarRenderer->setScaleX(size.width / texture.width);
        _progressBarRenderer->setScaleY(size.height / texture.height);
      }
    }
  } else if (_scale9Enabled) {
    _progressBarRenderer->setPreferredSize(size);
    _progressBarRenderer->setScale(1.0f);
  } else if (noTexture) {
    _progressBarRenderer->setScale(1.0f);
    // Without a texture and without scale-9 or ignored size, this returns before positioning the
    // bar and before setPercent.
    return;
  } else {
    _progressBarRenderer->setScaleX(size.width / texture.width);
    _progressBarRenderer->setScaleY(size.height / texture.height);
  }
  _progressBarRenderer->setPosition(Vec2(0.0f, size.height / 2.0f));
  setPercent(_percent);
}

void Slider::onPressStateChangedToNormal() {
  _slidBallNormalRenderer->setVisible(true);
  _slidBallPressedRenderer->setVisible(false);
  _slidBallDisabledRenderer->setVisible(false);
  _slidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
  // The normal scale is restored here, which undoes the zoom a press applied.
  _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToPressed() {
  _slidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
  if (_isSliderBallPressedTextureLoaded) {
    _slidBallNormalRenderer->setVisible(false);
    _slidBallPressedRenderer->setVisible(true);
    _slidBallDisabledRenderer->setVisible(false);
  } else {
    // Without a pressed texture, the zoom is added to each axis: a scale of 1 with _zoomScale 0.1
    // becomes 1.1.
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX + _zoomScale,
                                      _sliderBallNormalTextureScaleY + _zoomScale);
  }
}

void Slider::onPressStateChangedToDisabled() {
  if (!_isSliderBallDisabledTexturedLoaded) {
    // Without a disabled texture, the normal sprite stays visible and is drawn with the gray
    // program.
    _slidBallNormalRenderer->setGLProgramState(getGrayGLProgramState());
    _slidBallNormalRenderer->setVisible(true);
  } else {
    _slidBallNormalRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(true);
  }
  _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
  _slidBallPressedRenderer->setVisible(false);
}

Widget* Slider::createCloneInstance() { return create(); }

void Slider::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<Slider*>(widget);
  if (model == nullptr) return;
  // Switching scale-9 first means its cap-inset and ignore-size handling runs before the textures
  // are copied.
  setScale9Enabled(model->_scale9Enabled);
  // After the switch, which records this widget's own setting: the clone
  // restores what the model would when scale-9 goes off.
  _prevIgnoreSize = model->_prevIgnoreSize;
  // Bar textures are copied only when the model's renderer has a sprite; the setup calls then size
  // this widget from the new frame.
  if (Sprite* sprite = model->_barRenderer->getSprite()) {
    _barRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
    setupBarTexture();
  }
  if (Sprite* sprite = model->_progressBarRenderer->getSprite()) {
    _progressBarRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
    setupProgressBarTexture();
  }
  _slidBallNormalRenderer->setSpriteFrame(model->_slidBallNormalRenderer->getSpriteFrame());
  updateChildrenDisplayedRGBA();
  _slidBallPressedRenderer->setSpriteFrame(model->_slidBallPressedRenderer->getSpriteFrame());
  updateChildrenDisplayedRGBA();
  _slidBallDisabledRenderer->setSpriteFrame(model->_slidBallDisabledRenderer->getSpriteFrame());
  updateChildrenDisplayedRGBA();
  // The percent is applied before the two loaded flags are copied; these flags decide only how
  // later press and disable changes look.
  setPercent(model->_percent);
  _isSliderBallPressedTextureLoaded = model->_isSliderBallPressedTextureLoaded;
  _isSliderBallDisabledTexturedLoaded = model->_isSliderBallDisabledTexturedLoaded;
  // The clone shares the model's listener pointer and gets copies of both callbacks, so its events
  // reach the same handlers.
  _sliderEventListener = model->_sliderEventListener;
  _sliderEventSelector = model->_sliderEventSelector;
  _eventCallback = model->_eventCallback;
  _widgetEventCallback = model->_widgetEventCallback;
}

}  // namespace ui
}  // namespace kite
