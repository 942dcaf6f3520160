#pragma once
// kite::ui::TextField: the text-input widget, and its renderer
// kite::ui::UIKTTextField, a text field on a label that answers its own
// delegate questions. The renderer limits the text to a number of
// characters and can mask it; the widget attaches it to the keyboard when
// touched, detaches it when a touch begins elsewhere, and reports attach,
// detach, insert and delete as widget events on the next frame.
//
// UIKTTextField.cpp: the renderer; TextField.cpp: the widget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "2d/TextFieldTTF.h"
#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

class UIKTTextField : public TextFieldTTF, public TextFieldDelegate {
 public:
  // An autoreleased renderer, or null.
  static UIKTTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
  ~UIKTTextField() override;

  // Becomes its own delegate.
  void onEnter() override;

  // The answers record what was asked for; typing past the maximum length
  // is vetoed.
  bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
  bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
  bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) override;
  bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* text, size_t length) override;

  // Cut to the characters left under the maximum length, masked in
  // password mode.
  void insertText(const char* text, size_t len) override;
  void deleteBackward() override;

  void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
  bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
  // In UTF-8 characters.
  void setMaxLength(int length) { _maxLength = length; }
  int getMaxLength() const { return _maxLength; }
  void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
  bool isPasswordEnabled() const { return _passwordEnabled; }
  // One printable ASCII character other than the space; anything else is
  // ignored.
  void setPasswordStyleText(const std::string& styleText);
  const std::string& getPasswordStyleText() const { return _passwordStyleText; }
  // Shows one mask unit a character of the text (at most the maximum
  // length); the typed text stays.
  void setPasswordText(const std::string& text);

  // Set by the delegate answers, consumed by the widget's update.
  void setAttachWithIME(bool happened) { _attachWithIME = happened; }
  bool getAttachWithIME() const { return _attachWithIME; }
  void setDetachWithIME(bool happened) { _detachWithIME = happened; }
  bool getDetachWithIME() const { return _detachWithIME; }
  void setInsertText(bool happened) { _insertText = happened; }
  bool getInsertText() const { return _insertText; }
  void setDeleteBackward(bool happened) { _deleteBackward = happened; }
  bool getDeleteBackward() const { return _deleteBackward; }

 protected:
  UIKTTextField() = default;

 private:
  bool _maxLengthEnabled = false;
  int _maxLength = 0;
  bool _passwordEnabled = false;
  std::string _passwordStyleText = "*";
  bool _attachWithIME = false;
  bool _detachWithIME = false;
  bool _insertText = false;
  bool _deleteBackward = false;
};

class TextField : public Widget {
 public:
  enum class EventType : int32_t { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
  enum class FontType : int32_t { SYSTEM = 0, TTF = 1 };

  // A new autoreleased field with the default placeholder, or null.
  static TextField* create();
  static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
  static Ref* createInstance();
  ~TextField() override;

  std::string getDescription() const override { return "TextField"; }
  bool init() override;
  void onEnter() override;
  // Raises the widget events the renderer's flags ask for.
  void update(float delta) override;
  // Fits the renderer to the widget and renders it, inside the load, at
  // the size the first frame would.
  void prepareInLoad() override;

  // Cut to the maximum length; in password mode typed into the renderer,
  // so INSERT_TEXT follows on the next frame.
  void setString(const std::string& text);
  // The typed text, never the mask or the placeholder.
  const std::string& getString() const;
  void setPlaceHolder(const std::string& placeholder);
  const std::string& getPlaceHolder() const;
  // A file path selects TrueType; anything else is a system font name.
  void setFontName(const std::string& name);
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(int size);
  int getFontSize() const { return _fontSize; }
  FontType getFontType() const { return _fontType; }

  // Neither re-applies the text.
  void setMaxLengthEnabled(bool enabled);
  bool isMaxLengthEnabled() const;
  void setPasswordEnabled(bool enabled);
  bool isPasswordEnabled() const;
  // Cuts the current text when it is longer.
  void setMaxLength(int length);
  int getMaxLength() const;
  // The renderer may refuse it; the widget keeps it anyway.
  void setPasswordStyleText(const char* styleText);
  const std::string& getPasswordStyleText() const { return _passwordStyleText; }

  // Kept for the scene-editor readers; hit testing is the widget's own.
  void setTouchSize(const Size& size);
  Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }

  // Attaches the renderer to the keyboard when hit, else detaches it.
  bool onTouchBegan(Touch* touch, Event* event) override;
  virtual void detachOnTouchOutside();
  virtual Size getAutoRenderSize();

  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override;

 protected:
  TextField() = default;

  void onSizeChanged() override;
  void initRenderer() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  // After anything that can change the renderer's size.
  void refitToRenderer();
  // The widget retained while its callback runs.
  void fireEvent(EventType type);

  static ObjectFactory::TInfo typeInfo;

  UIKTTextField* _textFieldRenderer = nullptr;  // a protected child
  float _touchWidth = 0.0f;
  float _touchHeight = 0.0f;
  std::string _passwordStyleText;
  bool _textFieldRendererAdaptDirty = true;
  std::string _fontName = "Thonburi";
  int _fontSize = 10;
  FontType _fontType = FontType::SYSTEM;
};

}  // namespace ui
}  // namespace kite
