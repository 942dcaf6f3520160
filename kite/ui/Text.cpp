// Text: font selection, label fitting, press feedback and cloning.
#include "ui/Text.h"

#include <new>

#include "2d/Label.h"
#include "ui/TextLabelFit.h"
#include "ui/TextLabelFont.h"

namespace kite {
namespace ui {

namespace {
constexpr int kTextLabelZ = -1;
constexpr int kTextLabelTag = -1;
}  // namespace

// Registers the name "Text" with createInstance in the object factory while static objects are
// initialized.
ObjectFactory::TInfo Text::typeInfo("Text", &Text::createInstance);

// A nothrow new gives null on allocation failure; a failed init deletes the object before it is
// autoreleased, so the caller gets null.
Text* Text::create() {
  auto* text = new (std::nothrow) Text();
  if (text != nullptr && text->init()) {
    text->autorelease();
    return text;
  }
  delete text;
  return nullptr;
}

Text* Text::create(const std::string& textContent, const std::string& fontName, int fontSize) {
  auto* text = new (std::nothrow) Text();
  if (text != nullptr && text->init(textContent, fontName, fontSize)) {
    text->autorelease();
    return text;
  }
  delete text;
  return nullptr;
}

Ref* Text::createInstance() { return create(); }

Text::~Text() = default;

// The setters use _labelRenderer, so they run only after Widget::init succeeds; one begin/end pair
// makes them refit once, at endLabelChanges.
bool Text::init(const std::string& textContent, const std::string& fontName, int fontSize) {
  if (!Widget::init()) return false;
  beginLabelChanges();
  setFontName(fontName);
  setFontSize(fontSize);
  setString(textContent);
  endLabelChanges();
  return true;
}

void Text::initRenderer() {
  _labelRenderer = Label::create();
  addProtectedChild(_labelRenderer, kTextLabelZ, kTextLabelTag);
}

void Text::refitToLabel() {
  // While a begin is open this only records that a refit is owed.
  if (_labelChanges > 0) {
    _refitPending = true;
    return;
  }
  // Sizes the widget from the label now, but the label's own fitting waits for the next
  // adaptRenderers.
  updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
  _labelRendererAdaptDirty = true;
}

void Text::endLabelChanges() {
  // An end without an open begin is ignored, so the count never goes below zero; with two open
  // pairs, the first end leaves the count at 1 and returns without refitting.
  if (_labelChanges == 0 || --_labelChanges > 0) return;
  if (_refitPending) {
    // Cleared before the call; with the count now 0, refitToLabel runs at once instead of
    // deferring again.
    _refitPending = false;
    refitToLabel();
  }
}

void Text::prepareInLoad() {
  Widget::prepareInLoad();
  // The label at the size the widget gives it, rendered once.
  adaptRenderers();
  _labelRenderer->prepareInLoad();
}

void Text::setString(const std::string& text) {
  if (text == _labelRenderer->getString()) return;
  _labelRenderer->setString(text);
  refitToLabel();
}

const std::string& Text::getString() const { return _labelRenderer->getString(); }

void Text::setFontName(const std::string& name) {
  // The helper gets the current size and whether the font is TrueType now, and its result chooses
  // the new type; _fontName is stored afterwards.
  _type = applyTextLabelFontName(_labelRenderer, name, _fontSize, _type == Type::TTF) ? Type::TTF : Type::SYSTEM;
  _fontName = name;
  refitToLabel();
}

void Text::setFontSize(int size) {
  applyTextLabelFontSize(_labelRenderer, size, _type == Type::TTF);
  _fontSize = size;
  refitToLabel();
}

void Text::setTextAreaSize(const Size& size) {
  _labelRenderer->setDimensions(size.width, size.height);
  // The label always takes the dimensions; the custom size follows only when the widget does not
  // ignore size.
  if (!_ignoreSize) _customSize = size;
  refitToLabel();
}

const Size& Text::getTextAreaSize() const { return _labelRenderer->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
  // The other axis is read back from the label so it is kept; neither alignment setter refits.
  _labelRenderer->setAlignment(alignment, _labelRenderer->getVerticalAlignment());
}

TextHAlignment Text::getTextHorizontalAlignment() const { return _labelRenderer->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
  _labelRenderer->setAlignment(_labelRenderer->getHorizontalAlignment(), alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const { return _labelRenderer->getVerticalAlignment(); }

void Text::setTextColor(const Color4B& color) { _labelRenderer->setTextColor(color); }

const Color4B& Text::getTextColor() const { return _labelRenderer->getTextColor(); }

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  _labelRenderer->enableShadow(color, offset, blurRadius);
}

void Text::enableOutline(const Color4B& color, int outlineSize) {
  _labelRenderer->enableOutline(color, outlineSize);
  refitToLabel();
}

Node* Text::getVirtualRenderer() { return _labelRenderer; }

Size Text::getVirtualRendererSize() const { return _labelRenderer->getContentSize(); }

Size Text::getAutoRenderSize() {
  // Measured with the label's dimensions cleared, then restored: content 100x20 and text measuring
  // 150x24 return 150x24 and keep the 100x20 box.
  if (_ignoreSize) return _labelRenderer->getContentSize();
  _labelRenderer->setDimensions(0, 0);
  Size size = _labelRenderer->getContentSize();
  _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
  return size;
}

void Text::onSizeChanged() {
  Widget::onSizeChanged();
  _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers() {
  if (!_labelRendererAdaptDirty) return;
  labelScaleChangedWithSize();
  _labelRendererAdaptDirty = false;
}

void Text::labelScaleChangedWithSize() {
  if (_ignoreSize) {
    _labelRenderer->setDimensions(0, 0);
  } else {
    _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
  }
  const Size labelSize = _labelRenderer->getContentSize();
  fitTextLabelToWidget(_labelRenderer, _contentSize, _ignoreSize);
  // A label measured empty keeps the scales it had for the press feedback.
  if (_ignoreSize || (labelSize.width > 0.0f && labelSize.height > 0.0f)) {
    _normalScaleValueX = _labelRenderer->getScaleX();
    _normalScaleValueY = _labelRenderer->getScaleY();
  }
}

void Text::onPressStateChangedToNormal() {
  if (!_touchScaleChangeEnabled) return;
  _labelRenderer->setScaleX(_normalScaleValueX);
  _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::onPressStateChangedToPressed() {
  if (!_touchScaleChangeEnabled) return;
  // The offset is added, not multiplied: normal scales 1.0 and 2.0 become 1.5 and 2.5.
  _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
  _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

Widget* Text::createCloneInstance() { return create(); }

void Text::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<Text*>(widget);
  // A model of another type copies nothing.
  if (model == nullptr) return;
  // One begin/end pair, so the copied settings refit the clone once.
  beginLabelChanges();
  setFontName(model->_fontName);
  setFontSize(model->_fontSize);
  setTextColor(model->getTextColor());
  setString(model->getString());
  setTouchScaleChangeEnabled(model->_touchScaleChangeEnabled);
  setTextHorizontalAlignment(model->getTextHorizontalAlignment());
  setTextVerticalAlignment(model->getTextVerticalAlignment());
  setTextAreaSize(model->getTextAreaSize());
  endLabelChanges();
  // Called by Node's qualified name, which skips any override in Widget or Text, and after
  // endLabelChanges, so the refit there cannot leave a size other than the model's.
  Node::setContentSize(model->getContentSize());
}

}  // namespace ui
}  // namespace kite
