#pragma once
// Intrusive reference counting: the root of every engine object.
//
// A new object starts with one reference owned by whoever made it.
// `release` destroys the object when the last reference goes; `autorelease`
// hands one reference to the current autorelease pool, which gives it back
// when the frame loop clears the pool. Counts are plain integers: use them
// from the main thread only.

#include "base/Macros.h"

namespace kite {

class Node;

class Ref {
 public:
  void retain() { ++_referenceCount; }

  void release() {
    KTASSERT(_referenceCount > 0, "reference count should be greater than 0");
    --_referenceCount;
    if (_referenceCount == 0) delete this;
  }

  // Queues one release in the current pool; the count is left unchanged.
  Ref* autorelease();

  unsigned int getReferenceCount() const { return _referenceCount; }

  virtual ~Ref();

 protected:
  Ref();

 public:
  unsigned int _referenceCount;
  // Process-wide serial number; the first object ever made gets 1.
  unsigned int _ID;
  // Set only by a script engine: non-zero while a script object is bound.
  int _luaID;
  void* _scriptObject;
};

// Member-function callbacks of the engine, invoked on a Ref-derived target.
typedef void (Ref::*SEL_SCHEDULE)(float);
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_MenuHandler)(Ref*);

}  // namespace kite

#define KT_SCHEDULE_SELECTOR(_SELECTOR) static_cast<kite::SEL_SCHEDULE>(&_SELECTOR)
#define KT_CALLFUNC_SELECTOR(_SELECTOR) static_cast<kite::SEL_CallFunc>(&_SELECTOR)
#define KT_CALLFUNCN_SELECTOR(_SELECTOR) static_cast<kite::SEL_CallFuncN>(&_SELECTOR)
#define KT_MENU_SELECTOR(_SELECTOR) static_cast<kite::SEL_MenuHandler>(&_SELECTOR)
