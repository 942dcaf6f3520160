#pragma once
// Plays the real game headless: the game's own application object launched
// on a 640 × 360 view of the 1280 × 720 design space, the pack as its
// resources, a scratch writable folder, a wall clock that moves exactly
// 1/60 s per main loop, the game clock and random source fixed, touches fed
// through the view at widgets found by name, and the frame read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "game/GameTestSupport.h"
#include "game/InjectedClockAndRandom.h"
#include "game/data/PackTestSupport.h"
#include "game/screens/ScreenTestSupport.h"
#include "hud/GameUILayer.h"
#include "hud/PopResultLayer.h"
#include "stage/GameBLL.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/UserDefault.h"
#include "platform/AudioPlayerTestSupport.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "renderer/PictureTestSupport.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

namespace game_driver {

inline std::string readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class GameDriver : public kite_test::PictureTest {
 protected:
  static constexpr float kScale = 0.5f;  // frame pixels per design point
  static constexpr int32_t kNow = 1700000000;

  GameDriver() : PictureTest(640, 360) {}

  void SetUp() override {
    kite::UserDefault::destroyInstance();
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    // The folder the built game uses under XDG_DATA_HOME = the scratch folder.
    std::filesystem::create_directories(writableFolder());
    kite::FileUtils::getInstance()->setWritablePath(writableFolder());
    savedSearchPaths = screen_test_support::searchPackWithWallClock(&wallMicros);
    attachView(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  }

  void TearDown() override {
    screen_test_support::destroyGameControllers();
    PictureTest::TearDown();
    screen_test_support::restoreAfterGame(savedSearchPaths);
  }

  // Launches the game as the binary does, keeping what it logs.
  bool launch(std::string* log) {
    ::testing::internal::CaptureStdout();
    const bool launched = app.applicationDidFinishLaunching();
    *log = ::testing::internal::GetCapturedStdout();
    kite::Director::getInstance()->startAnimation();
    return launched;
  }

  // One main loop, the wall clock 1/60 s on.
  void step() {
    wallMicros += 1000000 / 60;
    kite::Director::getInstance()->mainLoop();
  }
  void steps(int frames) {
    for (int i = 0; i < frames; ++i) step();
  }

  // Steps until the condition holds; on a timeout, fails and saves the frame.
  bool runUntil(const std::function<bool()>& condition, int maxFrames, const std::string& what) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      step();
    }
    if (condition()) return true;
    readFrame();
    saveFrame("e2e_timeout_" + what);
    ADD_FAILURE() << "timed out waiting for " << what;
    return false;
  }

  // The layer of that class in the running scene, or null.
  template <typename Layer>
  Layer* running() const {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (kite::Node* child : scene->getChildren())
      if (auto* found = dynamic_cast<Layer*>(child)) return found;
    return nullptr;
  }

  // Touches at a design point, sent in frame pixels. With onePointer set,
  // as with a mouse, a touch that begins while another is down fails the
  // test and is not sent.
  void touch(void (kite::GLView::*phase)(int, intptr_t[], float[], float[]), kite::Vec2 at, intptr_t id = 7) {
    if (phase == &kite::GLView::handleTouchesBegin) {
      if (onePointer && !touchesDown.empty()) {
        ADD_FAILURE() << "touch " << id << " began while touch " << *touchesDown.begin() << " was down";
        return;
      }
      touchesDown.insert(id);
    } else if (phase == &kite::GLView::handleTouchesEnd || phase == &kite::GLView::handleTouchesCancel) {
      touchesDown.erase(id);
    }
    intptr_t ids[1] = {id};
    float xs[1] = {at.x * kScale};
    float ys[1] = {static_cast<float>(frameHeight) - at.y * kScale};
    (kite::Director::getInstance()->getOpenGLView()->*phase)(1, ids, xs, ys);
  }
  static kite::Vec2 centreOf(kite::Node* node) {
    const kite::Size size = node->getContentSize();
    return node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
  }
  void tap(kite::Vec2 at) {
    touch(&kite::GLView::handleTouchesBegin, at);
    touch(&kite::GLView::handleTouchesEnd, at);
  }
  // Taps the widget of that name under the screen's root; false when none shows.
  bool tap(kite::Node* root, const std::string& name) {
    kite::ui::Widget* widget = root != nullptr ? kite::ui::Helper::seekWidgetByName(root, name) : nullptr;
    if (widget == nullptr) {
      ADD_FAILURE() << "no widget " << name;
      return false;
    }
    tap(centreOf(widget));
    return true;
  }
  // Holds a finger at the point for the frames, moving it there each frame.
  void hold(kite::Vec2 at, int frames, intptr_t id = 8) {
    touch(&kite::GLView::handleTouchesBegin, at, id);
    for (int i = 0; i < frames; ++i) {
      touch(&kite::GLView::handleTouchesMove, at, id);
      step();
    }
    touch(&kite::GLView::handleTouchesEnd, at, id);
  }

  // Where the HUD's joypad steers right and its jump button, in design points.
  static inline const kite::Vec2 kJoypadRight{230, 150};
  static inline const kite::Vec2 kJumpButton{1180, 110};

  // Plays the running stage to its exit: the joypad held right, a jump now
  // and then, `eachFrame` called on every frame; the result popup, or null
  // (a failure) when it has not come within a minute of play.
  PopResultLayer* playToResult(const std::function<void()>& eachFrame = {}) {
    GameBLL* controller = GameBLL::getInstance();
    touch(&kite::GLView::handleTouchesBegin, kJoypadRight, 1);
    PopResultLayer* result = nullptr;
    int frame = 0;
    runUntil(
        [&] {
          if (frame % 45 == 0) touch(&kite::GLView::handleTouchesBegin, kJumpButton, 2);
          if (frame % 45 == 20) touch(&kite::GLView::handleTouchesEnd, kJumpButton, 2);
          ++frame;
          if (eachFrame) eachFrame();
          result = screen_test_support::childOf<PopResultLayer>(controller->getGameUILayer());
          return result != nullptr;
        },
        3600, "result");
    touch(&kite::GLView::handleTouchesEnd, kJoypadRight, 1);
    touch(&kite::GLView::handleTouchesEnd, kJumpButton, 2);
    return result;
  }

  // Draws a frame and tells whether the design point shows the colour.
  bool shows(kite::Vec2 at, const kite::Color4B& colour, const std::string& name) {
    renderFrame();
    const kite::Color4B seen = pixel(static_cast<int>(at.x * kScale), static_cast<int>(at.y * kScale));
    const bool same = seen.r == colour.r && seen.g == colour.g && seen.b == colour.b;
    if (!same) saveFrame("e2e_" + name);
    return same;
  }
  // Saves the last frame read under KITE_E2E_SHOTS, when that folder is set.
  void shoot(const std::string& name) const {
    const char* folder = std::getenv("KITE_E2E_SHOTS");
    if (folder != nullptr && folder[0] != '\0') saveFrame(std::string(folder) + "/" + name);
  }

  // Runs the built game as a child process on the scratch folder, offscreen,
  // for the frames; its exit status, or -1 when it could not run or did not
  // end within kRelaunchBoundSeconds (killed then, and the log says so).
  static constexpr int kRelaunchBoundSeconds = 300;
  int relaunch(int frames, std::string* log) const {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.rfind("XDG_DATA_HOME=", 0) == 0 || text.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
          text.rfind("KITE_EXIT_AFTER_FRAMES=", 0) == 0)
        continue;
      environment.push_back(text);
    }
    const std::string home = scratch.dir.path();
    environment.push_back("XDG_DATA_HOME=" + home.substr(0, home.size() - 1));
    environment.push_back("SDL_VIDEODRIVER=offscreen");
    environment.push_back("KITE_EXIT_AFTER_FRAMES=" + std::to_string(frames));
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    const std::string logPath = scratch.dir / "relaunch.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string binary = KITE_GAME_BINARY;
    char* argv[] = {binary.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    // Only a game that hangs meets the bound: an honest one ends in seconds.
    int status = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(kRelaunchBoundSeconds);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      *log = readBytes(logPath) + "\nrelaunch: the game did not end within " +
             std::to_string(kRelaunchBoundSeconds) + " s of " + std::to_string(frames) + " frames; killed\n";
      return -1;
    }
    if (ended != child) return -1;
    *log = readBytes(logPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string writableFolder() const { return scratch.dir / "kite-game/"; }
  std::string dataFileBytes() const { return readBytes(scratch.dataFile()); }

  bool onePointer = false;
  std::set<intptr_t> touchesDown;
  AppDelegate app;
  kite_test::RecordingAudioPlayer audio;
  long long wallMicros = 1000000;
  int32_t now = kNow;
  game_test_support::ScratchWritable scratch;
  game_test_support::InjectedClockAndRandom clock{{[this] { return now; }, [] { return 0; }}};
  std::vector<std::string> savedSearchPaths;
};

}  // namespace game_driver
