// Layout: creation, the tree, lazy arrangement, background and cloning.
// Clipping and the visit live in LayoutClipping.cpp.
#include "ui/Layout.h"

#include <new>

#include "2d/DrawNode.h"
#include "2d/Layer.h"
#include "ui/LayoutManager.h"
#include "ui/RelativeLayoutManager.h"
#include "ui/Scale9Sprite.h"

namespace kite {
namespace ui {

namespace {
// The background's protected children.
constexpr int kLayoutColorLayerZ = -2;
// Both background layers sit at negative z, so they are drawn before the panel's own draw and its
// non-negative children. The colour layer at -2 goes under the image at -1.
constexpr int kLayoutImageZ = -1;
constexpr int kLayoutBackGroundTag = -1;
}  // namespace

// Registers createInstance with the object factory under the name "Layout".
ObjectFactory::TInfo Layout::typeInfo("Layout", &Layout::createInstance);

// A failed nothrow allocation leaves null and skips init. A failed init deletes the object. Only a
// fully initialised panel is autoreleased and returned.
Layout* Layout::create() {
  auto* layout = new (std::nothrow) Layout();
  if (layout != nullptr && layout->init()) {
    layout->autorelease();
    return layout;
  }
  delete layout;
  return nullptr;
}

Ref* Layout::createInstance() { return create(); }

// The clipping stencil is retained rather than added as a child, so the panel must release it
// itself.
Layout::~Layout() { KT_SAFE_RELEASE(_clippingStencil); }

bool Layout::init() {
  if (!Widget::init()) return false;
  // A panel keeps the size it is given instead of following its content. It starts at zero size
  // with its anchor at the lower-left corner.
  ignoreContentAdaptWithSize(false);
  setContentSize(Size::ZERO);
  setAnchorPoint(Vec2::ZERO);
  // The lambda captures the raw panel pointer, so it is only valid while this panel is alive.
  onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
    return findNearestChildWidgetIndex(direction, base);
  };
  return true;
}

// --- Tree --------------------------------------------------------------------

// The short forms reach the named form below.
void Layout::addChild(Node* child) { Widget::addChild(child); }

void Layout::addChild(Node* child, int localZOrder) { Widget::addChild(child, localZOrder); }

// Only widgets get a layout parameter; other nodes are added as they are. The dirty flag makes the
// next visit rearrange the children.
void Layout::addChild(Node* child, int localZOrder, int tag) {
  if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
  Widget::addChild(child, localZOrder, tag);
  _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
  if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
  Widget::addChild(child, localZOrder, name);
  _doLayoutDirty = true;
}

// Removing a child also rearranges the rest on the next visit.
void Layout::removeChild(Node* child, bool cleanup) {
  Widget::removeChild(child, cleanup);
  _doLayoutDirty = true;
}

void Layout::removeAllChildren() {
  Widget::removeAllChildren();
  _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
  Widget::removeAllChildrenWithCleanup(cleanup);
  _doLayoutDirty = true;
}

// The stencil is not a child, so it is entered by hand. Re-entering may mean a new parent or
// position, so both the arrangement and the scissor box are redone.
void Layout::onEnter() {
  Widget::onEnter();
  if (_clippingStencil != nullptr) _clippingStencil->onEnter();
  _doLayoutDirty = true;
  _clippingRectDirty = true;
}

// The stencil is not a child, so it is exited by hand, pairing with onEnter.
void Layout::onExit() {
  Widget::onExit();
  if (_clippingStencil != nullptr) _clippingStencil->onExit();
}

// --- Arrangement ---------------------------------------------------------------

void Layout::supplyMissingLayoutParameter(Widget* child) {
  // A parameter of the right class is kept, and a missing or wrong one is replaced. For example, a
  // child holding a RelativeLayoutParameter in a VERTICAL panel gets a fresh
  // LinearLayoutParameter. ABSOLUTE leaves every child untouched.
  LayoutParameter* current = child->getLayoutParameter();
  switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
      if (dynamic_cast<LinearLayoutParameter*>(current) == nullptr) {
        child->setLayoutParameter(LinearLayoutParameter::create());
      }
      break;
    case Type::RELATIVE:
      if (dynamic_cast<RelativeLayoutParameter*>(current) == nullptr) {
        child->setLayoutParameter(RelativeLayoutParameter::create());
      }
      break;
    default:
      break;
  }
}

// Children already present are given the parameter class the new type reads, not just children
// added later.
void Layout::setLayoutType(Type type) {
  _layoutType = type;
  for (Node* child : _children) {
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyMissingLayoutParameter(widget);
  }
  _doLayoutDirty = true;
}

// Children are sorted first so the manager sees them in z-order. ABSOLUTE gets no manager, so
// nothing moves, but the flag is still cleared.
void Layout::doLayout() {
  if (!_doLayoutDirty) return;
  sortAllChildren();
  if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
  _doLayoutDirty = false;
}

void Layout::forceDoLayout() {
  _doLayoutDirty = true;
  doLayout();
}

// A new manager is built on each call; ABSOLUTE and unknown types get null.
LayoutManager* Layout::createLayoutManager() {
  switch (_layoutType) {
    case Type::VERTICAL:
      return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
      return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
      return RelativeLayoutManager::create();
    default:
      return nullptr;
  }
}

// --- Size ----------------------------------------------------------------------

void Layout::onSizeChanged() {
  // For example, a 200x100 panel centres the image at (100, 50). The image is stretched to the
  // panel only while scale-9 is on; the colour layers always are.
  Widget::onSizeChanged();
  resizeClippingStencil();
  markDirtyAfterSizeChange();
  if (_backGroundImage != nullptr) {
    _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    if (_backGroundScale9Enabled) _backGroundImage->setPreferredSize(_contentSize);
  }
  if (_colorRender != nullptr) _colorRender->setContentSize(_contentSize);
  if (_gradientRender != nullptr) _gradientRender->setContentSize(_contentSize);
}

// Both the arrangement and the cached scissor box depend on the size.
void Layout::markDirtyAfterSizeChange() {
  _doLayoutDirty = true;
  _clippingRectDirty = true;
}

// --- Background colour ---------------------------------------------------------

void Layout::removeBackGroundColorLayers(BackGroundColorType type) {
  // NONE removes both layers; SOLID or GRADIENT removes only its own.
  const bool solid = type == BackGroundColorType::NONE || type == BackGroundColorType::SOLID;
  const bool gradient = type == BackGroundColorType::NONE || type == BackGroundColorType::GRADIENT;
  if (solid && _colorRender != nullptr) {
    removeProtectedChild(_colorRender, true);
    _colorRender = nullptr;
  }
  if (gradient && _gradientRender != nullptr) {
    removeProtectedChild(_gradientRender, true);
    _gradientRender = nullptr;
  }
}

// Repeating the current type returns early, so the layer is not rebuilt. The new layer takes the
// stored colours, opacity and vector, so values set while another type was active carry over. NONE
// adds no layer.
void Layout::setBackGroundColorType(BackGroundColorType type) {
  if (_colorType == type) return;
  removeBackGroundColorLayers(_colorType);
  _colorType = type;
  switch (type) {
    case BackGroundColorType::SOLID:
      _colorRender = LayerColor::create();
      _colorRender->setContentSize(_contentSize);
      _colorRender->setOpacity(_colorOpacity);
      _colorRender->setColor(_color);
      addProtectedChild(_colorRender, kLayoutColorLayerZ, kLayoutBackGroundTag);
      break;
    case BackGroundColorType::GRADIENT:
      _gradientRender = LayerGradient::create();
      _gradientRender->setContentSize(_contentSize);
      _gradientRender->setOpacity(_colorOpacity);
      _gradientRender->setStartColor(_startColor);
      _gradientRender->setEndColor(_endColor);
      _gradientRender->setVector(_alongVector);
      addProtectedChild(_gradientRender, kLayoutColorLayerZ, kLayoutBackGroundTag);
      break;
    default:
      break;
  }
}

// The colour is stored even with no solid layer, so a later switch to SOLID uses it.
void Layout::setBackGroundColor(const Color3B& color) {
  _color = color;
  if (_colorRender != nullptr) _colorRender->setColor(color);
}

// Both colours are stored even with no gradient layer, so a later switch to GRADIENT uses them.
void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
  _startColor = startColor;
  if (_gradientRender != nullptr) _gradientRender->setStartColor(startColor);
  _endColor = endColor;
  if (_gradientRender != nullptr) _gradientRender->setEndColor(endColor);
}

// The layer is reached through _colorType without a null check. This relies on
// setBackGroundColorType always creating the matching layer for SOLID and GRADIENT.
void Layout::setBackGroundColorOpacity(GLubyte opacity) {
  _colorOpacity = opacity;
  switch (_colorType) {
    case BackGroundColorType::SOLID:
      _colorRender->setOpacity(opacity);
      break;
    case BackGroundColorType::GRADIENT:
      _gradientRender->setOpacity(opacity);
      break;
    default:
      break;
  }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
  _alongVector = vector;
  if (_gradientRender != nullptr) _gradientRender->setVector(vector);
}

// --- Background image ------------------------------------------------------------

void Layout::addBackGroundImage() {
  // The sprite starts with scale-9 off; callers turn it on afterwards when needed.
  _backGroundImage = Scale9Sprite::create();
  _backGroundImage->setScale9Enabled(false);
  addProtectedChild(_backGroundImage, kLayoutImageZ, kLayoutBackGroundTag);
  _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

// Types other than LOCAL and PLIST load nothing, though the name and type are still stored. The
// texture size is read after loading and any stretching. The stored colour and opacity are
// reapplied so values set before the first image carry over.
void Layout::setBackGroundImage(const std::string& fileName, TextureResType type) {
  if (fileName.empty()) return;
  if (_backGroundImage == nullptr) {
    addBackGroundImage();
    _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
  }
  _backGroundImageFileName = fileName;
  _bgImageTexType = type;
  switch (type) {
    case TextureResType::LOCAL:
      _backGroundImage->initWithFile(fileName);
      break;
    case TextureResType::PLIST:
      _backGroundImage->initWithSpriteFrameName(fileName);
      break;
    default:
      break;
  }
  if (_backGroundScale9Enabled) _backGroundImage->setPreferredSize(_contentSize);
  _backGroundImageTextureSize = _backGroundImage->getContentSize();
  _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
  _backGroundImage->setColor(_backGroundImageColor);
  _backGroundImage->setOpacity(_backGroundImageOpacity);
}

// Without an image, the sprite is created and the stored file is reloaded. With no stored name
// that reload returns at once, leaving an empty sprite. The insets are reapplied because they only
// reach the sprite while scale-9 is on.
void Layout::setBackGroundImageScale9Enabled(bool enabled) {
  if (_backGroundScale9Enabled == enabled) return;
  _backGroundScale9Enabled = enabled;
  if (_backGroundImage == nullptr) {
    addBackGroundImage();
    setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
  }
  _backGroundImage->setScale9Enabled(enabled);
  setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

// The insets are always stored. setBackGroundImageScale9Enabled reapplies them once scale-9 is
// turned on.
void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
  _backGroundImageCapInsets = capInsets;
  if (_backGroundScale9Enabled && _backGroundImage != nullptr) _backGroundImage->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
  _backGroundImageColor = color;
  if (_backGroundImage != nullptr) _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(GLubyte opacity) {
  _backGroundImageOpacity = opacity;
  if (_backGroundImage != nullptr) _backGroundImage->setOpacity(opacity);
}

// --- Cloning -----------------------------------------------------------------------

Widget* Layout::createCloneInstance() { return create(); }

// A model that is not a Layout is ignored. Scale-9 is copied before the image, so loading the
// image already stretches it. Clipping is enabled before its type is set. For example, a model
// with scissor clipping first gets a stencil, which setClippingType then releases when it switches
// to SCISSOR with clipping kept on.
void Layout::copySpecialProperties(Widget* model) {
  auto* layout = dynamic_cast<Layout*>(model);
  if (layout == nullptr) return;
  setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
  setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
  setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
  setBackGroundColorType(layout->_colorType);
  setBackGroundColor(layout->_color);
  setBackGroundColor(layout->_startColor, layout->_endColor);
  setBackGroundColorOpacity(layout->_colorOpacity);
  setBackGroundColorVector(layout->_alongVector);
  setLayoutType(layout->_layoutType);
  setClippingEnabled(layout->_clippingEnabled);
  setClippingType(layout->_clippingType);
  _loopFocus = layout->_loopFocus;
  _passFocusToChild = layout->_passFocusToChild;
}

}  // namespace ui
}  // namespace kite
