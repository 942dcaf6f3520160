#pragma once
// Shared by the dispatcher tests: listeners that write what they hear into a
// journal, and one-by-one touch listeners with scripted claims.
#include <string>
#include <vector>

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"

namespace event_dispatcher_test_support {

using Journal = std::vector<std::string>;

// A custom listener for `eventName` that notes `name` when it hears it.
inline kite::EventListenerCustom* noting(Journal* journal, const std::string& name,
                                         const std::string& eventName = "ping") {
  return kite::EventListenerCustom::create(eventName, [journal, name](kite::EventCustom*) { journal->push_back(name); });
}

// Notes "name:phase:touchId" for every phase it hears; claims the touches
// whose ids are listed (all when the list is empty).
inline kite::EventListenerTouchOneByOne* oneByOne(Journal* journal, const std::string& name,
                                                  std::vector<int> claims = {}) {
  auto* listener = kite::EventListenerTouchOneByOne::create();
  auto note = [journal, name](const char* phase, kite::Touch* touch) {
    journal->push_back(name + ":" + phase + ":" + std::to_string(touch->getID()));
  };
  listener->onTouchBegan = [note, claims](kite::Touch* touch, kite::Event*) {
    note("began", touch);
    if (claims.empty()) return true;
    for (int id : claims) {
      if (id == touch->getID()) return true;
    }
    return false;
  };
  listener->onTouchMoved = [note](kite::Touch* touch, kite::Event*) { note("moved", touch); };
  listener->onTouchEnded = [note](kite::Touch* touch, kite::Event*) { note("ended", touch); };
  listener->onTouchCancelled = [note](kite::Touch* touch, kite::Event*) { note("cancelled", touch); };
  return listener;
}

// Notes "name:phase:id,id,..." for every phase it hears.
inline kite::EventListenerTouchAllAtOnce* allAtOnce(Journal* journal, const std::string& name) {
  auto* listener = kite::EventListenerTouchAllAtOnce::create();
  auto noteAs = [journal, name](const char* phase) {
    return [journal, name, phase](const std::vector<kite::Touch*>& touches, kite::Event*) {
      std::string ids;
      for (kite::Touch* touch : touches) ids += (ids.empty() ? "" : ",") + std::to_string(touch->getID());
      journal->push_back(name + ":" + phase + ":" + ids);
    };
  };
  listener->onTouchesBegan = noteAs("began");
  listener->onTouchesMoved = noteAs("moved");
  listener->onTouchesEnded = noteAs("ended");
  listener->onTouchesCancelled = noteAs("cancelled");
  return listener;
}

}  // namespace event_dispatcher_test_support
