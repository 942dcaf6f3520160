// UIKTTextField: the text field widget's renderer, with the maximum length,
// the password mask and the flags its delegate answers set.
#include <cstring>
#include <new>

#include "base/StringUtils.h"
#include "ui/Helper.h"
#include "ui/TextField.h"

namespace kite {
namespace ui {

// A failed allocation or init deletes the partial field (deleting null does nothing) and returns
// null. The field is initialised with an empty placeholder, and the given one is applied only when
// it is non-empty.
UIKTTextField* UIKTTextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
  auto* field = new (std::nothrow) UIKTTextField();
  if (field != nullptr && field->initWithPlaceHolder("", fontName, fontSize)) {
    field->autorelease();
    if (!placeholder.empty()) field->setPlaceHolder(placeholder);
    return field;
  }
  delete field;
  return nullptr;
}

UIKTTextField::~UIKTTextField() = default;

void UIKTTextField::onEnter() {
  TextFieldTTF::onEnter();
  // The field becomes its own delegate each time it enters, so the onTextField hooks below run and
  // record their flags.
  setDelegate(this);
}

// Each hook only records its event in a flag. Every hook returns false except insert, which
// returns true at the length limit.
bool UIKTTextField::onTextFieldAttachWithIME(TextFieldTTF*) {
  _attachWithIME = true;
  return false;
}

bool UIKTTextField::onTextFieldDetachWithIME(TextFieldTTF*) {
  _detachWithIME = true;
  return false;
}

bool UIKTTextField::onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) {
  // The line feed that ends the editing is always let through.
  if (length == 1 && std::strcmp(text, "\n") == 0) return false;
  _insertText = true;
  // With max length 5 and 5 characters already counted this returns true, while 4 counted returns
  // false.
  return _maxLengthEnabled && _charCount >= _maxLength;
}

bool UIKTTextField::onTextFieldDeleteBackward(TextFieldTTF*, const char*, size_t) {
  _deleteBackward = true;
  return false;
}

void UIKTTextField::insertText(const char* text, size_t len) {
  std::string typed(text, len);
  // A line feed skips the length check. Counts are UTF-8 characters, not bytes. For example, max
  // 5, input "abc" (3) and typed "defg" (4): 3 + 4 > 5, so typed becomes its first 2 characters,
  // "de".
  if (typed != "\n" && _maxLengthEnabled) {
    const int count = StringUtils::getCharacterCountInUTF8String(_inputText);
    if (count >= _maxLength) {
      // At the limit nothing is inserted, but the mask is redrawn from the current input.
      if (_passwordEnabled) setPasswordText(_inputText);
      return;
    }
    if (count + StringUtils::getCharacterCountInUTF8String(typed) > _maxLength) {
      typed = Helper::getSubStringOfUTF8String(typed, 0, static_cast<std::string::size_type>(_maxLength - count));
    }
  }
  TextFieldTTF::insertText(typed.c_str(), typed.size());
  // The mask is redrawn only when characters remain, so an emptied field is left to show its
  // placeholder.
  if (_passwordEnabled && _charCount >= 1) setPasswordText(_inputText);
}

void UIKTTextField::deleteBackward() {
  TextFieldTTF::deleteBackward();
  // An emptied field keeps showing its placeholder.
  if (_passwordEnabled && _charCount >= 1) setPasswordText(_inputText);
}

void UIKTTextField::setPasswordStyleText(const std::string& styleText) {
  if (styleText.size() != 1) return;
  const auto unit = static_cast<unsigned char>(styleText[0]);
  // Only a single printable ASCII byte (33 to 126, space excluded) is accepted. Anything else
  // keeps the previous style text.
  if (unit < 33 || unit > 126) return;
  _passwordStyleText = styleText;
}

void UIKTTextField::setPasswordText(const std::string& text) {
  int count = StringUtils::getCharacterCountInUTF8String(text);
  // The mask gets one style text per UTF-8 character, capped at max length. The qualified
  // Label::setString call skips any setString override between Label and this class.
  if (_maxLengthEnabled && count > _maxLength) count = _maxLength;
  std::string mask;
  for (int i = 0; i < count; ++i) mask += _passwordStyleText;
  Label::setString(mask);
}

}  // namespace ui
}  // namespace kite
