#pragma once
// Worker threads, one per task type, each with its queue of tasks and its
// queue of completion callbacks. A task runs on its type's worker; its
// callback is then delivered on the main thread through the director's
// scheduler. Teardown drops pending tasks and callbacks without running them
// and waits for a task already running.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>

namespace kite {

class Scheduler;

class AsyncTaskPool {
 public:
  enum class TaskType {
    TASK_IO = 0,
    TASK_NETWORK = 1,
    TASK_OTHER = 2,
  };
  static constexpr int kTaskTypeCount = 3;

  using TaskCallBack = std::function<void(void*)>;

  // Creates the pool and starts its workers on first use; main thread only.
  // Needs a director: callbacks come back through its scheduler.
  static AsyncTaskPool* getInstance();
  // Stops and frees the pool when it exists; safe to call any number of times.
  static void destroyInstance();
  static AsyncTaskPool* peekInstance() { return s_asyncTaskPool; }

  // Runs task on the type's worker, then callback(callbackParam) on the main
  // thread at the end of a later scheduler update.
  void enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task);

 private:
  struct AsyncTaskCallBack {
    TaskCallBack callback;
    void* callbackParam;
  };

  class ThreadTasks {
   public:
    ThreadTasks(int type, Scheduler* scheduler);
    // Drops what is pending, wakes the worker and joins it.
    ~ThreadTasks();

    void enqueue(TaskCallBack callback, void* callbackParam, std::function<void()> task);
    // Main thread: calls the oldest completed task's callback.
    void deliverCallback();

   private:
    void run();

    std::thread _thread;
    std::queue<std::function<void()>> _tasks;
    std::queue<AsyncTaskCallBack> _callbacks;
    std::mutex _queueMutex;
    std::condition_variable _condition;
    bool _stop = false;
    int _type;
    Scheduler* _scheduler;
  };

  explicit AsyncTaskPool(Scheduler* scheduler);

  // Destroyed in reverse order: type 2 first.
  ThreadTasks _threadTasks[kTaskTypeCount];

  static AsyncTaskPool* s_asyncTaskPool;
};

}  // namespace kite
