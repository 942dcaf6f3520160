/*
 * Runs one case inside the child process and writes its figures. runCase opens the window, starts
 * an empty scene, draws one frame and records the resident size as the baseline. It then prints
 * the start marker and hands the top file to load, which picks an engine loader by the case's
 * Loader kind; any node that comes back is added to the scene. Frames run until the frame count is
 * reached and every queued picture has been answered, or until the time limit passes. The end
 * marker, the key=value figures and an immediate exit follow. The Queue on runCase's stack is
 * filled by texture cache callbacks during those frames.
 */
#include "CaseRun.h"
#include "CaseWriters.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/TextureCache.h"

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

// The processor time of the whole process: the load's figure on a busy
// machine.
double processCpuSeconds() {
  // CLOCK_PROCESS_CPUTIME_ID sums every thread of the process, so work on loader threads counts
  // too.
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void mark(const char* marker) {
  std::printf("%s\n", marker);
  // Flushed at once so the marker is in run.log even when the process is killed later.
  std::fflush(stdout);
}

// Pictures queued with the texture cache: when each was answered, and
// whether with a texture.
struct Queue {
  Clock::time_point queued;
  std::vector<Clock::time_point> answeredAt;
  int made = 0;
  int asked = 0;
  // For every loader but QUEUED_PICTURES nothing is asked, so this holds from the start and the
  // frame loop ends on the frame count alone.
  bool allAnswered() const { return static_cast<int>(answeredAt.size()) == asked; }
  // The loader thread decodes one picture at a time: each took from the
  // answer before it (or the queueing) to its own.
  double slowestPicture() const {
    // Example: queued at 0 s with answers at 1.0, 1.5 and 4.0 s gives gaps of 1.0, 0.5 and 2.5, so
    // the result is 2.5. With no answers the result is 0.
    double slowest = 0;
    Clock::time_point from = queued;
    for (const Clock::time_point& at : answeredAt) {
      slowest = std::max(slowest, seconds(at - from));
      from = at;
    }
    return slowest;
  }
};

kite::Node* queuePictures(const std::string& list, Queue* queue) {
  kite::Node* shelf = kite::Node::create();
  std::ifstream file(list);
  std::vector<std::string> paths;
  // One path per non-empty line. A list that cannot be opened asks for nothing.
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  queue->asked = static_cast<int>(paths.size());
  queue->queued = Clock::now();
  // The shelf is kept by the scene; the callbacks run on frames.
  for (const std::string& path : paths) {
    kite::Director::getInstance()->getTextureCache()->addImageAsync(path, [shelf, queue](kite::Texture2D* texture) {
      queue->answeredAt.push_back(Clock::now());
      // A picture that failed still counts as answered, but it adds no sprite and does not raise
      // made.
      if (texture == nullptr) return;
      ++queue->made;
      shelf->addChild(kite::Sprite::createWithTexture(texture));
    });
  }
  return shelf;
}

kite::Node* armatureAlone(const std::string& exportFile) {
  editor::ArmatureDataManager::getInstance()->addArmatureFileInfo(exportFile);
  // The armature's name is the file name between the last '/' and the last '.':
  // "art/hero.ExportJson" gives "hero". With no '/', rfind answers npos and the +1 wraps to 0, so
  // the name starts at the beginning.
  const size_t slash = exportFile.rfind('/') + 1;
  return editor::Armature::create(exportFile.substr(slash, exportFile.rfind('.') - slash));
}

kite::Node* openParticleScript(const std::string& script) {
  kite::PSParticleSystem3D* system = kite::PSParticleSystem3D::create();
  // Null when either creation or reading the script fails. The system is started so that the
  // frames emit particles.
  if (system == nullptr || !system->initWithFilePath(script)) return nullptr;
  system->startParticleSystem();
  return system;
}

kite::Node* playTimeline(kite::Node* node, const std::string& top) {
  if (node == nullptr) return nullptr;
  // The timeline is read from the same file the node came from. Without a timeline the node is not
  // added, and the case reports as not loaded.
  editor::timeline::ActionTimeline* timeline = kite::SceneLoader::getInstance()->createTimeline(top);
  if (timeline == nullptr) return nullptr;
  node->runAction(timeline);
  timeline->gotoFrameAndPlay(0, true);
  return node;
}

int layerCount(const kite::Node* map) {
  int layers = 0;
  for (const kite::Node* child : map->getChildren()) layers += dynamic_cast<const kite::TMXLayer*>(child) != nullptr;
  return layers;
}

// Null when the font is refused; its letter is laid out at the first frame.
kite::Node* labelOf(const std::string& font) {
  kite::Label* label = kite::Label::create();
  label->setString("A");
  // The name needs at least one character before ".fnt": "a.fnt" is a bitmap font, while a bare
  // ".fnt" goes the TrueType way.
  const bool bitmap = font.size() > 4 && font.compare(font.size() - 4, 4, ".fnt") == 0;
  const bool made = bitmap ? label->setBMFontFilePath(font) : label->setTTFConfig(kite::TTFConfig(font, 20));
  return made ? label : nullptr;
}

kite::Node* load(const HostileCase& hostile, const std::string& top, Queue* queue) {
  switch (hostile.loader) {
    case Loader::RIG: {
      // The atlas is looked for beside the skeleton file, with the extension swapped:
      // "rigs/boy.json" gives "rigs/boy.atlas".
      const std::string stem = top.substr(0, top.rfind('.'));
      return rig::SkeletonAnimation::createWithFile(top, stem + ".atlas");
    }
    case Loader::SCENE_WITH_TIMELINE:
      return playTimeline(kite::SceneLoader::getInstance()->createNode(top), top);
    case Loader::PICTURE:
      return kite::Sprite::create(top);
    case Loader::QUEUED_PICTURES:
      return queuePictures(top, queue);
    case Loader::TMX_MAP:
      return kite::TMXTiledMap::create(top);
    case Loader::PARTICLE3D:
      return openParticleScript(top);
    case Loader::LABEL:
      return labelOf(top);
    case Loader::PICTURES_IN_MEMORY:
      return decodePicturesInMemory(top);
    case Loader::MAP_TEXT_IN_LOAD:
      return mapTextInLoad(top);
    case Loader::LIST_DATA_IN_LOAD:
      return listDataInLoad(top);
    case Loader::ARMATURE_ALONE:
      return armatureAlone(top);
    case Loader::SCENE_WITH_FONT_FOLDER: {
      const std::string folder = top.substr(0, top.rfind('/'));
      // Adds the top file's folder to fontconfig's current configuration before the scene is read.
      // The case then falls through to createNode below.
      FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str()));
      break;
    }
    case Loader::SCENE_FROM_ITS_FOLDER:
      kite::FileUtils::getInstance()->addSearchPath(top.substr(0, top.rfind('/')));
      break;
    case Loader::SCENE:
      break;
  }
  return kite::SceneLoader::getInstance()->createNode(top);
}

}  // namespace

int runCase(const HostileCase& hostile, const std::string& top, const std::string& resultFile,
            const RunLimits& limits) {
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
  // Taken after the first frame, so the window and the empty scene fall in the baseline rather
  // than in the case's cost.
  const long baselineKb = statusKb("VmRSS");

  mark(kLoadStarts);
  Queue queue;
  const Clock::time_point start = Clock::now();
  const double cpuStart = processCpuSeconds();
  kite::Node* loaded = load(hostile, top, &queue);
  if (loaded != nullptr) scene->addChild(loaded);
  const Clock::time_point loadEnd = Clock::now();
  const double loadCpu = processCpuSeconds() - cpuStart;
  Clock::time_point firstFrameEnd = loadEnd;
  double slowestFrame = 0;
  int frames = 0;
  // Queued pictures keep the frames going until all are answered.
  while (frames < limits.frames || !queue.allAnswered()) {
    const Clock::time_point frameStart = Clock::now();
    director->mainLoop();
    ++frames;
    const Clock::time_point now = Clock::now();
    slowestFrame = std::max(slowestFrame, seconds(now - frameStart));
    // With no frames at all, firstFrameEnd stays at loadEnd and first_frame_s is 0.
    if (frames == 1) firstFrameEnd = now;
    if (seconds(now - start) > limits.seconds) break;
  }
  const Clock::time_point end = Clock::now();
  mark(kFramesEnd);

  int parts = 0;
  if (hostile.loader == Loader::QUEUED_PICTURES) {
    parts = queue.made;
  } else if (hostile.loader == Loader::TMX_MAP && loaded != nullptr) {
    parts = layerCount(loaded);
  }
  // For queued pictures, whole means every picture gave a texture. For the other loaders, it means
  // load returned a node.
  const bool whole = hostile.loader == Loader::QUEUED_PICTURES ? queue.made == queue.asked : loaded != nullptr;
  std::ofstream result(resultFile);
  result << "loaded=" << (whole ? 1 : 0) << "\n"
         << "load_s=" << seconds(loadEnd - start) << "\n"
         << "load_cpu_s=" << loadCpu << "\n"
         << "first_frame_s=" << seconds(firstFrameEnd - loadEnd) << "\n"
         << "frames_s=" << seconds(end - loadEnd) << "\n"
         << "slowest_frame_s=" << slowestFrame << "\n"
         << "total_s=" << seconds(end - start) << "\n"
         << "frames=" << frames << "\n"
         << "parts=" << parts << "\n"
         << "answered=" << queue.answeredAt.size() << "\n"
         << "slowest_picture_s=" << queue.slowestPicture() << "\n"
         << "baseline_kb=" << baselineKb << "\n"
         << "peak_kb=" << statusKb("VmHWM") << "\n";
  // Closed explicitly because _Exit below runs no destructors. A failed open or write shows in the
  // stream state.
  result.close();
  if (!result) return 2;
  // Tearing the scene down is no part of the case.
  std::fflush(stdout);
  // _Exit skips destructors and atexit handlers and does not flush stdio, which is why stdout is
  // flushed just above.
  std::_Exit(0);
}

}  // namespace hostile_loads
