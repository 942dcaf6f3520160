#include "CaseRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Director.h"
#include "base/Scene.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"

namespace hostile_loads {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when not found.
long statusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return 0;
}

void mark(const char* marker) {
  std::printf("%s\n", marker);
  std::fflush(stdout);
}

kite::Node* load(const HostileCase& hostile, const std::string& top) {
  if (hostile.loader == Loader::RIG) {
    const std::string stem = top.substr(0, top.rfind('.'));
    return rig::SkeletonAnimation::createWithFile(top, stem + ".atlas");
  }
  return kite::SceneLoader::getInstance()->createNode(top);
}

}  // namespace

int runCase(const HostileCase& hostile, const std::string& top, const std::string& resultFile, const RunLimits& limits) {
  // The game's window and design size.
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  kite::GLView::setGLContextAttrs(attrs);
  kite::GLViewImpl* view = kite::GLViewImpl::createWithRect("kite-hostile-loads", kite::Rect(0, 0, 1280, 720));
  if (view == nullptr) {
    std::fprintf(stderr, "kite-hostile-loads: no GL window\n");
    return 2;
  }
  // Frames run as fast as they can.
  view->setSwapInterval(0);
  kite::Director* director = kite::Director::getInstance();
  director->setOpenGLView(view);
  view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  director->setAnimationInterval(1.0 / 60);
  kite::Scene* scene = kite::Scene::create();
  director->runWithScene(scene);
  // The scene runs, its first frame drawn, before the clock starts.
  director->mainLoop();
  const long baselineKb = statusKb("VmRSS");

  mark(kLoadStarts);
  const Clock::time_point start = Clock::now();
  kite::Node* loaded = load(hostile, top);
  if (loaded != nullptr) scene->addChild(loaded);
  const Clock::time_point loadEnd = Clock::now();
  Clock::time_point firstFrameEnd = loadEnd;
  int frames = 0;
  while (frames < limits.frames) {
    director->mainLoop();
    ++frames;
    const Clock::time_point now = Clock::now();
    if (frames == 1) firstFrameEnd = now;
    if (seconds(now - start) > limits.seconds) break;
  }
  const Clock::time_point end = Clock::now();
  mark(kFramesEnd);

  std::ofstream result(resultFile);
  result << "loaded=" << (loaded != nullptr ? 1 : 0) << "\n"
         << "load_s=" << seconds(loadEnd - start) << "\n"
         << "first_frame_s=" << seconds(firstFrameEnd - loadEnd) << "\n"
         << "total_s=" << seconds(end - start) << "\n"
         << "frames=" << frames << "\n"
         << "baseline_kb=" << baselineKb << "\n"
         << "peak_kb=" << statusKb("VmHWM") << "\n";
  result.close();
  if (!result) return 2;
  // Tearing the scene down is no part of the case.
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace hostile_loads
