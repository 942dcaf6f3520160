#pragma once
// The debug console; keeps logged lines when asked to forward them.
#include <mutex>
#include <string>
#include <vector>

namespace kite {

class Console {
 public:
  Console() = default;
  ~Console() = default;

  // Any thread may log; lines are kept only while forwarding is on.
  void log(const char* text);
  void setForwardDebugStrings(bool forward);
  // Copies of the kept lines, oldest first.
  std::vector<std::string> getDebugStrings();

 private:
  bool _sendDebugStrings = false;
  std::mutex _debugStringsMutex;
  std::vector<std::string> _debugStrings;
};

}  // namespace kite
