/*
 * Runs per-frame callbacks and interval timers for targets keyed by pointer. Per-frame entries sit
 * in three doubly linked lists, for negative, zero and positive priority, with a hash from each
 * target to its entry's record. Timers sit in a per-target hash record that holds a ktArray. Each
 * update runs the three lists in that order, then every timer record, then frees entries marked
 * during the walk, and last the functions queued from other threads. While an update runs,
 * removals only mark entries or salvage the running timer and record, so no walk steps onto freed
 * memory.
 */
#include "base/Scheduler.h"

#include <uthash.h>
#include <utlist.h>

#include "base/ktArray.h"

namespace kite {

// One per target with a per-frame update; lives in one of the three lists.
struct Scheduler::ListEntry {
  ListEntry* prev = nullptr;
  ListEntry* next = nullptr;
  ktSchedulerFunc callback;
  void* target = nullptr;
  const std::type_info* targetType = nullptr;
  int priority = 0;
  bool paused = false;
  // Set when removed during an update; the entry is freed after the walk.
  bool markedForDeletion = false;
};

struct Scheduler::UpdateRecord {
  ListEntry** list = nullptr;  // the list that holds the entry
  ListEntry* entry = nullptr;
  void* target = nullptr;      // hash key
  UT_hash_handle hh;
};

struct Scheduler::TimerRecord {
  ktArray* timers = nullptr;  // retains its timers
  void* target = nullptr;     // hash key
  const std::type_info* targetType = nullptr;
  int timerIndex = 0;         // position of the timer walk
  Timer* currentTimer = nullptr;
  // The running timer was removed; it is kept alive until its update returns.
  bool currentTimerSalvaged = false;
  bool paused = false;
  UT_hash_handle hh;
};

// Timer

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
  // -1 is a sentinel: the first update after setup only zeroes the clock, so a timer never fires
  // on the frame it is scheduled.
  _elapsed = -1.0f;
  _interval = seconds;
  _delay = delay;
  // A zero or negative delay means there is no delayed first firing.
  _useDelay = delay > 0.0f;
  _repeat = repeat;
  _runForever = repeat == KT_REPEAT_FOREVER;
  _timesExecuted = 0;
}

void Timer::update(float dt) {
  if (_elapsed == -1.0f) {
    _elapsed = 0.0f;
    _timesExecuted = 0;
    return;
  }

  _elapsed += dt;
  // The common repeating case: for example, interval 0.5 with dt 0.2 fires at 0.6 and restarts
  // from 0, losing the extra 0.1.
  if (_runForever && !_useDelay) {
    if (_elapsed >= _interval) {
      trigger();
      _elapsed = 0.0f;
    }
    return;
  }

  // Delay 1.0 with dt 0.4: after the sentinel frame the clock reads 0.4, then 0.8, then 1.2, which
  // fires, leaves 0.2 and counts one firing.
  if (_useDelay) {
    if (_elapsed >= _delay) {
      trigger();
      // The delayed firing carries its excess time over; interval firings drop it.
      _elapsed -= _delay;
      _timesExecuted += 1;
      _useDelay = false;
    }
  } else if (_elapsed >= _interval) {
    trigger();
    _elapsed = 0.0f;
    _timesExecuted += 1;
  }

  // Strictly greater: repeat 2 gives three firings (counts 1, 2, 3) before cancel, with the
  // delayed firing included.
  if (!_runForever && _timesExecuted > _repeat) {
    cancel();
  }
}

// TimerTargetSelector

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay) {
  _scheduler = scheduler;
  _target = target;
  _selector = selector;
  setupTimerWithInterval(seconds, repeat, delay);
  return true;
}

void TimerTargetSelector::trigger() {
  // The callback receives the accumulated elapsed time, which can exceed both dt and the interval,
  // not the frame's dt.
  if (_target && _selector) {
    (_target->*_selector)(_elapsed);
  }
}

// Schedule keeps one timer per selector and target, so this removes exactly this timer.
void TimerTargetSelector::cancel() { _scheduler->unschedule(_selector, _target); }

// Scheduler

Scheduler::Scheduler() { _functionsToPerform.reserve(30); }

// Outside an update, every timer record and per-frame entry is freed at once.
Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::UpdateRecord* Scheduler::findUpdateRecord(void* target) const {
  UpdateRecord* record = nullptr;
  // The key is the target's address itself; the object is never touched.
  HASH_FIND_PTR(_hashForUpdates, &target, record);
  return record;
}

Scheduler::TimerRecord* Scheduler::findTimerRecord(void* target) const {
  TimerRecord* record = nullptr;
  HASH_FIND_PTR(_hashForTimers, &target, record);
  return record;
}

void Scheduler::removeUpdateRecord(UpdateRecord* record) {
  // Needs the entry to be still linked in record->list: it is unlinked, then the entry, the hash
  // slot and the record are freed in turn.
  DL_DELETE(*record->list, record->entry);
  delete record->entry;
  HASH_DEL(_hashForUpdates, record);
  delete record;
}

void Scheduler::removeTimerRecord(TimerRecord* record) {
  ktArrayFree(record->timers);
  HASH_DEL(_hashForTimers, record);
  delete record;
}

void Scheduler::insertByPriority(ListEntry** list, ListEntry* entry) {
  // Before the first entry of greater priority, so equal ones keep arrival order.
  ListEntry* element = nullptr;
  DL_FOREACH(*list, element) {
    // Ascending priority: inserting 3 into 1, 3, 3, 5 places it after the existing threes and
    // before 5.
    if (entry->priority < element->priority) {
      DL_PREPEND_ELEM(*list, element, entry);
      return;
    }
  }
  DL_APPEND(*list, entry);
}

void Scheduler::schedulePerFrame(const ktSchedulerFunc& callback, void* target, int priority,
                                 bool paused) {
  schedulePerFrame(callback, target, priority, paused, nullptr);
}

void Scheduler::schedulePerFrame(const ktSchedulerFunc& callback, void* target, int priority,
                                 bool paused, const std::type_info* targetType) {
  if (UpdateRecord* existing = findUpdateRecord(target)) {
    // Same priority, or inside an update: revive the entry and keep its callback.
    if (existing->entry->priority == priority || _updateHashLocked) {
      existing->entry->markedForDeletion = false;
      existing->entry->paused = paused;
      return;
    }
    // At a different priority outside an update, the old entry is freed now and a new one is made
    // in the right list.
    unscheduleUpdate(target);
  }

  auto* entry = new ListEntry;
  entry->callback = callback;
  entry->target = target;
  entry->targetType = targetType;
  entry->priority = priority;
  entry->paused = paused;

  // The sign of the priority picks the list; zero entries all tie, so they are simply appended.
  ListEntry** list = &_updates0List;
  if (priority < 0) {
    list = &_updatesNegList;
  } else if (priority > 0) {
    list = &_updatesPosList;
  }
  if (priority == 0) {
    DL_APPEND(*list, entry);
  } else {
    insertByPriority(list, entry);
  }

  auto* record = new UpdateRecord;
  record->list = list;
  record->entry = entry;
  record->target = target;
  // One record per target: the lookup above ensures the key is not already present.
  HASH_ADD_PTR(_hashForUpdates, target, record);
}

void Scheduler::unscheduleUpdate(void* target) {
  if (!target) {
    return;
  }
  UpdateRecord* record = findUpdateRecord(target);
  if (!record) {
    return;
  }
  // During an update the entry is only marked, so the running walk can step past it;
  // purgeMarkedEntries frees it afterwards.
  if (_updateHashLocked) {
    record->entry->markedForDeletion = true;
  } else {
    removeUpdateRecord(record);
  }
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
  schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused) {
  if (!selector || !target) {
    return;
  }
  void* key = target;
  TimerRecord* record = findTimerRecord(key);
  if (!record) {
    record = new TimerRecord;
    record->target = key;
    // Records the target's dynamic type for getScheduledEntries.
    record->targetType = &typeid(*target);
    // Only a new record takes the paused flag; a target that already has a record keeps its paused
    // state.
    record->paused = paused;
    HASH_ADD_PTR(_hashForTimers, target, record);
  }

  if (!record->timers) {
    record->timers = ktArrayNew(10);
  } else {
    for (ssize_t i = 0; i < record->timers->num; ++i) {
      auto* timer = static_cast<TimerTargetSelector*>(record->timers->arr[i]);
      // A selector already scheduled on this target only gets its new interval; repeat, delay and
      // paused are ignored.
      if (timer->getSelector() == selector) {
        timer->setInterval(interval);
        return;
      }
    }
    ktArrayEnsureExtraCapacity(record->timers, 1);
  }

  auto* timer = new TimerTargetSelector();
  timer->initWithSelector(this, selector, target, interval, repeat, delay);
  ktArrayAppendObject(record->timers, timer);
  // The array holds the timer now; dropping the creation reference leaves the array as its only
  // owner.
  timer->release();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
  if (!target || !selector) {
    return;
  }
  TimerRecord* record = findTimerRecord(target);
  if (!record) {
    return;
  }
  for (ssize_t i = 0; i < record->timers->num; ++i) {
    auto* timer = static_cast<TimerTargetSelector*>(record->timers->arr[i]);
    if (timer->getSelector() != selector) {
      continue;
    }
    // Removing the timer that is being updated would free it mid-call; runTimers gives back this
    // extra reference once its update returns.
    if (timer == record->currentTimer && !record->currentTimerSalvaged) {
      timer->retain();
      record->currentTimerSalvaged = true;
    }
    ktArrayRemoveObjectAtIndex(record->timers, i, true);
    // Keep the walk on the timer that followed the removed one.
    if (i <= record->timerIndex) {
      // For example, walking index 2 and removing index 1 sets the index to 1, so the loop's
      // increment lands on the timer that moved to 2.
      record->timerIndex--;
    }
    if (record->timers->num == 0) {
      // runTimers frees the record it is walking itself, once that walk ends.
      if (_currentTarget == record) {
        _currentTargetSalvaged = true;
      } else {
        removeTimerRecord(record);
      }
    }
    // Only the first match is removed, since schedule never adds a second timer with the same
    // selector.
    return;
  }
}

void Scheduler::unscheduleAllForTarget(void* target) {
  if (!target) {
    return;
  }
  if (TimerRecord* record = findTimerRecord(target)) {
    // The containment check skips a current timer the array no longer holds, and the flag stops a
    // second retain.
    if (record->currentTimer && !record->currentTimerSalvaged &&
        ktArrayContainsObject(record->timers, record->currentTimer)) {
      record->currentTimer->retain();
      record->currentTimerSalvaged = true;
    }
    ktArrayRemoveAllObjects(record->timers);
    if (_currentTarget == record) {
      _currentTargetSalvaged = true;
    } else {
      removeTimerRecord(record);
    }
  }
  // The target's per-frame entry goes too, either marked or freed by unscheduleUpdate.
  unscheduleUpdate(target);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
  // Every timer record goes, whatever its priority; the next pointer is read first because the
  // record may be freed.
  for (TimerRecord* record = _hashForTimers; record;) {
    auto* next = static_cast<TimerRecord*>(record->hh.next);
    unscheduleAllForTarget(record->target);
    record = next;
  }

  ListEntry* entry = nullptr;
  ListEntry* next = nullptr;
  if (minPriority < 0) {
    // Safe iteration is needed because outside an update unscheduleUpdate frees the entry in hand.
    DL_FOREACH_SAFE(_updatesNegList, entry, next) {
      if (entry->priority >= minPriority) {
        unscheduleUpdate(entry->target);
      }
    }
  }
  if (minPriority <= 0) {
    DL_FOREACH_SAFE(_updates0List, entry, next) { unscheduleUpdate(entry->target); }
  }
  // The positive list is always scanned, and each entry is checked against the minimum.
  DL_FOREACH_SAFE(_updatesPosList, entry, next) {
    if (entry->priority >= minPriority) {
      unscheduleUpdate(entry->target);
    }
  }
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

void Scheduler::pauseTarget(void* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    // A paused record's timers are not updated at all, so their elapsed time does not advance.
    record->paused = true;
  }
  if (UpdateRecord* record = findUpdateRecord(target)) {
    record->entry->paused = true;
  }
}

void Scheduler::resumeTarget(void* target) {
  if (TimerRecord* record = findTimerRecord(target)) {
    record->paused = false;
  }
  if (UpdateRecord* record = findUpdateRecord(target)) {
    record->entry->paused = false;
  }
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
  // Callable from any thread: the mutex guards only this queue, which runQueuedFunctions drains.
  std::lock_guard<std::mutex> lock(_performMutex);
  _functionsToPerform.push_back(std::move(function));
}

std::vector<Scheduler::ScheduledEntry> Scheduler::getScheduledEntries() const {
  std::vector<ScheduledEntry> entries;
  // Entries come from the negative, zero and positive lists in turn, then from the timer records
  // in hash order; marked entries are left out.
  for (ListEntry* list : {_updatesNegList, _updates0List, _updatesPosList}) {
    for (const ListEntry* entry = list; entry != nullptr; entry = entry->next) {
      if (!entry->markedForDeletion) entries.push_back({entry->target, entry->targetType, true, entry->priority});
    }
  }
  for (const TimerRecord* record = _hashForTimers; record != nullptr;
       record = static_cast<const TimerRecord*>(record->hh.next)) {
    // Timer records are reported with false and priority 0; emptied records that await their free
    // are skipped.
    if (record->timers != nullptr && record->timers->num > 0)
      entries.push_back({record->target, record->targetType, false, 0});
  }
  return entries;
}

void Scheduler::runPerFrameList(ListEntry* list, float dt) {
  ListEntry* entry = nullptr;
  ListEntry* next = nullptr;
  // The next entry is taken first: removals only mark entries during the walk.
  DL_FOREACH_SAFE(list, entry, next) {
    // Paused and marked entries stay in the list but are not called.
    if (!entry->paused && !entry->markedForDeletion) {
      entry->callback(dt);
    }
  }
}

void Scheduler::purgeMarkedEntries(ListEntry* list) {
  ListEntry* entry = nullptr;
  ListEntry* next = nullptr;
  DL_FOREACH_SAFE(list, entry, next) {
    if (entry->markedForDeletion) {
      // The lock flag is still set, but freeing directly is fine here because no walk is running.
      removeUpdateRecord(findUpdateRecord(entry->target));
    }
  }
}

void Scheduler::runTimers(float dt) {
  for (TimerRecord* record = _hashForTimers; record;) {
    // Exposes the record being walked, so that unschedule defers freeing it.
    _currentTarget = record;
    _currentTargetSalvaged = false;
    if (!record->paused) {
      // The count is re-read each step: timers added meanwhile run too.
      for (record->timerIndex = 0; record->timerIndex < record->timers->num; ++record->timerIndex) {
        record->currentTimer = static_cast<Timer*>(record->timers->arr[record->timerIndex]);
        record->currentTimerSalvaged = false;
        // If this timer is removed during its own update, the flag is set; the extra reference is
        // dropped here, which may destroy the timer.
        record->currentTimer->update(dt);
        if (record->currentTimerSalvaged) {
          record->currentTimer->release();
        }
        record->currentTimer = nullptr;
      }
    }
    // Taken after the walk: the callbacks may have removed the following record.
    auto* next = static_cast<TimerRecord*>(record->hh.next);
    // Freed only if it was emptied during the walk and is still empty; a timer scheduled back in
    // meanwhile keeps the record.
    if (_currentTargetSalvaged && record->timers->num == 0) {
      removeTimerRecord(record);
    }
    record = next;
  }
}

void Scheduler::runQueuedFunctions() {
  std::vector<std::function<void()>> functions;
  {
    std::lock_guard<std::mutex> lock(_performMutex);
    if (_functionsToPerform.empty()) {
      return;
    }
    // The swap empties the queue in one step, and reserve restores the capacity the swap took
    // away.
    functions.swap(_functionsToPerform);
    _functionsToPerform.reserve(30);
  }
  // Called outside the lock so that a function may post further ones.
  for (const auto& function : functions) {
    // Functions posted while these run wait for the next update.
    function();
  }
}

void Scheduler::update(float dt) {
  _updateHashLocked = true;
  if (_timeScale != 1.0f) {
    // The scale applies to every list and timer alike; a scale of 2 turns dt 0.016 into 0.032.
    dt *= _timeScale;
  }

  runPerFrameList(_updatesNegList, dt);
  runPerFrameList(_updates0List, dt);
  runPerFrameList(_updatesPosList, dt);

  runTimers(dt);

  purgeMarkedEntries(_updatesNegList);
  purgeMarkedEntries(_updates0List);
  purgeMarkedEntries(_updatesPosList);

  // Unlocked before the queued functions run, so removals they make take effect at once.
  _updateHashLocked = false;
  _currentTarget = nullptr;

  runQueuedFunctions();
}

}  // namespace kite
