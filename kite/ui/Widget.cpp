// Widget: creation and life, press state, flips, layout parameters, cloning
// and shader states. Size and position live in WidgetSize.cpp, touches in
// WidgetTouch.cpp, focus in WidgetFocus.cpp.
#include "ui/Widget.h"

#include <new>

#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "renderer/GLProgramState.h"

namespace kite {
namespace ui {

Widget* Widget::create() {
  auto* widget = new (std::nothrow) Widget();
  if (widget != nullptr && widget->init()) {
    widget->autorelease();
    return widget;
  }
  delete widget;
  return nullptr;
}

// Cleanup runs here as well, so a destroyed widget leaves no listener registered and no class-wide
// focus pointing at it.
Widget::~Widget() { cleanupWidget(); }

bool Widget::init() {
  if (!ProtectedNode::init()) return false;
  // initRenderer is called from init, not from the constructor, so a subclass override runs.
  // Renderers exist before setBright fires the normal-look hook.
  initRenderer();
  setBright(true);
  // By default focus changes go to onFocusChange, which keeps _focused and the class-wide focused
  // widget in step.
  onFocusChanged = [this](Widget* lost, Widget* got) { onFocusChange(lost, got); };
  onNextFocusedWidget = nullptr;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  ignoreContentAdaptWithSize(true);
  return true;
}

void Widget::cleanupWidget() {
  if (_touchListener != nullptr) {
    // The listener is removed from the dispatcher before the widget drops its own retain on it.
    _eventDispatcher->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
  }
  // _focusedWidget is not retained, so it must be cleared before this widget goes away.
  if (_focusedWidget == this) _focusedWidget = nullptr;
}

void Widget::onEnter() {
  Size size;
  // Percent size and position are re-applied against the parent's content size before the base
  // onEnter. This is skipped when the layout component handles them or the parent size cannot be
  // read.
  if (!_usingLayoutComponent && readParentContentSize(&size)) updateSizeAndPosition(size);
  ProtectedNode::onEnter();
}

void Widget::onExit() {
  unscheduleUpdate();
  ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible && isVisitableByVisitingCamera()) return;
  // Renderers are fitted to the current widget size on every visit, before the base class draws.
  adaptRenderers();
  ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// A parent that is not a widget gives null, not a bad cast.
Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(_parent); }

// --- Press state -------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
  _enabled = enabled;
  setBright(enabled);
}

void Widget::setBright(bool bright) {
  _bright = bright;
  // Turning bright on always resets the style to NORMAL and runs the normal hook, even if the
  // style was already NORMAL. Turning it off leaves _brightStyle as it was.
  if (bright) {
    _brightStyle = BrightStyle::NORMAL;
    onPressStateChangedToNormal();
  } else {
    onPressStateChangedToDisabled();
  }
}

void Widget::setBrightStyle(BrightStyle style) {
  // An unchanged style runs no hook. NONE, or any other value, only stores the style.
  if (_brightStyle == style) return;
  _brightStyle = style;
  switch (style) {
    case BrightStyle::NORMAL:
      onPressStateChangedToNormal();
      break;
    case BrightStyle::HIGHLIGHT:
      onPressStateChangedToPressed();
      break;
    default:
      break;
  }
}

void Widget::setHighlighted(bool highlight) {
  if (_highlight == highlight) return;
  _highlight = highlight;
  // While not bright, the highlight flag is stored but only the disabled look is shown.
  if (!_bright) {
    onPressStateChangedToDisabled();
    return;
  }
  setBrightStyle(highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::updateChildrenDisplayedRGBA() {
  setColor(getColor());
  setOpacity(getOpacity());
}

// --- Flips and scale ---------------------------------------------------------

void Widget::setFlippedX(bool flippedX) {
  // The visible scale is read before the flag changes and then written back. For example, at scale
  // 2 with flip turned on, getScaleX gives 2, the flag becomes true, and setScaleX(2) stores -2,
  // which getScaleX still reports as 2.
  float scaleX = getScaleX();
  _flippedX = flippedX;
  setScaleX(scaleX);
}

void Widget::setFlippedY(bool flippedY) {
  float scaleY = getScaleY();
  _flippedY = flippedY;
  setScaleY(scaleY);
}

void Widget::setScaleX(float scaleX) { ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX); }

float Widget::getScaleX() const {
  float scaleX = ProtectedNode::getScaleX();
  return _flippedX ? -scaleX : scaleX;
}

void Widget::setScaleY(float scaleY) { ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY); }

float Widget::getScaleY() const {
  float scaleY = ProtectedNode::getScaleY();
  return _flippedY ? -scaleY : scaleY;
}

void Widget::setScale(float scale) {
  setScaleX(scale);
  setScaleY(scale);
  // Only this overload also sets Z; the two-argument one leaves Z unchanged.
  setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY) {
  setScaleX(scaleX);
  setScaleY(scaleY);
}

// Only the X scale is reported.
float Widget::getScale() const { return getScaleX(); }

// --- Layout parameters -------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter) {
  if (parameter == nullptr) return;
  _layoutParameterDictionary.insert(static_cast<int>(parameter->getLayoutType()), parameter);
  // The latest parameter set becomes current, whatever type was current before.
  _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const {
  return _layoutParameterDictionary.at(static_cast<int>(_layoutParameterType));
}

// --- Cloning -----------------------------------------------------------------

Widget* Widget::clone() {
  // The instance comes from the virtual createCloneInstance, so a subclass gets its own type.
  // Properties are copied before the children are cloned, and a failed creation gives null.
  Widget* copy = createCloneInstance();
  if (copy == nullptr) return nullptr;
  copy->copyProperties(this);
  copy->copyClonedWidgetChildren(this);
  return copy;
}

Widget* Widget::createCloneInstance() { return create(); }

void Widget::copySpecialProperties(Widget*) {}

void Widget::copyClonedWidgetChildren(Widget* model) {
  for (Node* child : model->getChildren()) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Children that are not widgets are skipped, as are widget children whose clone fails.
    if (widget == nullptr) continue;
    Widget* copy = widget->clone();
    if (copy != nullptr) addChild(copy);
  }
}

void Widget::copyProperties(Widget* model) {
  setEnabled(model->isEnabled());
  setVisible(model->isVisible());
  // This comes after setEnabled because setEnabled also sets bright.
  setBright(model->isBright());
  setTouchEnabled(model->isTouchEnabled());
  setLocalZOrder(model->getLocalZOrder());
  setTag(model->getTag());
  setName(model->getName());
  setActionTag(model->getActionTag());
  // The ignore flag is set before setContentSize so the size is applied under the model's rule.
  // setContentSize records the size it is given as custom size, so the next assignments restore
  // the model's own custom size and percents.
  _ignoreSize = model->_ignoreSize;
  setContentSize(model->_contentSize);
  _customSize = model->_customSize;
  _sizeType = model->_sizeType;
  _sizePercent = model->_sizePercent;
  _positionType = model->_positionType;
  _positionPercent = model->_positionPercent;
  setPosition(model->getPosition());
  setAnchorPoint(model->getAnchorPoint());
  // The visible scales are copied first; the flips that follow re-sign the stored scale while
  // keeping its visible size.
  setScaleX(model->getScaleX());
  setScaleY(model->getScaleY());
  setRotation(model->getRotation());
  setRotationSkewX(model->getRotationSkewX());
  setRotationSkewY(model->getRotationSkewY());
  setFlippedX(model->isFlippedX());
  setFlippedY(model->isFlippedY());
  setColor(model->getColor());
  setOpacity(model->getOpacity());
  _touchEventCallback = model->_touchEventCallback;
  _clickEventCallback = model->_clickEventCallback;
  _focused = model->_focused;
  _focusEnabled = model->_focusEnabled;
  _propagateTouchEvents = model->_propagateTouchEvents;

  // Subclass properties are copied after the common ones, so they can rely on them.
  copySpecialProperties(model);

  // Copies, not shared: a parameter belongs to one widget. The model's
  // current parameter goes last so that it is the copy's current one too
  // (the map's order is not the order they were set in).
  LayoutParameter* current = model->getLayoutParameter();
  for (const auto& entry : model->_layoutParameterDictionary) {
    // Each parameter is cloned, so no LayoutParameter object is shared between model and copy.
    if (entry.second != current) setLayoutParameter(entry.second->clone());
  }
  if (current != nullptr) setLayoutParameter(current->clone());
}

// --- Shader states -----------------------------------------------------------

GLProgramState* Widget::getNormalGLProgramState() const {
  return GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
}

GLProgramState* Widget::getGrayGLProgramState() const {
  return GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale");
}

}  // namespace ui
}  // namespace kite
