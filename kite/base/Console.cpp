/*
 * Implements the engine's text console. Named commands live in a table filled by the constructor;
 * each handler takes the client's socket and the argument text after the command name. Replies are
 * written straight to the socket with sendFormatted or sendBytes. Anything that reads or changes
 * engine state is wrapped in a function posted to the director's scheduler, so it runs on the main
 * thread later; those deferred handlers send their own prompt once their output is out. Debug text
 * for clients is queued under a mutex by log and copied out by getDebugStrings.
 */
#include "base/Console.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/base64.h"
#include "base/ktUtils.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace console_detail {

// This is the size of sendFormatted's stack buffer. Formatted text longer than one byte less than
// this is cut off.
constexpr size_t kSendBufferSize = 16386;
// Upper bound on recv calls spent reading an upload's file name, interrupted ones included.
// Example: with a 600-character name, the first 511 characters form the name and the rest is read
// as base64 data.
constexpr int kMaxNameAttempts = 511;
// A swipe is replayed one touch move per unit of its longer side; beyond this
// length it would flood the main thread (and a float counter stops shrinking).
constexpr float kMaxSwipeLength = 65536.0f;

constexpr char kInvalidTouchArguments[] = "touch: invalid arguments.\n";
// The help texts are sent without their terminating zero, unlike the two upload errors below.
constexpr char kTouchHelp[] =
    "available touch directives:\n"
    "\ttap x y: simulate touch tap at (x,y)\n"
    "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
constexpr char kDirectorHelp[] =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was called "
    "earlier\n";
// Both replies go out with their terminating zero.
constexpr char kInvalidFileName[] = "upload: invalid file name!\n";
constexpr char kCannotCreateFile[] = "can't create file!\n";

// A peer that went away must not take the process down with SIGPIPE.
void sendBytes(int fd, const char* bytes, size_t count) { send(fd, bytes, count, MSG_NOSIGNAL); }

// Deferred handlers call this after their output so the prompt comes last.
void sendPrompt(int fd) { sendBytes(fd, "> ", 2); }

// Characters that could make an uploaded name leave the writable directory or
// mean something to a shell or another file system.
bool isForbiddenInFileName(char c) {
  // strchr also finds its own terminating zero, so the explicit '\0' test keeps the intent plain.
  // A zero byte counts as forbidden either way.
  return c == '\0' || std::strchr(":/\\?%*<>\"|\r\n\t", c) != nullptr;
}

// Console handlers may run off the main thread; they never create a director.
Director* director() { return Director::getInstanceIfExists(); }

// The function is dropped without running when no director exists.
void runOnMainThread(std::function<void()> function) {
  if (Director* d = director()) d->getScheduler()->performFunctionInMainThread(std::move(function));
}

enum class TouchKind { BEGIN, MOVE, END };

// Hands one simulated touch to the GL view on the main thread.
void sendTouch(TouchKind kind, intptr_t id, float x, float y) {
  // Arguments are captured by value because the function runs later on another thread. The
  // director and view are looked up again because either may be gone by then.
  runOnMainThread([kind, id, x, y] {
    Director* d = director();
    GLView* view = d != nullptr ? d->getOpenGLView() : nullptr;
    if (view == nullptr) return;
    // The view's touch API takes counts and parallel arrays, so one touch is wrapped in
    // one-element arrays.
    intptr_t ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    switch (kind) {
      case TouchKind::BEGIN:
        view->handleTouchesBegin(1, ids, xs, ys);
        break;
      case TouchKind::MOVE:
        view->handleTouchesMove(1, ids, xs, ys);
        break;
      case TouchKind::END:
        view->handleTouchesEnd(1, ids, xs, ys);
        break;
    }
  });
}

// One step of size `step` from `from` toward `to`.
float stepToward(float value, float from, float to, float step) {
  // The direction comes from the fixed endpoints, not the running value, so the sign stays the
  // same for the whole swipe. When the endpoints are equal, the value stays put.
  if (from < to) return value + step;
  if (from > to) return value - step;
  return value;
}

}  // namespace console_detail

// vsnprintf returns the length the whole text would need, which can exceed the buffer. The min
// sends only what was written. Example: a 20000-character reply sends 16385 bytes. A negative or
// zero length sends nothing.
void sendFormatted(int fd, const char* format, ...) {
  char buffer[console_detail::kSendBufferSize];
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (length <= 0) return;
  console_detail::sendBytes(fd, buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
}

// Handlers are bound to this, so the command table must not outlive the console.
Console::Console() {
  FD_ZERO(&_readSet);
  using namespace std::placeholders;
  addCommand("allocator", "Display allocator diagnostics for all allocators",
             std::bind(&Console::commandAllocator, this, _1, _2));
  addCommand("config", "Print the Configuration object", std::bind(&Console::commandConfig, this, _1, _2));
  // Only the exact words on and off change the flag; any other argument, including none, reports
  // the current state.
  addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
             [this](int fd, const std::string& args) {
               if (args == "on" || args == "off") {
                 _sendDebugStrings = (args == "on");
               } else {
                 sendFormatted(fd, "Debug message is: %s\n", _sendDebugStrings ? "on" : "off");
               }
             });
  addCommand("exit", "Close connection to the console", std::bind(&Console::commandExit, this, _1, _2));
  addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
             std::bind(&Console::commandFileUtils, this, _1, _2));
  // Switching is posted to the main thread, while a query reads the director directly.
  addCommand("fps", "Turn on / off the FPS. Args: [on | off] ", [](int fd, const std::string& args) {
    if (args == "on" || args == "off") {
      const bool on = (args == "on");
      console_detail::runOnMainThread([on] {
        if (Director* d = console_detail::director()) d->setDisplayStats(on);
      });
    } else {
      Director* d = console_detail::director();
      sendFormatted(fd, "FPS is: %s\n", d != nullptr && d->isDisplayStats() ? "on" : "off");
    }
  });
  addCommand("help", "Print this message", std::bind(&Console::commandHelp, this, _1, _2));
  addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
             std::bind(&Console::commandProjection, this, _1, _2));
  addCommand("resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
             std::bind(&Console::commandResolution, this, _1, _2));
  addCommand("scenegraph", "Print the scene graph", std::bind(&Console::commandSceneGraph, this, _1, _2));
  addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
             std::bind(&Console::commandTextures, this, _1, _2));
  addCommand("director", "director commands, type -h or [director help] to list supported directives",
             std::bind(&Console::commandDirector, this, _1, _2));
  addCommand("touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
             std::bind(&Console::commandTouch, this, _1, _2));
  addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
             [this](int fd, const std::string&) { commandUpload(fd); });
  addCommand("version", "print version string ",
             [](int fd, const std::string&) { sendFormatted(fd, "%s\n", engineVersion()); });
}

// The worker thread is expected to notice _endThread and return; join blocks until it does.
Console::~Console() {
  if (_running) {
    _endThread = true;
    _thread.join();
  }
}

// Registering an existing name replaces the earlier command.
void Console::addCommand(const std::string& name, const std::string& help,
                         std::function<void(int, const std::string&)> callback) {
  _commands[name] = Command{name, help, std::move(callback)};
}

void Console::log(const char* text) {
  // The flag is checked before locking, so with forwarding off nothing is queued and the mutex is
  // not taken.
  if (!_sendDebugStrings) return;
  std::lock_guard<std::mutex> lock(_debugStringsMutex);
  _debugStrings.emplace_back(text);
}

std::vector<std::string> Console::getDebugStrings() {
  // A copy is returned so the caller can walk it without holding the lock.
  std::lock_guard<std::mutex> lock(_debugStringsMutex);
  return _debugStrings;
}

// Reads one byte per recv until a newline, end of stream, an error or count bytes. A newline is
// stored and its index returned: for count 4 and input ab followed by a newline, it returns 2 with
// more false. End of stream returns 0 and an error returns -1. Only a full buffer sets *more and
// returns count.
ssize_t Console::readBytes(int fd, char* buffer, size_t count, bool* more) {
  *more = false;
  for (size_t index = 0; index < count; ++index) {
    char c = 0;
    const ssize_t received = recv(fd, &c, 1, 0);
    if (received == 1) {
      buffer[index] = c;
      if (c == '\n') return static_cast<ssize_t>(index);
    } else if (received == 0) {
      return 0;
    } else if (errno != EINTR) {
      return -1;
    }
    // An interrupted call uses up its index.
  }
  *more = true;
  return static_cast<ssize_t>(count);
}

// Splits on every single space: "a  b" gives a, an empty word and b. Empty text gives no words,
// and a trailing space adds none.
std::vector<std::string> Console::split(const std::string& text) {
  std::vector<std::string> words;
  std::stringstream stream(text);
  std::string word;
  while (std::getline(stream, word, ' ')) words.push_back(word);
  return words;
}

// noskipws makes leading spaces fail, and the eof test requires the whole text to be consumed. So
// "1.5" passes while "1.5x", " 1" and "" do not.
bool Console::isFloat(const std::string& text) {
  std::istringstream stream(text);
  float value = 0.0f;
  stream >> std::noskipws >> value;
  return stream.eof() && !stream.fail();
}

void Console::commandAllocator(int fd, const std::string&) {
  sendFormatted(fd,
                "allocator diagnostics not available. KT_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in "
                "ktConfig");
}

// Both the configuration text and the prompt are sent from the main thread, after this handler has
// returned.
void Console::commandConfig(int fd, const std::string&) {
  console_detail::runOnMainThread([fd] {
    sendFormatted(fd, "%s", Configuration::getInstance()->getInfo().c_str());
    console_detail::sendPrompt(fd);
  });
}

void Console::commandExit(int fd, const std::string&) {
  // FD_CLR is only defined for descriptors below FD_SETSIZE, hence the range check.
  if (fd >= 0 && fd < FD_SETSIZE) FD_CLR(fd, &_readSet);
  _fdClients.erase(std::remove(_fdClients.begin(), _fdClients.end(), fd), _fdClients.end());
  close(fd);
}

void Console::commandFileUtils(int fd, const std::string& args) {
  // A flush runs on the calling thread at once; printing is deferred to the main thread.
  if (args == "flush") {
    if (FileUtils* files = FileUtils::getInstance()) files->purgeCachedEntries();
  } else if (args.empty()) {
    console_detail::runOnMainThread([this, fd] { printFileUtils(fd); });
  } else {
    sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
  }
}

void Console::printFileUtils(int fd) {
  if (FileUtils* files = FileUtils::getInstance()) {
    sendFormatted(fd, "\nSearch Paths:\n");
    for (const std::string& path : files->getSearchPaths()) sendFormatted(fd, "%s\n", path.c_str());
    sendFormatted(fd, "\nResolution Order:\n");
    for (const std::string& order : files->getSearchResolutionsOrder()) sendFormatted(fd, "%s\n", order.c_str());
    sendFormatted(fd, "\nWriteble Path:\n");
    sendFormatted(fd, "%s\n", files->getWritablePath().c_str());
    sendFormatted(fd, "\nFull Path Cache:\n");
    for (const auto& entry : files->getFullPathCache()) {
      sendFormatted(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
    }
  }
  // The prompt is sent even when there is no FileUtils instance to print.
  console_detail::sendPrompt(fd);
}

void Console::commandHelp(int fd, const std::string&) {
  static const char kHeader[] = "\nAvailable commands:\n";
  console_detail::sendBytes(fd, kHeader, sizeof(kHeader));  // with its terminating zero
  for (const auto& entry : _commands) {
    const Command& command = entry.second;
    sendFormatted(fd, "\t%s", command.name.c_str());
    // Pads so help texts line up at tab stops: fps gets 3 tabs and scenegraph (10 characters) gets
    // 2. Names of 24 or more characters get a count of zero or less, so no tab is written.
    const int tabs = 3 - static_cast<int>(command.name.size() / 8);
    for (int i = 0; i < tabs; ++i) sendFormatted(fd, "\t");
    sendFormatted(fd, "%s\n", command.help.c_str());
  }
}

void Console::commandProjection(int fd, const std::string& args) {
  Director* d = console_detail::director();
  if (args.empty()) {
    const char* name = "unknown";
    // The enum's underlying value picks the label. No director gives -1, which falls through to
    // unknown.
    switch (d != nullptr ? static_cast<int>(d->getProjection()) : -1) {
      case 0:
        name = "2d";
        break;
      case 1:
        name = "3d";
        break;
      case 2:
        name = "custom";
        break;
      default:
        break;
    }
    sendFormatted(fd, "Current projection: %s\n", name);
  } else if (args == "2d" || args == "3d") {
    // Only 2d and 3d can be set; the change itself is posted to the main thread.
    const Director::Projection projection = args == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
    console_detail::runOnMainThread([projection] {
      if (Director* director = console_detail::director()) director->setProjection(projection);
    });
  } else {
    sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
  }
}

void Console::commandResolution(int fd, const std::string& args) {
  if (args.empty()) {
    Director* d = console_detail::director();
    if (d == nullptr) return;
    const Size points = d->getWinSize();
    const Size pixels = d->getWinSizeInPixels();
    GLView* view = d->getOpenGLView();
    const Size design = view != nullptr ? view->getDesignResolutionSize() : Size::ZERO;
    // Without a view, the design size, visible rect and policy are all reported as zero.
    const int policy = view != nullptr ? static_cast<int>(view->getResolutionPolicy()) : 0;
    const Rect visible = view != nullptr ? view->getVisibleRect() : Rect::ZERO;
    sendFormatted(fd,
                  "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                  "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                  static_cast<int>(points.width), static_cast<int>(points.height), static_cast<int>(pixels.width),
                  static_cast<int>(pixels.height), static_cast<int>(design.width), static_cast<int>(design.height),
                  policy, static_cast<int>(visible.origin.x), static_cast<int>(visible.origin.y),
                  static_cast<int>(visible.size.width), static_cast<int>(visible.size.height));
    return;
  }
  int width = 0;
  int height = 0;
  int policy = 0;
  std::istringstream stream(args);
  // Fields that fail to parse keep 0: "800 600" applies policy 0, and text with no numbers applies
  // 0 x 0.
  stream >> width >> height >> policy;
  console_detail::runOnMainThread([width, height, policy] {
    Director* d = console_detail::director();
    GLView* view = d != nullptr ? d->getOpenGLView() : nullptr;
    if (view != nullptr) {
      view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                    static_cast<ResolutionPolicy>(policy));
    }
  });
}

void Console::commandSceneGraph(int fd, const std::string&) {
  console_detail::runOnMainThread([this, fd] {
    console_detail::sendBytes(fd, "\n", 1);
    int total = 0;
    Director* d = console_detail::director();
    // The total counts the scene itself, and stays 0 when no scene is running.
    if (Scene* scene = d != nullptr ? d->getRunningScene() : nullptr) total = printSceneGraph(fd, scene, 0);
    sendFormatted(fd, "Total Nodes: %d\n", total);
    console_detail::sendPrompt(fd);
  });
}

// Depth is shown as one dash per level. The result is the number of nodes in this subtree,
// including node.
int Console::printSceneGraph(int fd, Node* node, int level) {
  for (int i = 0; i < level; ++i) console_detail::sendBytes(fd, "-", 1);
  sendFormatted(fd, " %s\n", node->getDescription().c_str());
  int total = 1;
  for (Node* child : node->getChildren()) total += printSceneGraph(fd, child, level + 1);
  return total;
}

void Console::commandTextures(int fd, const std::string& args) {
  if (args == "flush") {
    // Removing textures is posted to the main thread, like the listing below.
    console_detail::runOnMainThread([] {
      Director* d = console_detail::director();
      if (d != nullptr && d->getTextureCache() != nullptr) d->getTextureCache()->removeAllTextures();
    });
  } else if (args.empty()) {
    console_detail::runOnMainThread([fd] {
      Director* d = console_detail::director();
      if (d != nullptr && d->getTextureCache() != nullptr) {
        sendFormatted(fd, "%s", d->getTextureCache()->getCachedTextureInfo().c_str());
      }
      console_detail::sendPrompt(fd);
    });
  } else {
    sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
  }
}

void Console::commandDirector(int fd, const std::string& args) {
  Director* d = console_detail::director();
  // Help is answered even without a director; every other directive needs one and is otherwise
  // silently ignored.
  if (args == "help" || args == "-h") {
    console_detail::sendBytes(fd, console_detail::kDirectorHelp, sizeof(console_detail::kDirectorHelp) - 1);
  } else if (d == nullptr) {
    return;
  } else if (args == "pause") {
    // pause and stop are posted to the main thread; resume, start and end below are called on the
    // handler's own thread.
    console_detail::runOnMainThread([] {
      if (Director* director = console_detail::director()) director->pause();
    });
  } else if (args == "resume") {
    d->resume();
  } else if (args == "stop") {
    console_detail::runOnMainThread([] {
      if (Director* director = console_detail::director()) director->stopAnimation();
    });
  } else if (args == "start") {
    d->startAnimation();
  } else if (args == "end") {
    d->end();
  }
}

void Console::drawTouchId() {
  // The id is the first output of a generator seeded with the current time in seconds.
  std::mt19937 generator(static_cast<std::mt19937::result_type>(time(nullptr)));
  _touchId = static_cast<intptr_t>(generator());
}

void Console::commandTouch(int fd, const std::string& args) {
  using console_detail::TouchKind;
  using console_detail::sendTouch;
  if (args == "help" || args == "-h") {
    console_detail::sendBytes(fd, console_detail::kTouchHelp, sizeof(console_detail::kTouchHelp) - 1);
    return;
  }
  const std::vector<std::string> words = split(args);
  if (words.empty()) return;
  const auto sendInvalid = [fd] {
    console_detail::sendBytes(fd, console_detail::kInvalidTouchArguments,
                              sizeof(console_detail::kInvalidTouchArguments) - 1);
  };

  // A tap is a begin and an end at the same point, posted together as one function with no move.
  if (words[0] == "tap") {
    if (words.size() != 3 || !isFloat(words[1]) || !isFloat(words[2])) {
      sendInvalid();
      return;
    }
    const float x = static_cast<float>(utils::atof(words[1].c_str()));
    const float y = static_cast<float>(utils::atof(words[2].c_str()));
    drawTouchId();
    const intptr_t id = _touchId;
    console_detail::runOnMainThread([id, x, y] {
      Director* d = console_detail::director();
      GLView* view = d != nullptr ? d->getOpenGLView() : nullptr;
      if (view == nullptr) return;
      intptr_t ids[1] = {id};
      float xs[1] = {x};
      float ys[1] = {y};
      view->handleTouchesBegin(1, ids, xs, ys);
      view->handleTouchesEnd(1, ids, xs, ys);
    });
  } else if (words[0] == "swipe") {
    if (words.size() != 5 || !isFloat(words[1]) || !isFloat(words[2]) || !isFloat(words[3]) ||
        !isFloat(words[4])) {
      sendInvalid();
      return;
    }
    const float x1 = static_cast<float>(utils::atof(words[1].c_str()));
    const float y1 = static_cast<float>(utils::atof(words[2].c_str()));
    const float x2 = static_cast<float>(utils::atof(words[3].c_str()));
    const float y2 = static_cast<float>(utils::atof(words[4].c_str()));
    float dx = std::fabs(x1 - x2);
    float dy = std::fabs(y1 - y2);
    // The negated comparison also rejects NaN and infinite lengths, since any comparison with NaN
    // is false.
    if (!(std::max(dx, dy) <= console_detail::kMaxSwipeLength)) {
      sendInvalid();
      return;
    }
    drawTouchId();
    const intptr_t id = _touchId;
    sendTouch(TouchKind::BEGIN, id, x1, y1);
    float x = x1;
    float y = y1;
    // The longer axis advances by 1 per move, and the shorter one by its distance divided by the
    // longer axis's remaining distance. Example along x only, from 0 to 4: moves go to x=1, 2 and
    // 3, then the end lands at 4. A swipe no longer than 1 sends only begin and end.
    if (dx > dy) {
      while (dx > 1) {
        x = console_detail::stepToward(x, x1, x2, 1);
        y = console_detail::stepToward(y, y1, y2, dy / dx);
        // Each move is a separate posted function; they are queued in order, after the begin and
        // before the end.
        sendTouch(TouchKind::MOVE, id, x, y);
        dx -= 1;
      }
    } else {
      while (dy > 1) {
        x = console_detail::stepToward(x, x1, x2, dx / dy);
        y = console_detail::stepToward(y, y1, y2, 1);
        sendTouch(TouchKind::MOVE, id, x, y);
        dy -= 1;
      }
    }
    sendTouch(TouchKind::END, id, x2, y2);
  }
}

// Expects the file name, then a single space, then base64 text up to a newline, all on one line.
// The name is read byte by byte so that the data after the space stays unread.
void Console::commandUpload(int fd) {
  std::string name;
  for (int attempt = 0; attempt < console_detail::kMaxNameAttempts; ++attempt) {
    char c = 0;
    const ssize_t received = recv(fd, &c, 1, 0);
    if (received == 0) break;
    if (received < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The space ends the name. End of stream, an error or running out of attempts also end it,
    // with whatever was read so far.
    if (c == ' ') break;
    if (console_detail::isForbiddenInFileName(c)) {
      console_detail::sendBytes(fd, console_detail::kInvalidFileName, sizeof(console_detail::kInvalidFileName));
      return;
    }
    name.push_back(c);
  }
  // Without separators only these names could point at a directory.
  if (name.empty() || name == "." || name == "..") {
    console_detail::sendBytes(fd, console_detail::kInvalidFileName, sizeof(console_detail::kInvalidFileName));
    return;
  }

  // The writable path is looked up once and cached for later uploads.
  if (_writablePath.empty()) {
    if (FileUtils* files = FileUtils::getInstance()) _writablePath = files->getWritablePath();
  }
  FILE* file = nullptr;
  if (!_writablePath.empty()) {
    // The name must land inside the directory, not beside it.
    const char* separator = _writablePath.back() == '/' ? "" : "/";
    // Mode wb truncates any existing file of that name.
    file = fopen((_writablePath + separator + name).c_str(), "wb");
  }
  if (file == nullptr) {
    console_detail::sendBytes(fd, console_detail::kCannotCreateFile, sizeof(console_detail::kCannotCreateFile));
    return;
  }

  for (;;) {
    char group[4] = {'=', '=', '=', '='};
    bool more = false;
    // Decodes one 4-character base64 group at a time and writes it out immediately, so the whole
    // upload is never held in memory.
    readBytes(fd, group, sizeof(group), &more);
    if (!more) break;  // newline, end of stream or error: a partial group is dropped
    unsigned char* decoded = nullptr;
    const int length = base64Decode(reinterpret_cast<unsigned char*>(group), sizeof(group), &decoded);
    for (int i = 0; i < length; ++i) fputc(decoded[i], file);
    // base64Decode allocates the output, so it is freed after every group; a group that decodes to
    // nothing writes nothing.
    free(decoded);
  }
  // No reply is sent on success.
  fclose(file);
}

}  // namespace kite
