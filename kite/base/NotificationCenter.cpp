/*
 * Keeps the observers in one retained array, in order of addition. Posting walks a copy of that
 * array and calls the member callback of each matching observer on its target. Removal matches on
 * target and name and walks the array backwards. The centre is one process-wide instance made on
 * first use, and each observer is created autoreleased so that the centre's array becomes its
 * holder.
 */
#include "base/NotificationCenter.h"

#include "base/ktBoxed.h"

namespace kite {

__NotificationCenter::Observer* __NotificationCenter::Observer::create(Ref* target, SEL_CallFuncO selector,
                                                                     const std::string& name, Ref* sender) {
  // The reference from new goes to the autorelease pool, so the observer lives on only while
  // something else, such as the centre's array, holds it.
  auto* observer = new Observer(target, selector, name, sender);
  observer->autorelease();
  return observer;
}

__NotificationCenter::Observer::Observer(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender)
    : _target(target), _selector(selector), _name(name), _sender(sender) {}

__NotificationCenter* __NotificationCenter::getInstance() {
  // Never deleted, so the centre outlives every static that might post at exit; the function-local
  // static is made only once, even if it is first reached from several threads.
  static __NotificationCenter* instance = new __NotificationCenter();
  return instance;
}

__NotificationCenter::__NotificationCenter() {
  _observers = __Array::createWithCapacity(3);
  // The extra reference keeps the array alive past the current pool's clearing; the destructor
  // gives it back.
  _observers->retain();
}

__NotificationCenter::~__NotificationCenter() { _observers->release(); }

__NotificationCenter::Observer* __NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector,
                                                                  const std::string& name, Ref* sender) {
  Observer* observer = Observer::create(target, selector, name, sender);
  _observers->addObject(observer);
  return observer;
}

void __NotificationCenter::removeObserver(Ref* target, const std::string& name) {
  // Walks from the end so that removing index i leaves the indices still to visit unchanged; every
  // observer matching the pair is removed.
  for (ssize_t i = _observers->count() - 1; i >= 0; --i) {
    auto* observer = static_cast<Observer*>(_observers->getObjectAtIndex(i));
    if (observer->getTarget() == target && observer->getName() == name) ktArrayRemoveObjectAtIndex(_observers->data, i);
  }
}

void __NotificationCenter::postNotification(const std::string& name, Ref* sender) {
  // A copy, so that callbacks adding or removing observers leave this post
  // as it began.
  __Array* snapshot = __Array::createWithCapacity(_observers->count());
  snapshot->addObjectsFromArray(_observers);
  for (ssize_t i = 0; i < snapshot->count(); ++i) {
    auto* observer = static_cast<Observer*>(snapshot->getObjectAtIndex(i));
    if (!observer) break;
    // A null on either side matches anything: an observer registered with sender A hears posts
    // from A and posts with no sender, but not posts from B.
    const bool senderMatches = observer->getSender() == sender || !observer->getSender() || !sender;
    // Script-bound observers are skipped here even when name and sender match.
    if (observer->getName() != name || !senderMatches || observer->getHandler() != 0) continue;
    Ref* target = observer->getTarget();
    if (target && observer->getSelector()) {
      (target->*observer->getSelector())(sender ? sender : observer->getSender());
    }
  }
}

void __NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

}  // namespace kite
