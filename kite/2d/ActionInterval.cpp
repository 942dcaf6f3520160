// The interval base and the composition actions.
#include "2d/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace kite {

// ---------------------------------------------------------------------------
// ActionInterval

bool ActionInterval::initWithDuration(float duration) {
  // A zero duration becomes FLT_EPSILON so that step never divides by zero. Such an action still
  // gives progress 0 on its first step and reaches 1 only when a later step adds time.
  _duration = duration == 0.0f ? FLT_EPSILON : duration;
  _elapsed = 0.0f;
  _firstTick = true;
  return true;
}

// _elapsed is never capped, so after the last step it can exceed _duration. RepeatForever reads
// that excess to carry time into the next cycle.
bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0.0f;
  _firstTick = true;
}

// Example with duration 2 and steps of 0.5: the first step sets elapsed to 0 and updates with 0,
// the next gives 0.25, and the fifth gives 1, at which point isDone turns true.
void ActionInterval::step(float dt) {
  // The clock starts at the first step, whatever time passed since the start.
  if (_firstTick) {
    _firstTick = false;
    _elapsed = 0.0f;
  } else {
    _elapsed += dt;
  }
  const float progress = _elapsed / std::max(_duration, FLT_EPSILON);
  // Written so that a NaN progress also becomes 1.
  const float clamped = !(progress < 1.0f) ? 1.0f : (progress > 0.0f ? progress : 0.0f);
  update(clamped);
}

// ---------------------------------------------------------------------------
// ExtraAction

ExtraAction* ExtraAction::create() {
  auto* action = new (std::nothrow) ExtraAction();
  return action_detail::autoreleasedOrNull(action, action != nullptr);
}

ExtraAction* ExtraAction::clone() const { return ExtraAction::create(); }

ExtraAction* ExtraAction::reverse() const { return ExtraAction::create(); }

// The step and update do nothing. This action only fills the second slot when a Sequence or Spawn
// is made from a single action.
void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

// ---------------------------------------------------------------------------
// Sequence

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
  va_list args;
  va_start(args, action1);
  // The list after action1 must end with a null pointer, because va_arg reading stops only there.
  Sequence* sequence = createWithVariableList(action1, args);
  va_end(args);
  return sequence;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args) {
  if (action1 == nullptr) return nullptr;
  FiniteTimeAction* next = va_arg(args, FiniteTimeAction*);
  // A single action is paired with an ExtraAction so that every Sequence has two parts.
  if (next == nullptr) return createWithTwoActions(action1, ExtraAction::create());

  Sequence* sequence = nullptr;
  FiniteTimeAction* first = action1;
  // This builds left-nested pairs: a, b, c gives Sequence(Sequence(a, b), c), and each new pair
  // takes the previous one as its first part.
  while (next != nullptr) {
    sequence = createWithTwoActions(first, next);
    first = sequence;
    next = va_arg(args, FiniteTimeAction*);
  }
  return sequence;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return createWithTwoActions(actions.at(0), ExtraAction::create());

  FiniteTimeAction* first = actions.at(0);
  // The nesting is the same as with the variable list. With two or more actions, first has been
  // replaced by a Sequence, so the cast holds.
  for (ssize_t i = 1; i < actions.size(); ++i) first = createWithTwoActions(first, actions.at(i));
  return static_cast<Sequence*>(first);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  auto* sequence = new (std::nothrow) Sequence();
  return action_detail::autoreleasedOrNull(
      sequence, sequence != nullptr && sequence->initWithTwoActions(one, two));
}

Sequence::~Sequence() {
  KT_SAFE_RELEASE(_actions[0]);
  KT_SAFE_RELEASE(_actions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  KTASSERT(one != nullptr && two != nullptr, "a sequence needs two actions");
  // The duration is the sum of the parts, so durations 1 and 2 give 3.
  if (!ActionInterval::initWithDuration(one->getDuration() + two->getDuration())) return false;
  one->retain();
  two->retain();
  _actions[0] = one;
  _actions[1] = two;
  return true;
}

Sequence* Sequence::clone() const {
  return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const {
  return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // _split is the first part's share of the whole, so durations 1 and 2 give 1/3. A _last of -1
  // means no part has been started in this run.
  _split = _actions[0]->getDuration() / _duration;
  _last = -1;
}

void Sequence::stop() {
  // Only the part that was last run can still be running, because update stops the other part on
  // each switch.
  if (_last != -1) _actions[_last]->stop();
  ActionInterval::stop();
}

// With a split of 1/3 and t of 0.5, the second part is chosen and gets (0.5 - 1/3) / (2/3) = 0.25.
void Sequence::update(float t) {
  int found;
  float partProgress;
  // The boundary itself belongs to the second part.
  if (t < _split) {
    found = 0;
    partProgress = _split != 0.0f ? t / _split : 1.0f;
  } else {
    found = 1;
    // A split of 1 means the second part has no share of the duration, so it gets 1 at once
    // instead of a division by zero.
    partProgress = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
  }

  if (found == 1) {
    // However long the frame, the first part is finished before the second
    // starts (and started first when it never ran).
    if (_last == -1) {
      // This is needed when one frame jumps past the split: the first part still sees its start,
      // its end state and its stop.
      _actions[0]->startWithTarget(_target);
      _actions[0]->update(1.0f);
      _actions[0]->stop();
    } else if (_last == 0) {
      _actions[0]->update(1.0f);
      _actions[0]->stop();
    }
  } else if (_last == 1) {
    // Eased progress went back below the split.
    _actions[1]->update(0.0f);
    // After being put back to its start, the second part is stopped before the first part runs
    // again.
    _actions[1]->stop();
  }

  // An instant part that already ran is not run again.
  if (found == _last && _actions[found]->isDone()) return;
  // A part is started only when the chosen part changes, so consecutive updates within one part
  // keep that part's state.
  if (found != _last) _actions[found]->startWithTarget(_target);
  _actions[found]->update(partProgress);
  _last = found;
}

// ---------------------------------------------------------------------------
// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
  auto* repeat = new (std::nothrow) RepeatForever();
  return action_detail::autoreleasedOrNull(repeat,
                                           repeat != nullptr && repeat->initWithAction(action));
}

RepeatForever::~RepeatForever() { KT_SAFE_RELEASE(_innerAction); }

bool RepeatForever::initWithAction(ActionInterval* action) {
  KTASSERT(action != nullptr, "a repeat needs an action");
  action->retain();
  _innerAction = action;
  return true;
}

RepeatForever* RepeatForever::clone() const { return create(_innerAction->clone()); }

RepeatForever* RepeatForever::reverse() const { return create(_innerAction->reverse()); }

// It is never done, so it ends only when stopped from outside.
bool RepeatForever::isDone() const { return false; }

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerAction->startWithTarget(target);
}

// Example with a duration of 1: a step that brings elapsed to 1.1 finishes the cycle, and the
// restart then steps 0 and 0.1, so the new cycle begins at progress 0.1.
void RepeatForever::step(float dt) {
  _innerAction->step(dt);
  if (!_innerAction->isDone()) return;

  // Carry the time beyond the end of the cycle into the next one, at most
  // one duration of it.
  const float duration = _innerAction->getDuration();
  float overflow = _innerAction->getElapsed() - duration;
  // An overflow of 2.5 with a duration of 1 becomes 0.5, so whole cycles passed over in one frame
  // are not played.
  if (overflow > duration) overflow = fmodf(overflow, duration);
  _innerAction->startWithTarget(_target);
  _innerAction->step(0.0f);  // the restarted cycle's first tick: progress 0
  _innerAction->step(overflow);
}

// ---------------------------------------------------------------------------
// Spawn

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
  va_list args;
  va_start(args, action1);
  Spawn* spawn = createWithVariableList(action1, args);
  va_end(args);
  return spawn;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action1, va_list args) {
  if (action1 == nullptr) return nullptr;
  FiniteTimeAction* next = va_arg(args, FiniteTimeAction*);
  if (next == nullptr) return createWithTwoActions(action1, ExtraAction::create());

  Spawn* spawn = nullptr;
  FiniteTimeAction* first = action1;
  while (next != nullptr) {
    spawn = createWithTwoActions(first, next);
    first = spawn;
    next = va_arg(args, FiniteTimeAction*);
  }
  return spawn;
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
  if (actions.empty()) return nullptr;
  if (actions.size() == 1) return createWithTwoActions(actions.at(0), ExtraAction::create());

  FiniteTimeAction* first = actions.at(0);
  for (ssize_t i = 1; i < actions.size(); ++i) first = createWithTwoActions(first, actions.at(i));
  return static_cast<Spawn*>(first);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  auto* spawn = new (std::nothrow) Spawn();
  return action_detail::autoreleasedOrNull(spawn,
                                           spawn != nullptr && spawn->initWithTwoActions(one, two));
}

Spawn::~Spawn() {
  KT_SAFE_RELEASE(_one);
  KT_SAFE_RELEASE(_two);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  KTASSERT(one != nullptr && two != nullptr, "a spawn needs two actions");
  const float d1 = one->getDuration();
  const float d2 = two->getDuration();
  if (!ActionInterval::initWithDuration(std::max(d1, d2))) return false;

  // The shorter part waits out the rest of the longer one.
  if (d1 > d2) {
    // With durations 3 and 1, the second part becomes a Sequence of itself and a 2-second delay,
    // so both parts end together at progress 1.
    two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
  } else if (d1 < d2) {
    one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
  }
  // This retains the padded Sequence when one was made, not the part passed in, since the Sequence
  // holds that part itself.
  one->retain();
  two->retain();
  _one = one;
  _two = two;
  return true;
}

Spawn* Spawn::clone() const { return createWithTwoActions(_one->clone(), _two->clone()); }

// Reversing a padded part puts its delay first, so in the reverse the shorter part runs at the
// end.
Spawn* Spawn::reverse() const { return createWithTwoActions(_one->reverse(), _two->reverse()); }

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _one->startWithTarget(target);
  _two->startWithTarget(target);
}

void Spawn::stop() {
  _one->stop();
  _two->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  // Both parts get the same t, and the padding makes that t mean the same moment for each.
  if (_one != nullptr) _one->update(t);
  if (_two != nullptr) _two->update(t);
}

// ---------------------------------------------------------------------------
// DelayTime

DelayTime* DelayTime::create(float duration) {
  auto* delay = new (std::nothrow) DelayTime();
  return action_detail::autoreleasedOrNull(delay,
                                           delay != nullptr && delay->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(_duration); }

DelayTime* DelayTime::reverse() const { return create(_duration); }

void DelayTime::update(float) {}

}  // namespace kite
