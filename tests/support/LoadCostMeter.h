#pragma once
// Measures what one load really keeps against what its allowance drew, at
// the load's end (its nodes prepared) and again after the first frames the
// director draws of what it built, while it is still shown in a running
// scene.
//
// The bytes allocated are the allowance's own reading of the heap
// (LoadAllowance::heapInUse: every malloc of the process, the GL driver's
// included). A load is measured from just before it opens, with its result
// still held: at its end what its parsed files hold counts too; after the
// frames, what its nodes built when first updated and drawn.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "base/Ref.h"
#include "base/Scene.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/GLFunctions.h"

namespace kite_test {

// The frames a loaded tree is shown for before it is measured again.
constexpr int kFirstFrames = 60;

inline double drawnShare(uint64_t drawn, uint64_t allocated) {
  return allocated == 0 ? 1.0 : static_cast<double>(drawn) / static_cast<double>(allocated);
}

struct LoadCost {
  std::string row;
  // Bytes allocated since the load opened and still held at its end.
  uint64_t allocated = 0;
  // The same after the first frames, the tree still in the running scene;
  // equal to `allocated` when none ran.
  uint64_t allocatedAfterFrames = 0;
  // The same at its last frame drawn, the driver's scratch for the frame's
  // draw calls included; for the record.
  uint64_t allocatedWhileDrawn = 0;
  // The allowance's estimate of the load.
  uint64_t drawn = 0;
  bool refused = false;
  // The heap just before the load opened.
  uint64_t heapBefore = 0;

  uint64_t allocatedSinceOpen() const {
    const uint64_t now = kite::LoadAllowance::heapInUse();
    return now > heapBefore ? now - heapBefore : 0;
  }
  double ratio() const { return drawnShare(drawn, allocated); }
  double ratioAfterFrames() const { return drawnShare(drawn, allocatedAfterFrames); }
  std::string line() const {
    char text[360];
    snprintf(text, sizeof(text),
             "%-44s drawn %9.1f KB  allocated %9.1f KB %5.2f  after frames %9.1f KB %5.2f  while drawn %9.1f KB%s",
             row.c_str(), drawn / 1024.0, allocated / 1024.0, ratio(), allocatedAfterFrames / 1024.0,
             ratioAfterFrames(), allocatedWhileDrawn / 1024.0, refused ? "  REFUSED" : "");
    return text;
  }
};

// What the larger of two loads of one row adds to the smaller: the cost of
// the items the larger one builds more, each file's own cost cancelled.
struct MarginalCost {
  int64_t allocated = 0;
  int64_t allocatedAfterFrames = 0;
  int64_t drawn = 0;

  MarginalCost(const LoadCost& smaller, const LoadCost& larger)
      : allocated(static_cast<int64_t>(larger.allocated) - static_cast<int64_t>(smaller.allocated)),
        allocatedAfterFrames(static_cast<int64_t>(larger.allocatedAfterFrames) -
                             static_cast<int64_t>(smaller.allocatedAfterFrames)),
        drawn(static_cast<int64_t>(larger.drawn) - static_cast<int64_t>(smaller.drawn)) {}

  static double share(int64_t drawn, int64_t allocated) {
    return allocated <= 0 ? 1.0 : static_cast<double>(drawn) / static_cast<double>(allocated);
  }
  double ratio() const { return share(drawn, allocated); }
  double ratioAfterFrames() const { return share(drawn, allocatedAfterFrames); }
  std::string line() const {
    char text[200];
    snprintf(text, sizeof(text), "  marginal: drawn %9.1f KB  allocated %9.1f KB %5.2f  after frames %9.1f KB %5.2f",
             drawn / 1024.0, allocated / 1024.0, ratio(), allocatedAfterFrames / 1024.0, ratioAfterFrames());
    return text;
  }
};

// A director drawing into a small headless view, with a running scene and a
// clock that moves one sixtieth of a second a frame. Ends the director when
// it goes.
class FirstFrames {
 public:
  FirstFrames() {
    kite::Director* director = kite::Director::getInstance();
    auto* view = new glview_test_support::HeadlessView();
    view->setFrameSize(64, 64);
    view->setDesignResolutionSize(64, 64, kite::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    view->release();
    kite::Director::setWallClock([this](long* seconds, long* microseconds) {
      *seconds = static_cast<long>(_micros / 1000000);
      *microseconds = static_cast<long>(_micros % 1000000);
      return true;
    });
    _scene = kite::Scene::create();
    director->runWithScene(_scene);
    frames(1);
  }

  ~FirstFrames() {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::Director* director = kite::Director::getInstance();
    director->end();
    director->mainLoop();
    kite::Director::setWallClock(nullptr);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  FirstFrames(const FirstFrames&) = delete;
  FirstFrames& operator=(const FirstFrames&) = delete;

  // Draws `count` frames, each finished by the driver so that nothing of it
  // is still held when the heap is read.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      _micros += 1000000 / 60;
      kite::Director::getInstance()->mainLoop();
      kite::gl.Finish();
    }
  }

  kite::Scene* scene() const { return _scene; }

 private:
  long long _micros = 1000000;
  kite::Scene* _scene = nullptr;
};

// Runs `load` as one top-level load named `top` and measures it at its end,
// after preparing its nodes. What it returns is retained into `kept`.
inline LoadCost measureLoadEnd(const std::string& row, const std::string& top,
                               const std::function<kite::Ref*()>& load, kite::Ref** kept) {
  LoadCost cost;
  cost.row = row;
  cost.heapBefore = kite::LoadAllowance::heapInUse();
  kite::LoadAllowance::Scope scope(top);
  *kept = load();
  if (*kept != nullptr) (*kept)->retain();
  scope.prepareNodes();
  cost.allocated = cost.allocatedSinceOpen();
  cost.allocatedAfterFrames = cost.allocated;
  cost.allocatedWhileDrawn = cost.allocated;
  cost.drawn = kite::LoadAllowance::drawnBytes();
  cost.refused = kite::LoadAllowance::refused();
  return cost;
}

// With `frames`, shows `kept` when it is a node in the running scene for
// the first frames and measures the load again while it is still there,
// running: what a tree holds in the scene is what it costs. It is measured
// hidden, two frames after its last draw: the software driver holds its
// scratch for a frame's draw calls (about 64 KB each, more for large
// meshes) until its next frame, and that is the frame's, recorded apart.
// Then releases it.
inline void measureFirstFrames(LoadCost* cost, kite::Ref* kept, FirstFrames* frames) {
  if (frames != nullptr) {
    auto* node = dynamic_cast<kite::Node*>(kept);
    const bool shown = node != nullptr && node->getParent() == nullptr;
    if (shown) frames->scene()->addChild(node);
    frames->frames(kFirstFrames);
    cost->allocatedWhileDrawn = cost->allocatedSinceOpen();
    if (shown) node->setVisible(false);
    frames->frames(2);
    cost->allocatedAfterFrames = cost->allocatedSinceOpen();
    if (shown) node->removeFromParent();
  }
  if (kept != nullptr) kept->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // The driver lets go of deleted textures and buffers at its next frame;
  // the next load starts from that.
  if (frames != nullptr) frames->frames(2);
}

// Both measures of one load; what it returns is held until the second.
inline LoadCost measureLoad(const std::string& row, const std::string& top, const std::function<kite::Ref*()>& load,
                            FirstFrames* frames = nullptr) {
  kite::Ref* kept = nullptr;
  LoadCost cost = measureLoadEnd(row, top, load, &kept);
  measureFirstFrames(&cost, kept, frames);
  return cost;
}

}  // namespace kite_test
