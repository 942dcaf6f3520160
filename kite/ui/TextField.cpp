// TextField: the widget around the renderer; fonts, text, keyboard
// attachment by touch, the deferred events and cloning.
#include "ui/TextField.h"

#include <algorithm>
#include <new>

#include "base/StringUtils.h"
#include "ui/Helper.h"
#include "ui/TextLabelFont.h"

namespace kite {
namespace ui {

namespace {
constexpr int kTextFieldRendererZ = -1;
constexpr int kTextFieldRendererTag = -1;
}  // namespace

ObjectFactory::TInfo TextField::typeInfo("TextField", &TextField::createInstance);

// A nothrow new gives null on allocation failure; a failed init deletes the object before
// autorelease and returns null.
TextField* TextField::create() {
  auto* field = new (std::nothrow) TextField();
  if (field != nullptr && field->init()) {
    field->autorelease();
    return field;
  }
  delete field;
  return nullptr;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
  // The name goes in before the size, so the name is applied with the default size of 10 and the
  // real size follows; each setter refits.
  TextField* field = create();
  if (field == nullptr) return nullptr;
  field->setFontName(fontName);
  field->setFontSize(fontSize);
  field->setPlaceHolder(placeholder);
  return field;
}

Ref* TextField::createInstance() { return create(); }

TextField::~TextField() = default;

bool TextField::init() {
  if (!Widget::init()) return false;
  // Touch is on by default, so onTouchBegan can attach the keyboard.
  setTouchEnabled(true);
  return true;
}

void TextField::initRenderer() {
  _textFieldRenderer = UIKTTextField::create("input words here", "Thonburi", 20);
  addProtectedChild(_textFieldRenderer, kTextFieldRendererZ, kTextFieldRendererTag);
}

void TextField::onEnter() {
  Widget::onEnter();
  // update polls the renderer's flags every frame; without this schedule no field event would
  // fire.
  scheduleUpdate();
}

void TextField::refitToRenderer() {
  // Marks the renderer for refitting and sizes the widget to it at once.
  _textFieldRendererAdaptDirty = true;
  updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

void TextField::setFontName(const std::string& name) {
  const bool trueType = applyTextLabelFontName(_textFieldRenderer, name, _fontSize, _fontType == FontType::TTF);
  _fontType = trueType ? FontType::TTF : FontType::SYSTEM;
  _fontName = name;
  refitToRenderer();
}

void TextField::setFontSize(int size) {
  applyTextLabelFontSize(_textFieldRenderer, size, _fontType == FontType::TTF);
  _fontSize = size;
  refitToRenderer();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
  _textFieldRenderer->setPlaceHolder(placeholder);
  refitToRenderer();
}

const std::string& TextField::getPlaceHolder() const { return _textFieldRenderer->getPlaceHolder(); }

void TextField::setString(const std::string& text) {
  std::string shown = text;
  // Example: maximum 5, empty field, new text of 7 characters: 7 + 0 > 5, so the first 5
  // characters are kept; a negative maximum is clamped to 0 and keeps none.
  if (_textFieldRenderer->isMaxLengthEnabled()) {
    const int maxLength = _textFieldRenderer->getMaxLength();
    if (StringUtils::getCharacterCountInUTF8String(text) +
            StringUtils::getCharacterCountInUTF8String(_textFieldRenderer->getString()) >
        maxLength) {
      shown = Helper::getSubStringOfUTF8String(text, 0, static_cast<std::string::size_type>(std::max(maxLength, 0)));
    }
  }
  if (_textFieldRenderer->isPasswordEnabled()) {
    // In password mode the mask is built from the text, the string cleared, and the text typed
    // through insertText, so the renderer's own length cut and masking apply.
    _textFieldRenderer->setPasswordText(shown);
    _textFieldRenderer->setString("");
    _textFieldRenderer->insertText(shown.c_str(), shown.size());
  } else {
    _textFieldRenderer->setString(shown);
  }
  refitToRenderer();
}

const std::string& TextField::getString() const { return _textFieldRenderer->getString(); }

void TextField::setMaxLengthEnabled(bool enabled) { _textFieldRenderer->setMaxLengthEnabled(enabled); }

bool TextField::isMaxLengthEnabled() const { return _textFieldRenderer->isMaxLengthEnabled(); }

void TextField::setPasswordEnabled(bool enabled) { _textFieldRenderer->setPasswordEnabled(enabled); }

bool TextField::isPasswordEnabled() const { return _textFieldRenderer->isPasswordEnabled(); }

void TextField::setMaxLength(int length) {
  _textFieldRenderer->setMaxLength(length);
  // Copied first: getString returns a reference to the renderer's string, which setString
  // overwrites.
  setString(std::string(getString()));
}

int TextField::getMaxLength() const { return _textFieldRenderer->getMaxLength(); }

void TextField::setPasswordStyleText(const char* styleText) {
  // A null pointer becomes the empty string.
  const std::string text = styleText != nullptr ? styleText : "";
  _textFieldRenderer->setPasswordStyleText(text);
  _passwordStyleText = text;
  setString(std::string(getString()));
}

void TextField::setTouchSize(const Size& size) {
  _touchWidth = size.width;
  _touchHeight = size.height;
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
  // A touch callback may remove the field.
  retain();
  const bool claimed = Widget::onTouchBegan(touch, event);
  // _hit as left by Widget::onTouchBegan decides between attaching and detaching the keyboard.
  if (_hit) {
    _textFieldRenderer->attachWithIME();
  } else {
    detachOnTouchOutside();
  }
  // Balances the retain; claimed is a local, so returning it after the release reads nothing of
  // the field.
  release();
  return claimed;
}

void TextField::detachOnTouchOutside() { _textFieldRenderer->detachWithIME(); }

Size TextField::getAutoRenderSize() {
  // Same measuring as Text: dimensions cleared, read, then restored to the content size.
  if (_ignoreSize) return _textFieldRenderer->getContentSize();
  _textFieldRenderer->setDimensions(0, 0);
  const Size size = _textFieldRenderer->getContentSize();
  _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
  return size;
}

Node* TextField::getVirtualRenderer() { return _textFieldRenderer; }

Size TextField::getVirtualRendererSize() const { return _textFieldRenderer->getContentSize(); }

void TextField::onSizeChanged() {
  Widget::onSizeChanged();
  _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers() {
  if (!_textFieldRendererAdaptDirty) return;
  // With size ignored, the renderer keeps its own dimensions; either way it is centred, so content
  // 200x40 puts it at (100, 20).
  if (!_ignoreSize) _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
  _textFieldRenderer->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
  _textFieldRendererAdaptDirty = false;
}

void TextField::prepareInLoad() {
  Widget::prepareInLoad();
  // Adapted before the renderer prepares, so it prepares at its fitted size.
  adaptRenderers();
  _textFieldRenderer->prepareInLoad();
}

void TextField::fireEvent(EventType type) {
  retain();
  // The type goes out as its int value, so INSERT_TEXT arrives as 2.
  if (_widgetEventCallback) _widgetEventCallback(this, static_cast<int>(type));
  release();
}

void TextField::update(float) {
  // Kept alive while the callbacks run: one may remove the field.
  retain();
  UIKTTextField* renderer = _textFieldRenderer;
  // Each flag is cleared right after its event, so one request fires once; detach is reported
  // before attach.
  if (renderer->getDetachWithIME()) {
    fireEvent(EventType::DETACH_WITH_IME);
    renderer->setDetachWithIME(false);
  }
  if (renderer->getAttachWithIME()) {
    fireEvent(EventType::ATTACH_WITH_IME);
    renderer->setAttachWithIME(false);
  }
  if (renderer->getInsertText()) {
    // Refitted first, so the callback reads the new size.
    refitToRenderer();
    fireEvent(EventType::INSERT_TEXT);
    renderer->setInsertText(false);
  }
  if (renderer->getDeleteBackward()) {
    // Refitted before the event, as for insertion.
    refitToRenderer();
    fireEvent(EventType::DELETE_BACKWARD);
    renderer->setDeleteBackward(false);
  }
  release();
}

Widget* TextField::createCloneInstance() { return create(); }

void TextField::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<TextField*>(widget);
  if (model == nullptr) return;
  UIKTTextField* modelRenderer = model->_textFieldRenderer;
  // Copied while this field's max length is still off, so the text is not cut here; setMaxLength
  // below re-applies it under the copied limit.
  setString(std::string(modelRenderer->getString()));
  setPlaceHolder(modelRenderer->getPlaceHolder());
  // Size before name, so setFontName applies the name with the copied size.
  setFontSize(model->_fontSize);
  setFontName(model->_fontName);
  setMaxLengthEnabled(model->isMaxLengthEnabled());
  setMaxLength(model->getMaxLength());
  setPasswordEnabled(model->isPasswordEnabled());
  setPasswordStyleText(model->_passwordStyleText.c_str());
  // The model's unconsumed requests are copied too, so the clone raises them on its first update;
  // the callback is shared.
  _textFieldRenderer->setAttachWithIME(modelRenderer->getAttachWithIME());
  _textFieldRenderer->setDetachWithIME(modelRenderer->getDetachWithIME());
  _textFieldRenderer->setInsertText(modelRenderer->getInsertText());
  _textFieldRenderer->setDeleteBackward(modelRenderer->getDeleteBackward());
  _widgetEventCallback = model->_widgetEventCallback;
}

}  // namespace ui
}  // namespace kite
