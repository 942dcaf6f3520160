// TextFieldTTF: typing, backspace, placeholder and secure display.
#include "2d/TextFieldTTF.h"

#include <new>

#include "base/Director.h"
#include "platform/GLView.h"

namespace kite {

namespace text_field_ttf_detail {

// One bullet, U+2022.
const char kBullet[] = "\xE2\x80\xA2";

// UTF-8 continuation bytes have the form 10xxxxxx, so masking the top two bits and comparing with
// 0x80 matches 0x80 to 0xBF. A lead byte such as 0xC3 or an ASCII byte such as 0x61 does not
// match.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Bytes that start a character (that are not continuation bytes), up to the
// first zero byte.
int countCharacters(const std::string& text) {
  // For "é", stored as the bytes C3 A9, only C3 starts a character, so the count is 1. "aé" counts
  // 2.
  int count = 0;
  for (char byte : text) {
    // Bytes after an embedded zero stay in the string but are not counted.
    if (byte == '\0') break;
    if (!isContinuationByte(byte)) ++count;
  }
  return count;
}

void setKeyboardOpen(bool open) {
  // Both the director and its view may be absent; the keyboard state is then left as it is.
  Director* director = Director::getInstanceIfExists();
  GLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
  if (view != nullptr) view->setIMEKeyboardState(open);
}

}  // namespace text_field_ttf_detail

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
  // With nothrow, a failed allocation gives null instead of throwing; delete on null below is
  // harmless.
  auto* field = new (std::nothrow) TextFieldTTF();
  if (field != nullptr && field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
    // On success the caller does not own the field; a field whose init fails is deleted here.
    field->autorelease();
    return field;
  }
  delete field;
  return nullptr;
}

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize) {
  _placeHolder = placeholder;
  setSystemFontName(fontName);
  setSystemFontSize(fontSize);
  // _inputText is still empty, so the label starts on the placeholder and its colour.
  showPlaceHolder();
  return true;
}

bool TextFieldTTF::attachWithIME() {
  // The keyboard opens only when the base attach reports success, so a vetoed attach leaves it
  // closed.
  const bool attached = IMEDelegate::attachWithIME();
  if (attached) text_field_ttf_detail::setKeyboardOpen(true);
  return attached;
}

bool TextFieldTTF::detachWithIME() {
  const bool detached = IMEDelegate::detachWithIME();
  if (detached) text_field_ttf_detail::setKeyboardOpen(false);
  return detached;
}

// The delegate answers true to veto, hence the negation; with no delegate the attach is always
// allowed.
bool TextFieldTTF::canAttachWithIME() { return _delegate == nullptr || !_delegate->onTextFieldAttachWithIME(this); }

bool TextFieldTTF::canDetachWithIME() { return _delegate == nullptr || !_delegate->onTextFieldDetachWithIME(this); }

void TextFieldTTF::showPlaceHolder() {
  Label::setTextColor(_colorSpaceHolder);
  Label::setString(_placeHolder);
}

void TextFieldTTF::setString(const std::string& text) {
  _inputText = text;
  if (_inputText.empty()) {
    showPlaceHolder();
  } else {
    std::string shown;
    if (_secureTextEntry) {
      // One bullet a character, so the length of a password shows, not its
      // byte count.
      const int characters = text_field_ttf_detail::countCharacters(_inputText);
      for (int i = 0; i < characters; ++i) shown += text_field_ttf_detail::kBullet;
    } else {
      shown = _inputText;
    }
    Label::setTextColor(_colorText);
    Label::setString(shown);
  }
  // Counted in both branches, so an empty text gives a count of 0 while the placeholder shows.
  _charCount = text_field_ttf_detail::countCharacters(_inputText);
}

// For "ab\ncd": "ab" is offered to the delegate and appended, then "\n" is offered on its own and,
// unless vetoed, detaches the field; "cd" is dropped. A veto of "ab" returns before the line feed
// is offered.
void TextFieldTTF::insertText(const char* text, size_t len) {
  std::string typed(text, len);
  // Everything from the first line feed on ends the editing instead.
  const size_t lineFeed = typed.find('\n');
  if (lineFeed != std::string::npos) {
    typed.resize(lineFeed);
    len = lineFeed;
  }
  // A bare "\n" has len 0 after the cut and goes straight to the line feed.
  if (len > 0) {
    if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, typed.c_str(), len)) return;
    setString(_inputText + typed);
  }
  if (lineFeed == std::string::npos) return;
  if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, "\n", 1)) return;
  detachWithIME();
}

void TextFieldTTF::deleteBackward() {
  if (_inputText.empty()) return;
  // The last character: the last byte with the continuation bytes before it,
  // back to the byte that starts it.
  size_t start = _inputText.size() - 1;
  while (start > 0 && text_field_ttf_detail::isContinuationByte(_inputText[start])) --start;
  const size_t deleteLen = _inputText.size() - start;
  if (_delegate != nullptr && _delegate->onTextFieldDeleteBackward(this, _inputText.c_str() + start, deleteLen)) {
    return;
  }
  // Deleting everything shows the placeholder directly; the result matches setString("").
  if (deleteLen >= _inputText.size()) {
    _inputText.clear();
    _charCount = 0;
    showPlaceHolder();
    return;
  }
  setString(_inputText.substr(0, start));
}

void TextFieldTTF::setTextColor(const Color4B& color) {
  _colorText = color;
  // While the placeholder shows, the colour is only stored and is applied by the next non-empty
  // setString.
  if (!_inputText.empty()) Label::setTextColor(_colorText);
}

void TextFieldTTF::setPlaceHolder(const std::string& text) {
  _placeHolder = text;
  if (_inputText.empty()) showPlaceHolder();
}

// A three-channel colour becomes fully opaque.
void TextFieldTTF::setColorSpaceHolder(const Color3B& color) { setColorSpaceHolder(Color4B(color.r, color.g, color.b, 255)); }

void TextFieldTTF::setColorSpaceHolder(const Color4B& color) {
  _colorSpaceHolder = color;
  // Applied at once only while the placeholder is what the label shows.
  if (_inputText.empty()) Label::setTextColor(_colorSpaceHolder);
}

void TextFieldTTF::setSecureTextEntry(bool secure) {
  if (secure == _secureTextEntry) return;
  _secureTextEntry = secure;
  // Rebuilding from _inputText switches the label between bullets and plain text.
  setString(_inputText);
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (_delegate != nullptr && _delegate->onVisit(this, renderer, parentTransform, parentFlags)) return;
  Label::visit(renderer, parentTransform, parentFlags);
}

}  // namespace kite
