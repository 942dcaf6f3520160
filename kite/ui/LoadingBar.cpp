/*
 * Draws progress as part of one bar image held by a Scale9Sprite protected child. loadTexture and
 * setupTexture record the texture size, set the anchor and mirror by direction, and size the
 * widget to the texture. setPercent and setScale9Enabled then redo the crop or stretch through
 * updateProgressBar. Size changes only set _barRendererAdaptDirty; adaptRenderers later fits the
 * renderer and sets _totalLength, the width that 100 percent fills.
 */
#include "ui/LoadingBar.h"

#include <algorithm>
#include <new>

#include "2d/Sprite.h"
#include "ui/Helper.h"
#include "ui/Scale9Sprite.h"
#include "ui/WidgetImage.h"

namespace kite {
namespace ui {

ObjectFactory::TInfo LoadingBar::typeInfo("LoadingBar", &LoadingBar::createInstance);

LoadingBar* LoadingBar::create() {
  auto* bar = new (std::nothrow) LoadingBar();
  if (bar != nullptr && bar->init()) {
    bar->autorelease();
    return bar;
  }
  delete bar;
  return nullptr;
}

Ref* LoadingBar::createInstance() { return create(); }

void LoadingBar::initRenderer() {
  // Starts plain; the anchor at the left middle makes the bar grow rightwards from its position.
  _barRenderer = Scale9Sprite::create();
  _barRenderer->setScale9Enabled(false);
  addProtectedChild(_barRenderer, -1, -1);
  _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

Node* LoadingBar::getVirtualRenderer() { return _barRenderer; }

void LoadingBar::loadTexture(const std::string& texture, TextureResType type) {
  if (texture.empty()) return;
  _renderBarTexType = type;
  loadWidgetImage(_barRenderer, texture, type);
  setupTexture();
}

// The mirror lives on the whole-image sprite, which only a plain bar draws.
static void mirrorLoadingBarSprite(Scale9Sprite* renderer, bool scale9Enabled, bool mirrored) {
  // A scale-9 bar leaves its sprite's flip untouched by this call.
  if (scale9Enabled) return;
  if (Sprite* sprite = renderer->getSprite()) sprite->setFlippedX(mirrored);
}

void LoadingBar::setupTexture() {
  // Recorded before updateProgressBar crops the sprite, so it holds the whole image size that
  // percentages are taken of.
  _barRendererTextureSize = _barRenderer->getContentSize();
  switch (_direction) {
    case Direction::LEFT:
      _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
      mirrorLoadingBarSprite(_barRenderer, _scale9Enabled, false);
      break;
    case Direction::RIGHT:
      // Anchored at its right end, so the bar grows leftwards from the position placeBarRenderer
      // gives it, which is _totalLength.
      _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
      mirrorLoadingBarSprite(_barRenderer, _scale9Enabled, true);
      break;
  }
  _barRenderer->setCapInsets(_capInsets);
  updateChildrenDisplayedRGBA();
  updateContentSizeWithTextureSize(_barRendererTextureSize);
  updateProgressBar();
  // The renderer is refitted at the next adaptRenderers, since the texture size may have changed.
  _barRendererAdaptDirty = true;
}

void LoadingBar::setDirection(Direction direction) {
  if (_direction == direction) return;
  _direction = direction;
  switch (_direction) {
    case Direction::LEFT:
      _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
      _barRenderer->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
      mirrorLoadingBarSprite(_barRenderer, _scale9Enabled, false);
      break;
    case Direction::RIGHT:
      _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
      // Placed at _totalLength, which is 0 before the first fitting.
      _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height * 0.5f));
      mirrorLoadingBarSprite(_barRenderer, _scale9Enabled, true);
      break;
  }
}

void LoadingBar::setPercent(float percent) {
  // Example: 130 becomes 100 and -5 becomes 0; a clamped value equal to the current one returns
  // early.
  percent = std::min(100.0f, std::max(0.0f, percent));
  if (_percent == percent) return;
  _percent = percent;
  // Before the first fitting the value is only stored.
  if (_totalLength <= 0.0f) return;
  updateProgressBar();
}

void LoadingBar::updateProgressBar() {
  if (_scale9Enabled) {
    // Example: 40 percent of a 200-wide bar gives a preferred width of 80 at the widget's height.
    _barRenderer->setPreferredSize(Size(_percent / 100.0f * _totalLength, _contentSize.height));
    return;
  }
  Sprite* sprite = _barRenderer->getSprite();
  if (sprite == nullptr) return;
  Rect rect = sprite->getTextureRect();
  // The crop keeps the rectangle's origin and shortens its width: 25 percent of a 120-wide texture
  // leaves 30.
  rect.size.width = _barRendererTextureSize.width * (_percent / 100.0f);
  sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::setScale9Enabled(bool enabled) {
  if (_scale9Enabled == enabled) return;
  _scale9Enabled = enabled;
  _barRenderer->setScale9Enabled(enabled);
  applyScale9IgnoreSize(enabled, _prevIgnoreSize);
  // Reapplied so that, when scale-9 comes on, the renderer receives the kept insets.
  setCapInsets(_capInsets);
  updateProgressBar();
  _barRendererAdaptDirty = true;
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
  // Clamped against the current texture size; the renderer gets the insets only while scale-9 is
  // on.
  _capInsets = Helper::restrictCapInsetRect(capInsets, _barRendererTextureSize);
  if (_scale9Enabled) _barRenderer->setCapInsets(_capInsets);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
  // A scale-9 bar refuses to ignore its size; the request is dropped and not remembered in
  // _prevIgnoreSize.
  if (_scale9Enabled && ignore) return;
  Widget::ignoreContentAdaptWithSize(ignore);
  _prevIgnoreSize = ignore;
}

void LoadingBar::onSizeChanged() {
  Widget::onSizeChanged();
  _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers() {
  if (!_barRendererAdaptDirty) return;
  barRendererScaleChangedWithSize();
  _barRendererAdaptDirty = false;
}

// Fitting never re-crops a plain bar: a percent stored before the first
// fitting shows at the next redraw.
void LoadingBar::barRendererScaleChangedWithSize() {
  // With a unified size only the length follows the width; the renderer's scale is left alone.
  if (_unifySize) {
    _totalLength = _contentSize.width;
  } else if (_ignoreSize) {
    // A scale-9 bar that ignores its size keeps _totalLength and its scale as they were.
    if (!_scale9Enabled) {
      _totalLength = _barRendererTextureSize.width;
      _barRenderer->setScale(1.0f);
    }
  } else {
    _totalLength = _contentSize.width;
    if (_scale9Enabled) {
      _barRenderer->setPreferredSize(Size(_percent / 100.0f * _totalLength, _contentSize.height));
      _barRenderer->setScale(1.0f);
    } else {
      const Size& textureSize = _barRendererTextureSize;
      // An empty texture also skips placing, so the renderer keeps its position.
      if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        _barRenderer->setScale(1.0f);
        return;
      }
      // Example: a 300x20 widget with a 150x10 texture scales the renderer by 2 on both axes.
      _barRenderer->setScaleX(_contentSize.width / textureSize.width);
      _barRenderer->setScaleY(_contentSize.height / textureSize.height);
    }
  }
  placeBarRenderer();
}

void LoadingBar::placeBarRenderer() {
  switch (_direction) {
    case Direction::LEFT:
      _barRenderer->setPosition(Vec2(0.0f, _contentSize.height / 2.0f));
      break;
    case Direction::RIGHT:
      _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height / 2.0f));
      break;
  }
}

Widget* LoadingBar::createCloneInstance() { return create(); }

void LoadingBar::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<LoadingBar*>(widget);
  if (model == nullptr) return;
  // Switching first makes the renderer match the model's mode before the texture and insets are
  // set.
  setScale9Enabled(model->_scale9Enabled);
  // After the switch, which records this widget's own setting: the clone
  // restores what the model would when scale-9 goes off.
  _prevIgnoreSize = model->_prevIgnoreSize;
  // Only a model with a sprite passes its frame on; otherwise the clone keeps its own texture.
  if (Sprite* sprite = model->_barRenderer->getSprite()) {
    _barRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
    setupTexture();
  }
  setCapInsets(model->_capInsets);
  setPercent(model->_percent);
  // Direction comes last; setDirection returns early when it already matches, keeping the anchor
  // and mirror setupTexture chose.
  setDirection(model->_direction);
}

}  // namespace ui
}  // namespace kite
