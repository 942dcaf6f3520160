#pragma once
// A receiver of typed text. Any number may exist; the IMEDispatcher attaches
// at most one of them to the keyboard at a time, and tells every one of them
// when the keyboard shows or hides.
#include <cstddef>
#include <string>

#include "math/Geometry.h"

namespace kite {

struct IMEKeyboardNotificationInfo {
  Rect begin;  // the keyboard's rectangle before the change
  Rect end;    // and after it
  float duration = 0;  // the animation time in seconds
};

class IMEDelegate {
 public:
  // Leaves the dispatcher's list; an attached delegate is dropped untold.
  virtual ~IMEDelegate();

  // Ask the dispatcher to attach or detach this delegate; true when done.
  virtual bool attachWithIME();
  virtual bool detachWithIME();

  // The text being edited; the base has none.
  virtual const std::string& getContentText();

 protected:
  friend class IMEDispatcher;

  // Joins the dispatcher's list, at the front.
  IMEDelegate();

  // A delegate must agree both to being attached and to being detached; the
  // base refuses both, so it can never hold the keyboard.
  virtual bool canAttachWithIME() { return false; }
  virtual void didAttachWithIME() {}
  virtual bool canDetachWithIME() { return false; }
  virtual void didDetachWithIME() {}

  // text: UTF-8 bytes, len: their count; text is not zero-terminated at len.
  virtual void insertText(const char* /*text*/, size_t /*len*/) {}
  virtual void deleteBackward() {}

  virtual void keyboardWillShow(IMEKeyboardNotificationInfo& /*info*/) {}
  virtual void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}
  virtual void keyboardWillHide(IMEKeyboardNotificationInfo& /*info*/) {}
  virtual void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}
};

}  // namespace kite
