/*
 * Runs queued work on one worker thread per task type and hands each completion callback back to
 * the main thread. enqueue wraps a task so that, once it runs on the worker, its callback is
 * queued under the lock and the scheduler is asked to deliver it on the main thread. Delivery
 * looks the pool up again, so a pool destroyed meanwhile is skipped. Teardown sets the stop flag
 * under the lock, empties both queues, wakes the worker and joins it.
 */
#include "base/AsyncTaskPool.h"

#include "base/Director.h"
#include "base/Scheduler.h"

namespace kite {

AsyncTaskPool* AsyncTaskPool::s_asyncTaskPool = nullptr;

AsyncTaskPool* AsyncTaskPool::getInstance() {
  if (s_asyncTaskPool == nullptr) s_asyncTaskPool = new AsyncTaskPool(Director::getInstance()->getScheduler());
  return s_asyncTaskPool;
}

void AsyncTaskPool::destroyInstance() {
  delete s_asyncTaskPool;
  s_asyncTaskPool = nullptr;
}

AsyncTaskPool::AsyncTaskPool(Scheduler* scheduler)
    : _threadTasks{{0, scheduler}, {1, scheduler}, {2, scheduler}} {}

void AsyncTaskPool::enqueue(TaskType type, TaskCallBack callback, void* callbackParam,
                            std::function<void()> task) {
  _threadTasks[static_cast<int>(type)].enqueue(std::move(callback), callbackParam, std::move(task));
}

AsyncTaskPool::ThreadTasks::ThreadTasks(int type, Scheduler* scheduler) : _type(type), _scheduler(scheduler) {
  // Started last: the worker uses the queues and the lock.
  _thread = std::thread(&ThreadTasks::run, this);
}

AsyncTaskPool::ThreadTasks::~ThreadTasks() {
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    // Set under the lock so that the worker's wait predicate cannot miss the change and sleep
    // forever.
    _stop = true;
    while (!_tasks.empty()) _tasks.pop();
    while (!_callbacks.empty()) _callbacks.pop();
  }
  _condition.notify_all();
  _thread.join();
}

void AsyncTaskPool::ThreadTasks::enqueue(TaskCallBack callback, void* callbackParam, std::function<void()> task) {
  auto runAndReport = [this, callback = std::move(callback), callbackParam, task = std::move(task)]() mutable {
    if (task) task();
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      if (_stop) return;  // torn down meanwhile: the callback is never delivered
      _callbacks.push({std::move(callback), callbackParam});
    }
    // Looked up again on the main thread: the pool may be gone by then.
    const int type = _type;
    _scheduler->performFunctionInMainThread([type] {
      // Each completed task schedules one delivery, and each delivery pops the oldest callback, so
      // callbacks come out in completion order.
      if (AsyncTaskPool* pool = AsyncTaskPool::s_asyncTaskPool) pool->_threadTasks[type].deliverCallback();
    });
  };
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (_stop) return;
    _tasks.push(std::move(runAndReport));
  }
  _condition.notify_one();
}

void AsyncTaskPool::ThreadTasks::deliverCallback() {
  AsyncTaskCallBack pending;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (_callbacks.empty()) return;
    pending = std::move(_callbacks.front());
    _callbacks.pop();
  }
  if (pending.callback) pending.callback(pending.callbackParam);
}

void AsyncTaskPool::ThreadTasks::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(_queueMutex);
      _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
      // Stopping wins over pending tasks: the worker exits without running them.
      if (_stop) return;
      task = std::move(_tasks.front());
      _tasks.pop();
    }
    // Runs outside the lock, so a long task never blocks enqueue or deliverCallback.
    task();
  }
}

}  // namespace kite
