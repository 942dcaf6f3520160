// Binding a 3D animation's tracks to a skinned sprite's nodes: a sprite of
// N nodes (N/64 groups of 63 nodes each under a group node) and an
// animation of 6.25 N tracks, none naming a bone: N of them name the
// nodes, the rest nothing (N = 1,000, 4,000, 16,000; the last is a load of
// 16,000 nodes and 100,000 tracks). Before, every track walked the whole
// tree for its name (that load took 27 s optimised); the tree is now indexed
// by name once per binding.
// Reported: time per track, and the ratio to a hand-written loop timed in
// the same round: the same nodes put in a map by name from a plain list, and
// each track's name looked up in it. The ratio stays flat when binding grows
// linearly; the time per track of both rises a little with the cache misses
// of the larger maps, where a walk per track rose with the node count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Mesh.h"  // the sprite subclass destroys its mesh list
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"

namespace animate3d_bind_bench {

constexpr int kGroupNodes = 63;
constexpr int kBones = 20;

class TrackAnimation : public kite::Animation3D {
 public:
  static TrackAnimation* create(const kite::Animation3DData& data) {
    auto* animation = new TrackAnimation();
    animation->init(data);
    animation->autorelease();
    return animation;
  }
};

// A sprite whose skeleton holds bones no track names.
class BoneSprite : public kite::Sprite3D {
 public:
  static BoneSprite* create() {
    auto* sprite = new BoneSprite();
    sprite->init();
    sprite->autorelease();
    std::vector<std::unique_ptr<kite::NodeData>> records;
    std::vector<kite::NodeData*> roots;
    for (int b = 0; b < kBones; ++b) {
      records.emplace_back(new kite::NodeData());
      records.back()->id = "bone" + std::to_string(b);
      roots.push_back(records.back().get());
    }
    sprite->setSkeleton(kite::Skeleton3D::create(roots));
    return sprite;
  }
};

// Shows what the binding chose.
class BindingProbe : public kite::Animate3D {
 public:
  static BindingProbe* create(kite::Animation3D* animation) {
    auto* probe = new BindingProbe();
    probe->init(animation);
    probe->autorelease();
    return probe;
  }
  size_t boundNodes() const { return _nodeCurves.size() + _boneCurves.size(); }
  bool binds(kite::Node* node) const {
    for (const auto& bound : _nodeCurves)
      if (bound.first == node) return true;
    return false;
  }
};

void BM_Animate3DTracksBindToNodes(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  kite::Director::getInstance();
  const int nodes = static_cast<int>(state.range(0));
  const int tracks = nodes / 4 * 25;
  BoneSprite* sprite = BoneSprite::create();
  sprite->retain();
  std::vector<kite::Node*> all;
  for (int made = 0; made < nodes;) {
    kite::Node* group = kite::Node::create();
    group->setName("n" + std::to_string(made++));
    sprite->addChild(group);
    all.push_back(group);
    for (int i = 0; i < kGroupNodes && made < nodes; ++i) {
      kite::Node* node = kite::Node::create();
      node->setName("n" + std::to_string(made++));
      group->addChild(node);
      all.push_back(node);
    }
  }
  kite::Animation3DData data;
  data.totalTime = 1.0f;
  for (int t = 0; t < tracks; ++t) data.translationKeys["n" + std::to_string(t)] = {{0.0f, kite::Vec3(1, 0, 0)}};
  kite::Animation3D* animation = TrackAnimation::create(data);
  animation->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  std::chrono::duration<double> bindTime{0.0};
  std::chrono::duration<double> handTime{0.0};
  for (auto _ : state) {
    const auto start = Clock::now();
    BindingProbe* probe = BindingProbe::create(animation);
    probe->startWithTarget(sprite);
    const auto handStart = Clock::now();
    std::unordered_map<std::string, kite::Node*> byName;
    for (kite::Node* node : all) byName.emplace(node->getName(), node);
    size_t bound = 0;
    for (const auto& track : animation->getBoneCurves()) bound += byName.count(track.first);
    benchmark::DoNotOptimize(bound);
    bindTime += handStart - start;
    handTime += Clock::now() - handStart;
    state.PauseTiming();
    if (probe->boundNodes() != bound || bound != all.size() || !probe->binds(all.back())) {
      state.SkipWithError("bound to the wrong nodes");
    }
    probe->stop();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    state.ResumeTiming();
  }
  state.counters["ns/track"] = bindTime.count() * 1e9 / double(state.iterations()) / tracks;
  state.counters["x hand-written"] = bindTime.count() / handTime.count();
  animation->release();
  sprite->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_Animate3DTracksBindToNodes)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace animate3d_bind_bench
