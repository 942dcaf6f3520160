// The engine's per-frame work for 10,000 sprites of one texture that all
// move every frame: new positions, the visit that queues their commands and
// the renderer's flush that turns them into vertices, with every GL call a
// no-op so that only the CPU side is timed.
//   Loose    each sprite queues its own triangles command; the flush
//            transforms the four corners of each into the renderer's buffer
//   Batched  the sprites are children of one batch node, which rewrites the
//            moved quads in its atlas and queues one batch command
// Reported per frame: allocations (expected 0), the vertices the renderer
// counted as drawn, the time per sprite, and its ratio to a hand-written
// frame timed alternately in the same run: the same moves written straight
// into one array of quads (corners, colour, texture coordinates), as a
// renderer without a scene graph would fill its buffer.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) for the texture,
// the shaders and the renderer's buffers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/Director.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace sprite_bench {

constexpr int kSprites = 10000;

using kite_bench::haveGLContextWithGPUInfo;
using kite_bench::NoGL;

class SpriteField {
 public:
  explicit SpriteField(bool batched) {
    _renderer->initGLView();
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

  // The visit and the flush; the caller swaps GL for no-ops.
  void draw() {
    _root->visit(_renderer.get(), kite::Mat4::IDENTITY, 0);
    _renderer->render();
  }
  // A batch's atlas counts what it draws into the director's renderer.
  size_t takeDrawnVertices() {
    kite::Renderer* shared = kite::Director::getInstance()->getRenderer();
    const size_t drawn = _renderer->getDrawnVertices() + shared->getDrawnVertices();
    _renderer->clearDrawStats();
    shared->clearDrawStats();
    return drawn;
  }

 private:
  kite::Texture2D* _texture = nullptr;
  kite::Node* _root = nullptr;
  std::vector<kite::Sprite*> _sprites;  // held by the root
  std::unique_ptr<kite::Renderer> _renderer = std::make_unique<kite::Renderer>();
};

// The hand-written frame: every quad rewritten at its sprite's new place.
class HandQuads {
 public:
  HandQuads() : _quads(kSprites) {}
  void move(int frameNumber) {
    const float shift = float(frameNumber & 7);
    for (size_t i = 0; i < _quads.size(); ++i) {
      const float x = float(i % 100) * 8.0f + shift - 8.0f;
      const float y = float(i / 100) * 6.0f - 8.0f;
      kite::V3F_C4B_T2F_Quad& quad = _quads[i];
      quad.bl = {kite::Vec3(x, y, 0), kite::Color4B::WHITE, {0, 1}};
      quad.br = {kite::Vec3(x + 16.0f, y, 0), kite::Color4B::WHITE, {1, 1}};
      quad.tl = {kite::Vec3(x, y + 16.0f, 0), kite::Color4B::WHITE, {0, 0}};
      quad.tr = {kite::Vec3(x + 16.0f, y + 16.0f, 0), kite::Color4B::WHITE, {1, 0}};
    }
    benchmark::DoNotOptimize(_quads.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<kite::V3F_C4B_T2F_Quad> _quads;
};

void runFrames(benchmark::State& state, bool batched) {
  if (!haveGLContextWithGPUInfo()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  SpriteField field(batched);
  HandQuads hand;
  hand.move(0);
  std::uint64_t allocations = 0;
  std::uint64_t vertices = 0;
  double engineSeconds = 0.0;
  double handSeconds = 0.0;
  {
    NoGL noGL;
    int frameNumber = 0;
    field.move(frameNumber++);
    field.draw();  // first frame: sorting and buffer growth
    field.takeDrawnVertices();
    for (auto _ : state) {
      const std::uint64_t before = kite_bench::allocationCount();
      const auto start = std::chrono::steady_clock::now();
      field.move(frameNumber);
      field.draw();
      const auto handStart = std::chrono::steady_clock::now();
      allocations += kite_bench::allocationCount() - before;
      hand.move(frameNumber++);
      engineSeconds += std::chrono::duration<double>(handStart - start).count();
      handSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - handStart).count();
      vertices += field.takeDrawnVertices();
    }
  }
  // The no-op GL left the state cache believing in bindings GL never saw.
  kite::GL::invalidateStateCache();
  const double frames = double(state.iterations());
  state.counters["allocs/frame"] = double(allocations) / frames;
  state.counters["sprites"] = kSprites;
  state.counters["vertices/frame"] = double(vertices) / frames;
  state.counters["ns/sprite"] = engineSeconds / frames / kSprites * 1e9;
  state.counters["x hand-written"] = engineSeconds / handSeconds;
}

void BM_SpritesLooseMoving(benchmark::State& state) { runFrames(state, false); }
void BM_SpritesBatchedMoving(benchmark::State& state) { runFrames(state, true); }

BENCHMARK(BM_SpritesLooseMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesBatchedMoving)->Unit(benchmark::kMicrosecond);

}  // namespace sprite_bench
