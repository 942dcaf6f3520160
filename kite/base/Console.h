#pragma once
// The debug console: a table of text commands that inspect and drive the
// running engine and answer on a client's stream socket, and the receiver of
// every logged line.
//
// No server loop exists: nothing listens, accepts clients or reads command
// lines, so the network thread never starts. A server would look a command up
// in getCommands() and call its handler with the client socket and the
// argument text; handlers may run on that server thread. Work that touches
// the scene, GL state or caches is handed to the main thread through the
// scheduler.
#include <sys/select.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Ref.h"

namespace kite {

class Node;

// Formats like printf and sends the characters (no terminating zero).
void sendFormatted(int fd, const char* format, ...);

class Console : public Ref {
 public:
  struct Command {
    std::string name;
    std::string help;
    // Client socket and argument text.
    std::function<void(int, const std::string&)> callback;
  };

  Console();
  ~Console() override;

  // Any thread may log; lines are queued only while forwarding is on.
  void log(const char* text);
  void setForwardDebugStrings(bool forward) { _sendDebugStrings = forward; }
  bool isForwardingDebugStrings() const { return _sendDebugStrings; }
  // Copies of the queued lines, oldest first.
  std::vector<std::string> getDebugStrings();

  // The commands by name; byte-wise name order is the order of the help listing.
  const std::map<std::string, Command>& getCommands() const { return _commands; }

  // Reads up to count bytes one at a time, stopping after a newline (returns
  // its index). Returns 0 at end of stream and -1 on a receive error; when
  // count bytes passed without a newline, sets *more and returns count.
  static ssize_t readBytes(int fd, char* buffer, size_t count, bool* more);
  // Words separated by single blanks: "a  b" gives "a", "", "b"; a trailing
  // blank adds no empty word.
  static std::vector<std::string> split(const std::string& text);
  // True when the whole text, without leading blanks, reads as one float.
  static bool isFloat(const std::string& text);

 protected:
  void commandAllocator(int fd, const std::string& args);
  void commandConfig(int fd, const std::string& args);
  void commandExit(int fd, const std::string& args);
  void commandFileUtils(int fd, const std::string& args);
  void commandHelp(int fd, const std::string& args);
  void commandProjection(int fd, const std::string& args);
  void commandResolution(int fd, const std::string& args);
  void commandSceneGraph(int fd, const std::string& args);
  void commandTextures(int fd, const std::string& args);
  void commandDirector(int fd, const std::string& args);
  void commandTouch(int fd, const std::string& args);
  void commandUpload(int fd);

  // Sends the node's line and its subtree's; returns the number of nodes.
  int printSceneGraph(int fd, Node* node, int level);
  void printFileUtils(int fd);

  void addCommand(const std::string& name, const std::string& help,
                  std::function<void(int, const std::string&)> callback);
  // Seeds a generator with the clock and draws the id of simulated touches.
  void drawTouchId();

  int _listenfd = -1;
  std::vector<int> _fdClients;
  std::thread _thread;
  fd_set _readSet;
  std::atomic<bool> _running{false};
  std::atomic<bool> _endThread{false};

  std::map<std::string, Command> _commands;

  std::atomic<bool> _sendDebugStrings{false};
  std::mutex _debugStringsMutex;
  std::vector<std::string> _debugStrings;

  intptr_t _touchId = 0;
  std::string _bindAddress;
  // Where uploads land; read from file access on the first upload.
  std::string _writablePath;
};

}  // namespace kite
