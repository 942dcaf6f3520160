/*
 * Shows one image through a Scale9Sprite renderer that starts with scale-9 off. Loading an image
 * records its texture size, sets the natural size from it and marks the renderer dirty;
 * adaptRenderers then scales or stretches it to the content size. Cap insets are kept clamped to
 * the recorded texture size and passed to the renderer only while scale-9 is on.
 */
#include "ui/ImageView.h"

#include <new>

#include "2d/Sprite.h"
#include "base/Create.h"
#include "ui/Helper.h"
#include "ui/Scale9Sprite.h"
#include "ui/WidgetImage.h"

namespace kite {
namespace ui {

ObjectFactory::TInfo ImageView::typeInfo("ImageView", &ImageView::createInstance);

ImageView* ImageView::create() {
  return finishCreate(new (std::nothrow) ImageView(), [](ImageView* view) { return view->init(); });
}

Ref* ImageView::createInstance() { return create(); }

bool ImageView::init() {
  if (!Widget::init()) return false;
  _imageTexType = TextureResType::LOCAL;
  return true;
}

// Calls Widget::init, not the overload above, so the texture type is left as it is when the name
// is empty.
bool ImageView::init(const std::string& imageFileName, TextureResType type) {
  if (!Widget::init()) return false;
  loadTexture(imageFileName, type);
  return true;
}

void ImageView::initRenderer() {
  _imageRenderer = Scale9Sprite::create();
  _imageRenderer->setScale9Enabled(false);
  addProtectedChild(_imageRenderer, -1, -1);
}

Node* ImageView::getVirtualRenderer() { return _imageRenderer; }

void ImageView::loadTexture(const std::string& fileName, TextureResType type) {
  if (fileName.empty()) return;
  _imageTexType = type;
  loadWidgetImage(_imageRenderer, fileName, type);
  setupTexture();
}

// The recorded size is what setCapInsets clamps against and what plain scaling divides by.
void ImageView::setupTexture() {
  _imageTextureSize = _imageRenderer->getContentSize();
  updateChildrenDisplayedRGBA();
  updateContentSizeWithTextureSize(_imageTextureSize);
  _imageRendererAdaptDirty = true;
}

void ImageView::setScale9Enabled(bool enabled) {
  if (_scale9Enabled == enabled) return;
  _scale9Enabled = enabled;
  _imageRenderer->setScale9Enabled(enabled);
  applyScale9IgnoreSize(enabled, _prevIgnoreSize);
  // Reapplies the stored insets so the renderer receives them when scale-9 turns on.
  setCapInsets(_capInsets);
  _imageRendererAdaptDirty = true;
}

void ImageView::setCapInsets(const Rect& capInsets) {
  _capInsets = Helper::restrictCapInsetRect(capInsets, _imageTextureSize);
  if (_scale9Enabled) _imageRenderer->setCapInsets(_capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  // Ignoring size is refused while scale-9 is on; _prevIgnoreSize holds the last accepted setting.
  if (_scale9Enabled && ignore) return;
  Widget::ignoreContentAdaptWithSize(ignore);
  _prevIgnoreSize = ignore;
}

void ImageView::onSizeChanged() {
  Widget::onSizeChanged();
  _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers() {
  if (!_imageRendererAdaptDirty) return;
  imageTextureScaleChangedWithSize();
  _imageRendererAdaptDirty = false;
}

// With scale-9 the renderer is stretched by preferred size at scale 1; without it, content 200 by
// 100 and a 100 by 100 texture give scale 2 by 1 at (100, 50).
void ImageView::imageTextureScaleChangedWithSize() {
  if (_ignoreSize) {
    if (!_scale9Enabled) _imageRenderer->setScale(1.0f);
  } else if (_scale9Enabled) {
    _imageRenderer->setPreferredSize(_contentSize);
    _imageRenderer->setScale(1.0f);
  } else {
    if (_imageTextureSize.width <= 0.0f || _imageTextureSize.height <= 0.0f) {
      // Nothing to stretch yet; the renderer stays where it was.
      _imageRenderer->setScale(1.0f);
      return;
    }
    _imageRenderer->setScaleX(_contentSize.width / _imageTextureSize.width);
    _imageRenderer->setScaleY(_contentSize.height / _imageTextureSize.height);
  }
  _imageRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Widget* ImageView::createCloneInstance() { return create(); }

void ImageView::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<ImageView*>(widget);
  if (model == nullptr) return;
  setScale9Enabled(model->_scale9Enabled);
  // After the switch, which records this view's own setting: the clone
  // restores what the model would when scale-9 goes off.
  _prevIgnoreSize = model->_prevIgnoreSize;
  if (Sprite* sprite = model->_imageRenderer->getSprite()) {
    _imageRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
    setupTexture();
  }
  // Applied after the new texture is recorded, so the insets are clamped against the copied
  // image's size.
  setCapInsets(model->_capInsets);
}

}  // namespace ui
}  // namespace kite
