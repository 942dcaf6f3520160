// The engine's per-frame work for 10,000 sprites of one texture that all
// move every frame: new positions, then the visit that queues their
// commands (GL drawing left out; the renderer's queue is emptied unrendered).
//   Loose    each sprite queues its own triangles command
//   Batched  the sprites are children of one batch node, which rewrites the
//            moved quads in its atlas and queues one batch command
// Reported per frame: allocations (expected 0) and the time per sprite.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace sprite_bench {

constexpr int kSprites = 10000;

using kite_bench::haveGLContext;

class SpriteField {
 public:
  explicit SpriteField(bool batched) {
    const unsigned char white[16 * 16 * 4] = {};
    _texture = new kite::Texture2D();
    _texture->initWithData(white, sizeof white, kite::Texture2D::PixelFormat::RGBA8888, 16, 16,
                           kite::Size(16, 16));
    if (batched) {
      _root = kite::SpriteBatchNode::createWithTexture(_texture, kSprites);
    } else {
      _root = kite::Node::create();
    }
    _root->retain();
    for (int i = 0; i < kSprites; ++i) {
      kite::Sprite* sprite = kite::Sprite::createWithTexture(_texture);
      _root->addChild(sprite);
      _sprites.push_back(sprite);
    }
  }
  ~SpriteField() {
    _root->release();
    _texture->release();
  }

  void move(int frameNumber) {
    const float shift = float(frameNumber & 7);
    for (size_t i = 0; i < _sprites.size(); ++i) {
      _sprites[i]->setPosition(float(i % 100) * 8.0f + shift, float(i / 100) * 6.0f);
    }
  }

  void visit() {
    _root->visit(_renderer, kite::Mat4::IDENTITY, 0);
    _renderer->clean();
  }

 private:
  kite::Texture2D* _texture = nullptr;
  kite::Node* _root = nullptr;
  std::vector<kite::Sprite*> _sprites;  // held by the root
  kite::Renderer* _renderer = kite::Director::getInstance()->getRenderer();
};

void runFrames(benchmark::State& state, bool batched) {
  if (!haveGLContext()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  SpriteField field(batched);
  int frameNumber = 0;
  field.move(frameNumber++);
  field.visit();  // first frame: sorting and buffer growth

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    field.move(frameNumber++);
    field.visit();
    allocations += kite_bench::allocationCount() - before;
  }
  state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
  state.counters["sprites"] = kSprites;
  state.counters["time/sprite"] = benchmark::Counter(double(kSprites), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}

void BM_SpritesLooseMoving(benchmark::State& state) { runFrames(state, false); }
void BM_SpritesBatchedMoving(benchmark::State& state) { runFrames(state, true); }

BENCHMARK(BM_SpritesLooseMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesBatchedMoving)->Unit(benchmark::kMicrosecond);

}  // namespace sprite_bench
