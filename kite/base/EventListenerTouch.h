#pragma once
// Touch listeners. A one-by-one listener sees touches singly: it claims a
// touch by answering true on began and then gets that touch's later phases;
// when it swallows, no listener after it sees a touch it claimed. An
// all-at-once listener gets each phase's touches together, minus those
// swallowed by one-by-one listeners.
#include <functional>
#include <string>
#include <vector>

#include "base/EventListener.h"

namespace kite {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
 public:
  static const std::string LISTENER_ID;

  using TouchBeganCallback = std::function<bool(Touch*, Event*)>;
  using TouchCallback = std::function<void(Touch*, Event*)>;

  static EventListenerTouchOneByOne* create();

  // Available once the began callback is set.
  bool checkAvailable() override;
  EventListenerTouchOneByOne* clone() override;

  void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
  bool isSwallowTouches() const { return _needSwallow; }

  const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

  TouchBeganCallback onTouchBegan;
  TouchCallback onTouchMoved;
  TouchCallback onTouchEnded;
  TouchCallback onTouchCancelled;

 protected:
  friend class EventDispatcher;

  EventListenerTouchOneByOne() = default;
  bool init();

  // Touches this listener claimed that have not ended yet (not retained).
  std::vector<Touch*> _claimedTouches;
  bool _needSwallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static const std::string LISTENER_ID;

  using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

  static EventListenerTouchAllAtOnce* create();

  // Available once any of the four callbacks is set.
  bool checkAvailable() override;
  EventListenerTouchAllAtOnce* clone() override;

  TouchesCallback onTouchesBegan;
  TouchesCallback onTouchesMoved;
  TouchesCallback onTouchesEnded;
  TouchesCallback onTouchesCancelled;

 protected:
  EventListenerTouchAllAtOnce() = default;
  bool init();
};

}  // namespace kite
