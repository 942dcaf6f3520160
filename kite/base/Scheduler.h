#pragma once
// Everything that happens over time on the main thread: per-frame updates
// ordered by priority, timers that call a target's selector, and a queue of
// functions other threads hand to the main thread.
//
// Targets are plain addresses: the scheduler neither retains them nor notices
// their destruction, so an owner removes its schedules before it dies.
#include <climits>
#include <functional>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "base/Ref.h"

namespace kite {

class Scheduler;

// Called once per frame with the (scaled) delta time.
using ktSchedulerFunc = std::function<void(float)>;

// Repeat count meaning "no limit". 0xFFFFFFFF is a real count, hence -2.
constexpr unsigned int KT_REPEAT_FOREVER = 0xFFFFFFFE;

// A countdown owned by the scheduler: waits for an optional delay, then fires
// every interval, repeat + 1 times in all or forever.
class Timer : public Ref {
 public:
  // Advances the clock by dt and fires when due. The first call only starts
  // the clock; its dt is dropped.
  void update(float dt);

  float getInterval() const { return _interval; }
  void setInterval(float interval) { _interval = interval; }

  virtual void trigger() = 0;
  // Called once the repeat limit is reached.
  virtual void cancel() = 0;

 protected:
  Timer() = default;
  void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

  Scheduler* _scheduler = nullptr;  // not owned
  float _elapsed = -1.0f;           // -1 until the first tick
  bool _runForever = false;
  bool _useDelay = false;           // a delay is still pending
  unsigned int _timesExecuted = 0;
  unsigned int _repeat = 0;         // firings after the first one
  float _delay = 0.0f;
  float _interval = 0.0f;
};

// A timer that calls a member function of its target.
class TimerTargetSelector : public Timer {
 public:
  TimerTargetSelector() = default;

  bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                        float seconds, unsigned int repeat, float delay);

  SEL_SCHEDULE getSelector() const { return _selector; }
  Ref* getTarget() const { return _target; }

  void trigger() override;
  void cancel() override;

 private:
  Ref* _target = nullptr;  // not owned
  SEL_SCHEDULE _selector = nullptr;
};

class Scheduler : public Ref {
 public:
  static constexpr unsigned int REPEAT_FOREVER = KT_REPEAT_FOREVER;
  // The action manager's priority: runs before every other per-frame update.
  static constexpr int PRIORITY_SYSTEM = INT_MIN;
  static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

  Scheduler();
  ~Scheduler() override;

  float getTimeScale() const { return _timeScale; }
  void setTimeScale(float timeScale) { _timeScale = timeScale; }

  // One frame: per-frame updates, then timers, then queued functions.
  void update(float dt);

  // Calls target->update(dt) every frame. Lower priorities run first; equal
  // priorities run in order of arrival. A target has at most one such entry.
  template <class T>
  void scheduleUpdate(T* target, int priority, bool paused) {
    schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused, &typeid(*target));
  }
  void schedulePerFrame(const ktSchedulerFunc& callback, void* target, int priority, bool paused);
  void unscheduleUpdate(void* target);

  // Calls (target->*selector)(elapsed) after delay, then every interval,
  // repeat + 1 times (or forever). Scheduling a selector the target already
  // has only changes its interval. `paused` applies only to a target that
  // has no timers yet.
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                float delay, bool paused);
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
  void unschedule(SEL_SCHEDULE selector, Ref* target);

  // Removes the target's timers and its per-frame update.
  void unscheduleAllForTarget(void* target);
  // Removes every timer and every per-frame update of priority >= minPriority.
  void unscheduleAllWithMinPriority(int minPriority);
  void unscheduleAll();

  // Stops (resumes) both the target's timers and its per-frame update;
  // elapsed time is kept.
  void pauseTarget(void* target);
  void resumeTarget(void* target);

  // Safe from any thread: runs the function on the main thread at the end of
  // the next update, in posting order.
  void performFunctionInMainThread(std::function<void()> function);

  // What is scheduled now, per-frame updates in the order they run, then
  // each target's timers: lets a check name what a piece of code left
  // behind.
  struct ScheduledEntry {
    const void* target = nullptr;
    // The target's class as it was scheduled; null for a bare address.
    const std::type_info* targetType = nullptr;
    bool perFrame = false;  // a per-frame update, else the target's timers
    int priority = 0;       // of a per-frame update
  };
  std::vector<ScheduledEntry> getScheduledEntries() const;

 private:
  struct ListEntry;
  struct UpdateRecord;
  struct TimerRecord;

  void schedulePerFrame(const ktSchedulerFunc& callback, void* target, int priority, bool paused,
                        const std::type_info* targetType);
  UpdateRecord* findUpdateRecord(void* target) const;
  TimerRecord* findTimerRecord(void* target) const;
  void removeUpdateRecord(UpdateRecord* record);
  void removeTimerRecord(TimerRecord* record);
  void insertByPriority(ListEntry** list, ListEntry* entry);
  void runPerFrameList(ListEntry* list, float dt);
  void purgeMarkedEntries(ListEntry* list);
  void runTimers(float dt);
  void runQueuedFunctions();

  float _timeScale = 1.0f;

  // Per-frame entries: priority < 0 ascending, == 0 by arrival, > 0 ascending.
  ListEntry* _updatesNegList = nullptr;
  ListEntry* _updates0List = nullptr;
  ListEntry* _updatesPosList = nullptr;
  // Both tables keep insertion order; the timer table's order decides which
  // target's timers run first.
  UpdateRecord* _hashForUpdates = nullptr;
  TimerRecord* _hashForTimers = nullptr;

  // Removal during the walk is deferred through these instead of copying.
  TimerRecord* _currentTarget = nullptr;
  bool _currentTargetSalvaged = false;
  bool _updateHashLocked = false;

  std::vector<std::function<void()>> _functionsToPerform;
  std::mutex _performMutex;
};

}  // namespace kite
