/*
 * These tests drive the shared IME dispatcher singleton with delegates that log every call they
 * receive. They cover keyboard notifications, the attach and detach handshake, text delivery, and
 * delegates that are destroyed. Every test leaves the singleton with no attached delegate and with
 * its own delegates gone by the end of the test, because the next test uses the same singleton.
 * The expectations also show that constructing a delegate lists it: `b` is never added yet hears
 * notifications. Destroying a delegate unlists it, and if it was attached, detaches it.
 */
#include "base/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

// Writes every call it receives, tagged with its name, into a shared log.
class LoggingDelegate : public IMEDelegate {
 public:
  LoggingDelegate(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}

  bool canAttachWithIME() override {
    note("canAttach");
    return agreesToAttach;
  }
  void didAttachWithIME() override {
    note("didAttach");
    // Reading the attached delegate during the callback shows whether the dispatcher has already
    // switched the attached delegate.
    attachedDuringCall = IMEDispatcher::sharedDispatcher()->getAttachedDelegate();
  }
  bool canDetachWithIME() override {
    note("canDetach");
    return agreesToDetach;
  }
  void didDetachWithIME() override {
    note("didDetach");
    attachedDuringCall = IMEDispatcher::sharedDispatcher()->getAttachedDelegate();
  }
  void insertText(const char* text, size_t len) override { note("insert " + std::string(text, len)); }
  void deleteBackward() override { note("delete"); }
  void keyboardWillShow(IMEKeyboardNotificationInfo& info) override {
    note("willShow");
    lastInfo = &info;
    // This hook lets a test act in the middle of the notification walk.
    if (onWillShow) onWillShow();
  }
  void keyboardDidShow(IMEKeyboardNotificationInfo&) override { note("didShow"); }
  void keyboardWillHide(IMEKeyboardNotificationInfo&) override { note("willHide"); }
  void keyboardDidHide(IMEKeyboardNotificationInfo&) override { note("didHide"); }

  void note(const std::string& what) { log->push_back(name + " " + what); }

  std::string name;
  std::vector<std::string>* log;
  bool agreesToAttach = true;
  bool agreesToDetach = true;
  // Starts non-null, so a later nullptr proves a did-callback ran and saw no delegate attached.
  IMEDelegate* attachedDuringCall = reinterpret_cast<IMEDelegate*>(1);
  IMEKeyboardNotificationInfo* lastInfo = nullptr;
  std::function<void()> onWillShow;
};

// A delegate with the base answers only.
class PlainDelegate : public IMEDelegate {};

using Log = std::vector<std::string>;

class IMEDispatcherTest : public ::testing::Test {
 protected:
  IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
  Log log;
};

TEST_F(IMEDispatcherTest, NotificationsReachEveryDelegateNewestFirst) {
  LoggingDelegate a("A", &log);
  LoggingDelegate b("B", &log);
  dispatcher->addDelegate(&a);  // already listed: stays where it is, once
  IMEKeyboardNotificationInfo info;
  info.end = Rect(0, 0, 100, 40);
  info.duration = 0.25f;
  dispatcher->dispatchKeyboardWillShow(info);
  dispatcher->dispatchKeyboardDidShow(info);
  dispatcher->dispatchKeyboardWillHide(info);
  dispatcher->dispatchKeyboardDidHide(info);
  // B was constructed last and is called first in every phase; A, listed twice by the call above,
  // is called only once.
  EXPECT_EQ(log, (Log{"B willShow", "A willShow", "B didShow", "A didShow", "B willHide", "A willHide", "B didHide",
                      "A didHide"}));
  EXPECT_EQ(a.lastInfo, &info);
}

TEST_F(IMEDispatcherTest, AttachHandshake) {
  LoggingDelegate a("A", &log);
  LoggingDelegate b("B", &log);
  ASSERT_TRUE(a.attachWithIME());
  EXPECT_EQ(log, (Log{"A canAttach", "A didAttach"}));
  EXPECT_EQ(a.attachedDuringCall, &a);

  // The attached delegate is asked first; when it refuses, B is not asked.
  log.clear();
  a.agreesToDetach = false;
  // A is attached and refuses to detach, so the attach fails before B's canAttach is ever called.
  EXPECT_FALSE(b.attachWithIME());
  EXPECT_EQ(log, (Log{"A canDetach"}));
  EXPECT_EQ(dispatcher->getAttachedDelegate(), &a);

  log.clear();
  a.agreesToDetach = true;
  b.agreesToAttach = false;
  EXPECT_FALSE(b.attachWithIME());
  EXPECT_EQ(log, (Log{"A canDetach", "B canAttach"}));
  EXPECT_EQ(dispatcher->getAttachedDelegate(), &a);

  // Taking over: nobody is attached while A hears of its detachment.
  log.clear();
  b.agreesToAttach = true;
  EXPECT_TRUE(b.attachWithIME());
  EXPECT_EQ(log, (Log{"A canDetach", "B canAttach", "A didDetach", "B didAttach"}));
  // During A's didDetach the dispatcher reported no attached delegate; B is attached only
  // afterwards.
  EXPECT_EQ(a.attachedDuringCall, nullptr);
  EXPECT_EQ(dispatcher->getAttachedDelegate(), &b);

  // Attaching again goes through the same handshake with itself.
  log.clear();
  EXPECT_TRUE(b.attachWithIME());
  EXPECT_EQ(log, (Log{"B canDetach", "B canAttach", "B didDetach", "B didAttach"}));
  EXPECT_EQ(dispatcher->getAttachedDelegate(), &b);

  // Detaching: only the attached delegate, and only when it agrees.
  log.clear();
  // A is not attached, so its detach is refused without any call, and the log shows no "A
  // canDetach".
  EXPECT_FALSE(a.detachWithIME());
  b.agreesToDetach = false;
  EXPECT_FALSE(b.detachWithIME());
  b.agreesToDetach = true;
  EXPECT_TRUE(b.detachWithIME());
  EXPECT_EQ(log, (Log{"B canDetach", "B canDetach", "B didDetach"}));
  EXPECT_EQ(dispatcher->getAttachedDelegate(), nullptr);
}

TEST_F(IMEDispatcherTest, RefusalsForUnlistedNullAndBaseDelegates) {
  PlainDelegate plain;
  EXPECT_FALSE(plain.attachWithIME());
  EXPECT_FALSE(plain.detachWithIME());
  EXPECT_TRUE(plain.getContentText().empty());
  EXPECT_FALSE(dispatcher->attachDelegateWithIME(nullptr));
  EXPECT_FALSE(dispatcher->detachDelegateWithIME(nullptr));

  LoggingDelegate a("A", &log);
  dispatcher->removeDelegate(&a);
  // Unlisted delegates are refused before any callback, so nothing is logged.
  EXPECT_FALSE(a.attachWithIME());
  EXPECT_TRUE(log.empty());
  // The second add lists `a` again; the null add and the null remove that follow must be no-ops.
  dispatcher->addDelegate(&a);  // back, so that its destructor finds it
  dispatcher->addDelegate(nullptr);
  dispatcher->removeDelegate(nullptr);
}

TEST_F(IMEDispatcherTest, TypedTextGoesToTheAttachedDelegateOnly) {
  LoggingDelegate a("A", &log);
  LoggingDelegate b("B", &log);
  dispatcher->dispatchInsertText("x", 1);  // nobody attached yet
  dispatcher->dispatchDeleteBackward();
  ASSERT_TRUE(a.attachWithIME());
  // Clearing here discards the attach handshake, so the log holds only what the text calls
  // produce.
  log.clear();
  const char text[] = "h\xC3\xA9llo";
  // The length excludes the array's terminating null, so every byte of the text, including the
  // multi-byte ones, is delivered.
  dispatcher->dispatchInsertText(text, sizeof text - 1);
  dispatcher->dispatchInsertText(text, 0);
  // A zero length and a null text are both dropped without reaching the delegate.
  dispatcher->dispatchInsertText(nullptr, 3);
  dispatcher->dispatchDeleteBackward();
  EXPECT_EQ(log, (Log{"A insert h\xC3\xA9llo", "A delete"}));
  EXPECT_TRUE(a.detachWithIME());
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedDelegateDetachesItUntold) {
  auto a = std::make_unique<LoggingDelegate>("A", &log);
  LoggingDelegate b("B", &log);
  ASSERT_TRUE(a->attachWithIME());
  log.clear();
  a.reset();
  // The destructor cleared the attachment without calling canDetach or didDetach, so nothing was
  // logged.
  EXPECT_EQ(dispatcher->getAttachedDelegate(), nullptr);
  dispatcher->dispatchInsertText("lost", 4);
  IMEKeyboardNotificationInfo info;
  dispatcher->dispatchKeyboardDidHide(info);
  // Text is dropped because no one is attached, while keyboard notifications still reach the
  // remaining listed delegate.
  EXPECT_EQ(log, (Log{"B didHide"}));
  // Another delegate can attach without a handshake with the old one.
  EXPECT_TRUE(b.attachWithIME());
  EXPECT_TRUE(b.detachWithIME());
}

TEST_F(IMEDispatcherTest, DelegateDestroyedByANotificationIsNotCalled) {
  auto older = std::make_unique<LoggingDelegate>("old", &log);
  LoggingDelegate newer("new", &log);
  // `newer` is the newest delegate, so it is notified first. Its hook destroys `older` before the
  // walk reaches it.
  newer.onWillShow = [&] { older.reset(); };
  IMEKeyboardNotificationInfo info;
  dispatcher->dispatchKeyboardWillShow(info);
  EXPECT_EQ(log, (Log{"new willShow"}));
}

}  // namespace
}  // namespace kite
