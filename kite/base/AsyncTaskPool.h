#pragma once
// Worker threads, one per task type. Nothing creates the pool yet.
namespace kite {

class AsyncTaskPool {
 public:
  // Stops and frees the pool when it exists; safe to call any number of times.
  static void destroyInstance();
  static AsyncTaskPool* peekInstance() { return s_asyncTaskPool; }

 private:
  static AsyncTaskPool* s_asyncTaskPool;
};

}  // namespace kite
