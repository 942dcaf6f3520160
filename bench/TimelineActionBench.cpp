// Playing a loaded animation: 100 nodes under one root, each with five
// timelines (position, scale, rotation skew and alpha with a key frame every
// 20 frames, and an event track with an event every 60 frames), 500 in all,
// over a 600-frame loop. The tree and its timeline come from one .ksb file
// through createNode and createTimeline; the action steps once per frame.
// Reported:
// - time per step and allocations per step once playing (expected 0),
//   over 10,000 steps;
// - the ratio to a hand-written loop that keeps the same key frames in
//   plain arrays, finds the span incrementally, interpolates and calls the
//   same setters on the same nodes, and counts the same events (rounds of
//   the two alternate, the quickest round of each counts);
// - the cost of createTimeline on a cached file (one clone, no parsing)
//   next to the first load that parses it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BuildTiming.h"
#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/ActionTimelineCache.h"

namespace timeline_action_bench {

using editor::timeline::ActionTimeline;

constexpr int kNodes = 100;
constexpr int kDuration = 600;
constexpr int kKeyEvery = 20;
constexpr int kEventEvery = 60;
constexpr int kSteps = 10000;
constexpr int kRounds = 16;
constexpr int kStepsPerRound = kSteps / kRounds;
constexpr float kDelta = 1.0f / 60.0f;

// The values of node n's key frame k.
struct Key {
  float x, y, scaleX, scaleY, skewX, skewY;
  int alpha;
};

Key keyAt(int node, int key) {
  const float f = static_cast<float>((node * 7 + key * 13) % 50);
  return {f * 3, 100 - f, 1 + f / 50, 1 - f / 100, f, -f, (node * 31 + key * 57) % 256};
}

constexpr int kKeys = kDuration / kKeyEvery + 1;

// A tweened key, filled member by member: GCC's optimiser misreads the
// variant's move out of a braced temporary as a read of an unset string.
ksbwriter::KeyFrame tweenedFrame(int frame, const ksbwriter::FrameValue& value) {
  ksbwriter::KeyFrame key;
  key.frameIndex = frame;
  key.value = value;
  return key;
}

ksbwriter::Document animatedScreen() {
  ksbwriter::TreeNode root;
  root.options.name = "root";
  ksbwriter::Action action;
  action.duration = kDuration;
  action.speed = 1.0f;
  for (int n = 0; n < kNodes; ++n) {
    ksbwriter::TreeNode child;
    child.options.name = "n" + std::to_string(n);
    child.options.actionTag = n + 1;
    root.children.push_back(child);

    ksbwriter::Timeline position{"Position", n + 1, {}};
    ksbwriter::Timeline scale{"Scale", n + 1, {}};
    ksbwriter::Timeline skew{"RotationSkew", n + 1, {}};
    ksbwriter::Timeline alpha{"Alpha", n + 1, {}};
    ksbwriter::Timeline events{"FrameEvent", n + 1, {}};
    for (int k = 0; k < kKeys; ++k) {
      const Key key = keyAt(n, k);
      const int frame = k * kKeyEvery;
      position.frames.push_back(tweenedFrame(frame, flatbuffers::Position(key.x, key.y)));
      scale.frames.push_back(tweenedFrame(frame, flatbuffers::Scale(key.scaleX, key.scaleY)));
      skew.frames.push_back(tweenedFrame(frame, flatbuffers::Scale(key.skewX, key.skewY)));
      alpha.frames.push_back(tweenedFrame(frame, key.alpha));
    }
    for (int frame = 0; frame <= kDuration; frame += kEventEvery) {
      events.frames.push_back({frame, true, ksbwriter::EventText{"beat"}, {}});
    }
    action.timelines.insert(action.timelines.end(), {position, scale, skew, alpha, events});
  }
  ksbwriter::Document document;
  document.root = root;
  document.action = action;
  return document;
}

// The same animation by hand: the action's clock, one span index per node.
struct HandLoop {
  std::vector<kite::Node*> nodes;
  std::vector<int> span;
  double time = 0;
  int frame = 0;
  int events = 0;

  void step() {
    const float interval = 1.0f / 60.0f;
    time += static_cast<double>(1.0f * kDelta);
    int next = static_cast<int>(time / static_cast<double>(interval));
    if (next > kDuration) {
      next = 0;
      time = 0;
      std::fill(span.begin(), span.end(), 0);
    }
    if (next / kEventEvery != frame / kEventEvery || next == 0) events += kNodes;
    frame = next;
    for (int n = 0; n < kNodes; ++n) {
      int& k = span[static_cast<size_t>(n)];
      while (k + 1 < kKeys - 1 && (k + 1) * kKeyEvery <= frame) ++k;
      const Key from = keyAt(n, k);
      const Key to = keyAt(n, k + 1);
      const float p = static_cast<float>(frame - k * kKeyEvery) / static_cast<float>(kKeyEvery);
      kite::Node* node = nodes[static_cast<size_t>(n)];
      node->setPosition(kite::Vec2(from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p));
      node->setScaleX(from.scaleX + (to.scaleX - from.scaleX) * p);
      node->setScaleY(from.scaleY + (to.scaleY - from.scaleY) * p);
      node->setRotationSkewX(from.skewX + (to.skewX - from.skewX) * p);
      node->setRotationSkewY(from.skewY + (to.skewY - from.skewY) * p);
      node->setOpacity(static_cast<GLubyte>(from.alpha + static_cast<int>((to.alpha - from.alpha) * p)));
    }
  }
};

double secondsOf(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TimelineActionStep(benchmark::State& state) {
  kite::Director::getInstance();
  static int fileNumber = 0;
  const std::string path = "/tmp/kite-bench-timeline-" + std::to_string(++fileNumber) + ".ksb";
  if (!ksbwriter::writeFile(animatedScreen(), path)) {
    state.SkipWithError("cannot write the screen");
    return;
  }
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  kite::Node* root = loader->createNode(path);
  const auto firstLoadStart = std::chrono::steady_clock::now();
  ActionTimeline* action = loader->createTimeline(path);
  const double firstLoad = secondsOf(firstLoadStart);
  // The quickest of a few: one request is one clone.
  ActionTimeline* clone = nullptr;
  double cloneTime = 1e30;
  for (int i = 0; i < 5; ++i) {
    const auto cloneStart = std::chrono::steady_clock::now();
    clone = loader->createTimeline(path);
    cloneTime = std::min(cloneTime, secondsOf(cloneStart));
  }
  std::remove(path.c_str());
  if (root == nullptr || action == nullptr || clone == nullptr || action->getTimelines().size() != kNodes * 5) {
    state.SkipWithError("the screen did not load");
    return;
  }
  root->retain();
  int events = 0;
  action->setFrameEventCallFunc([&events](editor::timeline::Frame*) { ++events; });
  root->runAction(action);
  action->gotoFrameAndPlay(0, true);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // One loop first: every key frame has been entered once.
  for (int i = 0; i < kDuration + 2; ++i) action->step(kDelta);

  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  for (auto _ : state) action->step(kDelta);
  state.counters["allocs/step"] =
      static_cast<double>(kite_bench::allocationCount() - allocationsBefore) / static_cast<double>(state.iterations());

  HandLoop hand;
  for (kite::Node* node : root->getChildren()) hand.nodes.push_back(node);
  hand.span.assign(kNodes, 0);
  double actionBest = 1e30;
  double handBest = 1e30;
  const std::uint64_t roundsBefore = kite_bench::allocationCount();
  for (int round = 0; round < kRounds; ++round) {
    actionBest = std::min(actionBest, kite_bench::secondsForSteps(kStepsPerRound, [action] { action->step(kDelta); }));
    handBest = std::min(handBest, kite_bench::secondsForSteps(kStepsPerRound, [&hand] { hand.step(); }));
  }
  state.counters["allocs in 10k steps"] = static_cast<double>(kite_bench::allocationCount() - roundsBefore);
  state.counters["x hand loop"] = actionBest / handBest;
  state.counters["step us"] = actionBest / kStepsPerRound * 1e6;
  state.counters["hand step us"] = handBest / kStepsPerRound * 1e6;
  state.counters["first load us"] = firstLoad * 1e6;
  state.counters["createTimeline us"] = cloneTime * 1e6;
  benchmark::DoNotOptimize(events + hand.events);

  root->stopAllActions();
  root->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_TimelineActionStep)->Unit(benchmark::kMicrosecond);

}  // namespace timeline_action_bench
