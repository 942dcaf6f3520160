// Cascaded opacity in a deep chain against a flat layout of as many nodes,
// timed alternately in the same round.
//
// Chain: 1,000 nodes, each nested in the one before, 60 sprites under each,
// every node cascading colour and opacity. Flat: the same 1,000 nodes and
// 60,000 sprites, the nodes all under one cascading root. Each frame sets
// the opacity of the 1,000 nodes (as a timeline tweening their alpha does)
// and then visits and renders the tree, GL calls swapped for no-ops.
//
// BM_CascadeChainFrame: "chain ms/frame", "flat ms/frame" and "x flat", their
// ratio. Setting an opacity used to walk the node's whole subtree at once, so
// a chain frame cost n(n+1)/2 x 61 updates (about 1 s); it now passes values
// one level down per visit, and the ratio stays near 1.
// BM_CascadeChainBuild: making both layouts, attaching the chain bottom up
// (each node gets its finished subtree): "chain ms", "flat ms", "x flat".
// Attaching used to cascade through the attached subtree: depth x nodes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GLBenchSupport.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace node_cascade_bench {

constexpr int kLinks = 1000;
constexpr int kSpritesPerLink = 60;

using Clock = std::chrono::steady_clock;
using kite_bench::haveGLContextWithGPUInfo;
using kite_bench::NoGL;

kite::Node* cascadingNode() {
  kite::Node* node = kite::Node::create();
  node->setCascadeOpacityEnabled(true);
  node->setCascadeColorEnabled(true);
  return node;
}

class Layout {
 public:
  Layout(bool chain, kite::Texture2D* texture) {
    _renderer->initGLView();
    for (int i = 0; i < kLinks; ++i) {
      kite::Node* link = cascadingNode();
      for (int s = 0; s < kSpritesPerLink; ++s) {
        kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
        sprite->setPosition(float(s * 8), float(i % 100));
        link->addChild(sprite);
      }
      _links.push_back(link);
    }
    _root = cascadingNode();
    _root->retain();
    if (chain) {
      for (int i = kLinks - 1; i > 0; --i) _links[size_t(i) - 1]->addChild(_links[size_t(i)]);
      _root->addChild(_links[0]);
    } else {
      for (kite::Node* link : _links) _root->addChild(link);
    }
    // The tree holds every node now: dropping the pool's references lets the
    // destructor free it.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
  ~Layout() { _root->release(); }

  void frame(int frameNumber) {
    const GLubyte opacity = (frameNumber & 1) != 0 ? 255 : 254;
    for (kite::Node* link : _links) link->setOpacity(opacity);
    _root->visit(_renderer.get(), kite::Mat4::IDENTITY, 0);
    _renderer->render();
  }

 private:
  kite::Node* _root = nullptr;
  std::vector<kite::Node*> _links;  // held by the tree
  std::unique_ptr<kite::Renderer> _renderer = std::make_unique<kite::Renderer>();
};

kite::Texture2D* whiteTexture() {
  static const unsigned char white[16 * 16 * 4] = {};
  auto* texture = new kite::Texture2D();
  texture->initWithData(white, sizeof white, kite::Texture2D::PixelFormat::RGBA8888, 16, 16, kite::Size(16, 16));
  return texture;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_CascadeChainFrame(benchmark::State& state) {
  if (!haveGLContextWithGPUInfo()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  kite::Texture2D* texture = whiteTexture();
  {
    Layout chain(true, texture);
    Layout flat(false, texture);
    NoGL noGL;
    int frameNumber = 0;
    for (int i = 0; i < 2; ++i, ++frameNumber) {
      chain.frame(frameNumber);
      flat.frame(frameNumber);
    }
    double chainSeconds = 0.0;
    double flatSeconds = 0.0;
    for (auto _ : state) {
      const auto start = Clock::now();
      chain.frame(frameNumber);
      const auto middle = Clock::now();
      flat.frame(frameNumber++);
      chainSeconds += seconds(middle - start);
      flatSeconds += seconds(Clock::now() - middle);
    }
    const double frames = double(state.iterations());
    state.counters["chain ms/frame"] = chainSeconds * 1e3 / frames;
    state.counters["flat ms/frame"] = flatSeconds * 1e3 / frames;
    state.counters["x flat"] = chainSeconds / flatSeconds;
  }
  texture->release();
}

void BM_CascadeChainBuild(benchmark::State& state) {
  if (!haveGLContextWithGPUInfo()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  kite::Texture2D* texture = whiteTexture();
  double chainSeconds = 0.0;
  double flatSeconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    { Layout chain(true, texture); }
    const auto middle = Clock::now();
    { Layout flat(false, texture); }
    chainSeconds += seconds(middle - start);
    flatSeconds += seconds(Clock::now() - middle);
  }
  const double builds = double(state.iterations());
  state.counters["chain ms"] = chainSeconds * 1e3 / builds;
  state.counters["flat ms"] = flatSeconds * 1e3 / builds;
  state.counters["x flat"] = chainSeconds / flatSeconds;
  texture->release();
}

BENCHMARK(BM_CascadeChainFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CascadeChainBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace node_cascade_bench
