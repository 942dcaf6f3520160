#pragma once
// kite_test::PipeWatch: a bound for a test that reads named pipes on its own
// thread (a load that needs the GL context cannot move to another).
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kite_test {

// Lets a read blocked on opening one of `pipes` go once 5 s have passed,
// noting it: a load that waits on a pipe fails the test instead of hanging.
class PipeWatch {
 public:
  explicit PipeWatch(std::vector<std::string> pipes) : _pipes(std::move(pipes)), _thread([this] { watch(); }) {}
  ~PipeWatch() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _done = true;
    }
    _changed.notify_all();
    _thread.join();
  }
  bool released() const { return _released; }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_changed.wait_for(lock, std::chrono::seconds(5), [this] { return _done; })) return;
    _released = true;
    while (!_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return _done; })) {
      for (const std::string& pipe : _pipes) close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    }
  }

  std::vector<std::string> _pipes;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _done = false;
  std::atomic<bool> _released{false};
  std::thread _thread;
};

}  // namespace kite_test
