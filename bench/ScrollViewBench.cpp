// A vertical scroll view holding 500 sprites, dragged by one unit every
// frame: the scroll step, then the visit that queues the clipped content
// (GL drawing left out; the renderer's queue is emptied unrendered).
//   ScrollView  the step goes through the view (events, limits) and the
//               visit through its stencil clipping and inner container
//   PlainNode   the reference: a plain node holding the same sprites moved
//               by the same offset, visited the same way
// Both are timed in alternating frames of one run. Reported per frame:
// allocations (expected 0) and the time of each; their ratio ("x plain
// node") is the figure to watch (target within 1.3, printed beside it).
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the texture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "2d/Sprite.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "ui/ScrollView.h"

namespace scroll_view_bench {

constexpr int kSprites = 500;
constexpr int kColumns = 20;
constexpr float kCell = 20.0f;
constexpr float kViewSize = 400.0f;
// Room to drag before the direction turns.
constexpr float kContentHeight = (kSprites / kColumns) * kCell + 600.0f;

using kite_bench::haveGLContext;

// The sprites of one texture in a grid at the top of the scrolled content,
// under the given parent.
class SpriteGrid {
 public:
  explicit SpriteGrid(kite::Node* parent) {
    const unsigned char white[16 * 16 * 4] = {};
    _texture = new kite::Texture2D();
    _texture->initWithData(white, sizeof white, kite::Texture2D::PixelFormat::RGBA8888, 16, 16,
                           kite::Size(16, 16));
    for (int i = 0; i < kSprites; ++i) {
      kite::Sprite* sprite = kite::Sprite::createWithTexture(_texture);
      const float top = kContentHeight - float(i / kColumns) * kCell - 10.0f;
      sprite->setPosition(float(i % kColumns) * kCell + 10.0f, top);
      parent->addChild(sprite);
    }
  }
  ~SpriteGrid() { _texture->release(); }

 private:
  kite::Texture2D* _texture = nullptr;
};

class Frames {
 public:
  virtual ~Frames() = default;
  // Moves the content by one unit, turning at the ends.
  virtual void drag() = 0;
  virtual kite::Node* root() = 0;

  void visit() {
    root()->visit(_renderer, kite::Mat4::IDENTITY, 0);
    _renderer->clean();
  }

 protected:
  float _step = 1.0f;

 private:
  kite::Renderer* _renderer = kite::Director::getInstance()->getRenderer();
};

class ScrollViewFrames : public Frames {
 public:
  ScrollViewFrames() {
    _view = kite::ui::ScrollView::create();
    _view->retain();
    _view->setContentSize(kite::Size(kViewSize, kViewSize));
    _view->setInnerContainerSize(kite::Size(kViewSize, kContentHeight));
    _view->onEnter();
    _grid = new SpriteGrid(_view);
  }
  ~ScrollViewFrames() override {
    _view->onExit();
    _view->release();
    delete _grid;
  }
  void drag() override {
    if (!_view->scrollChildren(0.0f, _step)) _step = -_step;
  }
  kite::Node* root() override { return _view; }

 private:
  kite::ui::ScrollView* _view = nullptr;
  SpriteGrid* _grid = nullptr;
};

class PlainNodeFrames : public Frames {
 public:
  PlainNodeFrames() {
    _node = kite::Node::create();
    _node->retain();
    _node->setPosition(0.0f, kViewSize - kContentHeight);
    _node->onEnter();
    _grid = new SpriteGrid(_node);
  }
  ~PlainNodeFrames() override {
    _node->onExit();
    _node->release();
    delete _grid;
  }
  // The same path and turns as the view's container.
  void drag() override {
    const float y = _node->getPositionY() + _step;
    if (y >= 0.0f || y <= kViewSize - kContentHeight) _step = -_step;
    _node->setPositionY(y);
  }
  kite::Node* root() override { return _node; }

 private:
  kite::Node* _node = nullptr;
  SpriteGrid* _grid = nullptr;
};

void BM_ScrollViewDragged(benchmark::State& state) {
  if (!haveGLContext()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  ScrollViewFrames view;
  PlainNodeFrames plain;
  for (Frames* frames : {static_cast<Frames*>(&view), static_cast<Frames*>(&plain)}) {
    frames->drag();
    frames->visit();  // first frame: sorting and buffer growth
  }

  using Clock = std::chrono::steady_clock;
  std::uint64_t allocations = 0;
  double viewSeconds = 0.0;
  double plainSeconds = 0.0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    const auto start = Clock::now();
    view.drag();
    view.visit();
    const auto plainStart = Clock::now();
    allocations += kite_bench::allocationCount() - before;
    plain.drag();
    plain.visit();
    viewSeconds += std::chrono::duration<double>(plainStart - start).count();
    plainSeconds += std::chrono::duration<double>(Clock::now() - plainStart).count();
  }
  const double frames = double(state.iterations());
  state.counters["allocs/frame"] = double(allocations) / frames;
  state.counters["sprites"] = kSprites;
  state.counters["view us/frame"] = viewSeconds / frames * 1e6;
  state.counters["plain node us/frame"] = plainSeconds / frames * 1e6;
  state.counters["x plain node"] = viewSeconds / plainSeconds;
  state.counters["x plain node target"] = 1.3;
}

BENCHMARK(BM_ScrollViewDragged)->Unit(benchmark::kMicrosecond);

}  // namespace scroll_view_bench
