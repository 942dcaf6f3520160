/*
 * Keeps the list of text-input delegates and routes keyboard input among them. A delegate joins
 * the list when it is constructed and leaves when it is destroyed. A map from each delegate to its
 * list position gives quick membership checks and direct removal. Attaching moves the single
 * attached slot only when both the outgoing and the incoming delegate agree, and then asks the
 * view to open its keyboard. Typed text and backspace go only to the attached delegate, while show
 * and hide notices go to every listed delegate.
 */
#include "base/IMEDispatcher.h"

#include <vector>

#include "base/Director.h"
#include "platform/GLView.h"

namespace kite {

// ---- IMEDelegate: membership follows the delegate's lifetime.

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

// Removing an attached delegate frees the attached slot, but it neither tells the delegate nor
// closes the view's keyboard.
IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

// The string is a function-local static, so the returned reference stays valid after the call.
const std::string& IMEDelegate::getContentText() {
  static const std::string empty;
  return empty;
}

// ---- IMEDispatcher

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
  // The first delegate's constructor makes it, so it outlives every static
  // delegate at exit.
  static IMEDispatcher instance;
  return &instance;
}

bool IMEDispatcher::isListed(IMEDelegate* delegate) const { return _places.count(delegate) != 0; }

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
  // Null and already-listed delegates are ignored, so each delegate appears once. The newest one
  // sits at the front.
  if (!delegate || isListed(delegate)) return;
  _delegates.push_front(delegate);
  _places.emplace(delegate, _delegates.begin());
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
  const auto place = _places.find(delegate);
  if (place == _places.end()) return;
  // The slot is cleared first, so text and backspace can no longer reach a delegate that is
  // leaving.
  if (_attached == delegate) _attached = nullptr;
  _delegates.erase(place->second);
  _places.erase(place);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
  if (!delegate || !isListed(delegate)) return false;
  if (IMEDelegate* previous = _attached) {
    // Both delegates must agree before anything changes; on refusal, the old delegate keeps the
    // slot. Re-attaching the delegate that is already attached runs its detach hook and then its
    // attach hook.
    if (!previous->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
    _attached = nullptr;
    previous->didDetachWithIME();
  } else if (!delegate->canAttachWithIME()) {
    return false;
  }
  _attached = delegate;
  delegate->didAttachWithIME();
  // When the slot moves from one delegate to another, the keyboard is never closed in between; it
  // is only asked to open again.
  setKeyboardOpen(true);
  return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
  if (!delegate || delegate != _attached || !delegate->canDetachWithIME()) return false;
  _attached = nullptr;
  delegate->didDetachWithIME();
  setKeyboardOpen(false);
  return true;
}

void IMEDispatcher::setKeyboardOpen(bool open) {
  // Typed text reaches the engine only while the view's keyboard is open.
  Director* director = Director::getInstanceIfExists();
  GLView* view = director ? director->getOpenGLView() : nullptr;
  if (view) view->setIMEKeyboardState(open);
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len) {
  // Null text, empty text or the lack of an attached delegate drops the input.
  if (!text || len == 0 || !_attached) return;
  _attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
  if (_attached) _attached->deleteBackward();
}

template <typename Notify>
void IMEDispatcher::notifyAll(Notify notify) {
  // A delegate may destroy others from its callback: walk a copy and skip
  // whoever has left the list meanwhile.
  const std::vector<IMEDelegate*> snapshot(_delegates.begin(), _delegates.end());
  for (IMEDelegate* delegate : snapshot) {
    if (isListed(delegate)) notify(delegate);
  }
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
  notifyAll([&info](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
  notifyAll([&info](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
  notifyAll([&info](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
  notifyAll([&info](IMEDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace kite
