#pragma once
// The process-wide receiver of typed text. The platform's text input hands
// it every inserted string, every backspace and every keyboard notification;
// it routes text to the delegate attached to the keyboard and notifications
// to every delegate.
#include <cstddef>
#include <list>
#include <unordered_map>

#include "base/IMEDelegate.h"

namespace kite {

class IMEDispatcher {
 public:
  // Created on first use, lives until the process exits.
  static IMEDispatcher* sharedDispatcher();

  // Called by every IMEDelegate on construction and destruction.
  void addDelegate(IMEDelegate* delegate);
  void removeDelegate(IMEDelegate* delegate);

  // The handshake: the attached delegate must agree to let go (asked first)
  // and the newcomer to take over. A successful attach opens the GL view's
  // keyboard, a successful detach closes it.
  bool attachDelegateWithIME(IMEDelegate* delegate);
  bool detachDelegateWithIME(IMEDelegate* delegate);

  // text: UTF-8 bytes, len: their byte count. Dropped when len is 0 or no
  // delegate is attached.
  void dispatchInsertText(const char* text, size_t len);
  void dispatchDeleteBackward();

  // To every delegate, newest first.
  void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
  void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
  void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
  void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

  bool isListed(IMEDelegate* delegate) const;
  IMEDelegate* getAttachedDelegate() const { return _attached; }

 private:
  IMEDispatcher() = default;

  void setKeyboardOpen(bool open);
  template <typename Notify>
  void notifyAll(Notify notify);

  std::list<IMEDelegate*> _delegates;  // newest first, not owned
  // Where each delegate stands in the list: a screen of many text fields
  // joins and leaves in linear time.
  std::unordered_map<IMEDelegate*, std::list<IMEDelegate*>::iterator> _places;
  IMEDelegate* _attached = nullptr;
};

}  // namespace kite
