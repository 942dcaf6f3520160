// The engine's per-frame work for 200 nine-slice sprites under one node:
// the visit that queues their slices' commands (GL drawing left out; the
// renderer's queue is emptied unrendered).
//   Unchanged   nothing changes between frames
//   Resized     every sprite gets a new preferred size every frame, so its
//               slices are rescaled and moved at the visit
// The references are the same 1,800 slice sprites under 200 plain nodes,
// placed and scaled by a hand loop: once (static) or every frame (resized).
// Reported per frame: allocations (expected 0) and the time.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "2d/Sprite.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "ui/Scale9Sprite.h"

namespace scale9_sprite_bench {

constexpr int kPanels = 200;
// A 30 × 30 image cut 10 | 10 | 10 each way.
constexpr float kImage = 30.0f;
constexpr float kCap = 10.0f;

using kite_bench::haveGLContext;

// The size of every panel in a given frame; it changes every frame.
kite::Size panelSize(int frameNumber) {
  return kite::Size(60.0f + float(frameNumber & 7), 40.0f + float(frameNumber & 3));
}

kite::Vec2 panelPosition(int i) { return kite::Vec2(float(i % 20) * 64.0f, float(i / 20) * 48.0f); }

kite::Texture2D* makeTexture() {
  std::vector<unsigned char> white(size_t(kImage * kImage * 4), 255);
  auto* texture = new kite::Texture2D();
  texture->initWithData(white.data(), ssize_t(white.size()), kite::Texture2D::PixelFormat::RGBA8888, int(kImage),
                        int(kImage), kite::Size(kImage, kImage));
  return texture;
}

class Field {
 public:
  virtual ~Field() {
    _root->release();
    _texture->release();
  }
  virtual void resize(int frameNumber) = 0;
  void visit() {
    _root->visit(_renderer, kite::Mat4::IDENTITY, 0);
    _renderer->clean();
  }

 protected:
  Field() : _texture(makeTexture()), _root(kite::Node::create()) { _root->retain(); }

  kite::Texture2D* _texture;
  kite::Node* _root;
  kite::Renderer* _renderer = kite::Director::getInstance()->getRenderer();
};

class NineSliceField : public Field {
 public:
  NineSliceField() {
    for (int i = 0; i < kPanels; ++i) {
      kite::Sprite* image = kite::Sprite::createWithTexture(_texture);
      auto* panel = kite::ui::Scale9Sprite::create();
      panel->init(image, kite::Rect::ZERO, kite::Rect(kCap, kCap, kImage - 2 * kCap, kImage - 2 * kCap));
      panel->setAnchorPoint(kite::Vec2::ZERO);
      panel->setPosition(panelPosition(i));
      panel->setPreferredSize(panelSize(0));
      _root->addChild(panel);
      _panels.push_back(panel);
    }
  }
  void resize(int frameNumber) override {
    const kite::Size size = panelSize(frameNumber);
    for (kite::ui::Scale9Sprite* panel : _panels) panel->setPreferredSize(size);
  }

 private:
  std::vector<kite::ui::Scale9Sprite*> _panels;  // held by the root
};

// The reference: nine sprites per plain node, laid out by hand.
class HandLaidField : public Field {
 public:
  HandLaidField() {
    const float c = kImage - 2 * kCap;
    const float xs[3] = {0, kCap, kCap + c};
    const float ws[3] = {kCap, c, kCap};
    for (int i = 0; i < kPanels; ++i) {
      kite::Node* panel = kite::Node::create();
      panel->setPosition(panelPosition(i));
      _root->addChild(panel);
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
          kite::Sprite* slice =
              kite::Sprite::createWithTexture(_texture, kite::Rect(xs[column], xs[row], ws[column], ws[row]));
          slice->setAnchorPoint(kite::Vec2(column == 0 ? 1.0f : column == 1 ? 0.5f : 0.0f,
                                           row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f));
          panel->addChild(slice);
          _slices.push_back(slice);
        }
      }
      _nodes.push_back(panel);
    }
    resize(0);
  }
  void resize(int frameNumber) override {
    const kite::Size size = panelSize(frameNumber);
    const float c = kImage - 2 * kCap;
    const float scaleX = (size.width - 2 * kCap) / c;
    const float scaleY = (size.height - 2 * kCap) / c;
    const float xs[3] = {kCap, kCap + c * scaleX / 2, kCap + c * scaleX};
    const float ys[3] = {kCap + c * scaleY, kCap + c * scaleY / 2, kCap};  // top row first
    for (size_t panel = 0; panel < _nodes.size(); ++panel) {
      _nodes[panel]->setContentSize(size);
      kite::Sprite* const* slices = &_slices[panel * 9];
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
          kite::Sprite* slice = slices[row * 3 + column];
          slice->setPosition(xs[column], ys[row]);
          slice->setScale(column == 1 ? scaleX : 1.0f, row == 1 ? scaleY : 1.0f);
        }
      }
    }
  }

 private:
  std::vector<kite::Node*> _nodes;     // held by the root
  std::vector<kite::Sprite*> _slices;  // held by their nodes
};

template <typename FieldType>
void runFrames(benchmark::State& state, bool resizeEveryFrame) {
  if (!haveGLContext()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  FieldType field;
  int frameNumber = 1;
  field.resize(frameNumber++);
  field.visit();  // first frame: sorting and buffer growth

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    if (resizeEveryFrame) field.resize(frameNumber++);
    field.visit();
    allocations += kite_bench::allocationCount() - before;
  }
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
  state.counters["slices"] = kPanels * 9;
}

void BM_Scale9SpritesUnchanged(benchmark::State& state) { runFrames<NineSliceField>(state, false); }
void BM_Scale9SpritesResized(benchmark::State& state) { runFrames<NineSliceField>(state, true); }
void BM_Scale9ReferenceStatic(benchmark::State& state) { runFrames<HandLaidField>(state, false); }
void BM_Scale9ReferenceResized(benchmark::State& state) { runFrames<HandLaidField>(state, true); }

BENCHMARK(BM_Scale9SpritesUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scale9ReferenceStatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scale9SpritesResized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scale9ReferenceResized)->Unit(benchmark::kMicrosecond);

}  // namespace scale9_sprite_bench
