#pragma once
// kite::TextFieldTTF: a label that edits its own text through the keyboard.
// While attached to the IME dispatcher it receives typed text and
// backspaces. The typed text is kept apart from what the label shows, so an
// empty field can show a grey placeholder and a secure one a row of bullets.
// A TextFieldDelegate may veto every step.
#include <cstddef>
#include <cstdint>
#include <string>

#include "2d/Label.h"
#include "base/IMEDelegate.h"

namespace kite {

class Renderer;
class TextFieldTTF;

// Each answer returns true to veto the step.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;

  virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
  virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
  // text: UTF-8 bytes, length: their count.
  virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/) {
    return false;
  }
  // text: the bytes of the character about to go.
  virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/) {
    return false;
  }
  // True takes the drawing over: the label is not drawn.
  virtual bool onVisit(TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/,
                       uint32_t /*flags*/) {
    return false;
  }
};

class TextFieldTTF : public Label, public IMEDelegate {
 public:
  // An autoreleased field showing the placeholder in a system font, or null.
  static TextFieldTTF* create(const std::string& placeholder, const std::string& fontName, float fontSize);
  ~TextFieldTTF() override;

  bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

  // Also opens (closes) the view's keyboard when the dispatcher agrees.
  bool attachWithIME() override;
  bool detachWithIME() override;

  virtual const Color4B& getColorSpaceHolder() const { return _colorSpaceHolder; }
  virtual void setColorSpaceHolder(const Color3B& color);
  virtual void setColorSpaceHolder(const Color4B& color);
  virtual void setPlaceHolder(const std::string& text);
  virtual const std::string& getPlaceHolder() const { return _placeHolder; }
  virtual void setSecureTextEntry(bool secure);
  virtual bool isSecureTextEntry() const { return _secureTextEntry; }

  bool canAttachWithIME() override;
  bool canDetachWithIME() override;
  void insertText(const char* text, size_t len) override;
  void deleteBackward() override;
  const std::string& getContentText() override { return _inputText; }

  // The typed text, never the placeholder or the bullets; the label's own
  // text is Label::getString.
  void setString(const std::string& text) override;
  const std::string& getString() const override { return _inputText; }
  // Shown only while the field holds text.
  void setTextColor(const Color4B& color) override;

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using Label::visit;

  void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
  TextFieldDelegate* getDelegate() const { return _delegate; }
  // UTF-8 characters of the typed text.
  int getCharCount() const { return _charCount; }

 protected:
  TextFieldTTF() = default;

  // Not owned.
  TextFieldDelegate* _delegate = nullptr;
  int _charCount = 0;
  std::string _inputText;
  std::string _placeHolder;
  Color4B _colorSpaceHolder{127, 127, 127, 255};
  Color4B _colorText{255, 255, 255, 255};
  bool _secureTextEntry = false;

 private:
  // The label shows the placeholder in its colour.
  void showPlaceHolder();
};

}  // namespace kite
