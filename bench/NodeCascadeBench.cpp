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
// BM_CascadeChainLayoutLoad: the chain as a scene-editor layout, with a
// timeline tweening every link's alpha, loaded from its file (the timeline
// too) and then played for 60 frames: "load ms", "ms/frame", "file KB".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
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

// Link i nests link i + 1; each link has the sprites and an alpha timeline.
ksbwriter::TreeNode layoutLink(int index) {
  ksbwriter::TreeNode link;
  link.options.name = "link" + std::to_string(index);
  link.options.actionTag = index + 1;
  link.options.alpha = 200;
  for (int s = 0; s < kSpritesPerLink; ++s) {
    ksbwriter::TreeNode sprite;
    sprite.className = std::string("Sprite");
    sprite.options.name = "s" + std::to_string(s);
    sprite.options.position = flatbuffers::Position(float(s * 8), 0.0f);
    ksbwriter::SpriteTable table;
    table.fileNameData = std::nullopt;
    sprite.classTable = ksbwriter::spriteTable(table);
    link.children.push_back(sprite);
  }
  return link;
}

std::string writeChainLayout() {
  ksbwriter::TreeNode root = layoutLink(kLinks - 1);
  for (int i = kLinks - 2; i >= 0; --i) {
    ksbwriter::TreeNode link = layoutLink(i);
    link.children.push_back(root);
    root = link;
  }
  ksbwriter::Document document;
  document.root = root;
  ksbwriter::Action action;
  action.duration = 60;
  for (int i = 0; i < kLinks; ++i) {
    ksbwriter::Timeline timeline;
    timeline.property = "Alpha";
    timeline.actionTag = i + 1;
    timeline.frames.push_back({0, true, 255, std::nullopt});
    timeline.frames.push_back({60, true, 0, std::nullopt});
    action.timelines.push_back(timeline);
  }
  document.action = action;
  const std::string path = "/tmp/kite-bench-cascade-chain.ksb";
  if (!ksbwriter::writeFile(document, path)) return std::string();
  return path;
}

void BM_CascadeChainLayoutLoad(benchmark::State& state) {
  if (!haveGLContextWithGPUInfo()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const std::string path = writeChainLayout();
  if (path.empty()) {
    state.SkipWithError("cannot write the layout");
    return;
  }
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  kite::Renderer renderer;
  renderer.initGLView();
  double loadSeconds = 0.0;
  double frameSeconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    kite::Node* root = loader->createNode(path);
    editor::timeline::ActionTimeline* timeline = loader->createTimeline(path);
    const auto loaded = Clock::now();
    if (root == nullptr || timeline == nullptr) {
      state.SkipWithError("the layout did not load");
      return;
    }
    root->retain();
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0);
    {
      NoGL noGL;
      for (int frame = 0; frame < 60; ++frame) {
        timeline->step(1.0f / 60.0f);
        root->visit(&renderer, kite::Mat4::IDENTITY, 0);
        renderer.render();
      }
    }
    const auto played = Clock::now();
    root->stopAllActions();
    root->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    loadSeconds += seconds(loaded - start);
    frameSeconds += seconds(played - loaded) / 60.0;
  }
  const double runs = double(state.iterations());
  state.counters["load ms"] = loadSeconds * 1e3 / runs;
  state.counters["ms/frame"] = frameSeconds * 1e3 / runs;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fseek(file, 0, SEEK_END);
    state.counters["file KB"] = double(std::ftell(file)) / 1024.0;
    std::fclose(file);
  }
  std::remove(path.c_str());
}

BENCHMARK(BM_CascadeChainFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CascadeChainBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CascadeChainLayoutLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace node_cascade_bench
