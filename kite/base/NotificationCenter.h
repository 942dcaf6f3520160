#pragma once
// The older name-keyed broadcast channel, beside the event dispatcher:
// posting a name calls the member callback of every observer of that name.
#include <string>

#include "base/Ref.h"

namespace kite {

class __Array;

typedef void (Ref::*SEL_CallFuncO)(Ref*);

class __NotificationCenter : public Ref {
 public:
  // One registration: a name, a target and its member callback, and an
  // optional sender that filters posts and stands in for a null one.
  class Observer : public Ref {
   public:
    // Target and sender are plain pointers, not retained: remove the
    // observer before either goes away.
    static Observer* create(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);

    Ref* getTarget() const { return _target; }
    SEL_CallFuncO getSelector() const { return _selector; }
    const std::string& getName() const { return _name; }
    Ref* getSender() const { return _sender; }
    // Non-zero for an observer bound to a script; posting skips those.
    int getHandler() const { return _handler; }
    void setHandler(int handler) { _handler = handler; }

   private:
    Observer(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);

    Ref* _target;
    SEL_CallFuncO _selector;
    std::string _name;
    Ref* _sender;
    int _handler = 0;
  };

  // Created on first use and kept for the rest of the process.
  static __NotificationCenter* getInstance();

  // Appends an observer and returns it (owned by the centre).
  Observer* addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
  // Removes every observer of `name` with this target.
  void removeObserver(Ref* target, const std::string& name);

  // Calls every observer of `name` whose sender is null, equals `sender`, or
  // when `sender` is null; each receives `sender`, or its own sender when
  // `sender` is null.
  void postNotification(const std::string& name, Ref* sender);
  void postNotification(const std::string& name);

  ~__NotificationCenter() override;

 private:
  __NotificationCenter();

  __Array* _observers;  // retained, in order of addition
  int _scriptHandler = 0;
};

}  // namespace kite

#define KT_CALLFUNCO_SELECTOR(_SELECTOR) static_cast<kite::SEL_CallFuncO>(&_SELECTOR)
