// Timeline key frames between key frames: 1,000 nodes, each with a position,
// a scale, a colour and an alpha frame entered towards its next key frame,
// applied at successive percents (one frame of a 60-frame span per
// iteration). Reports the time per apply, the allocations per apply
// (expected 0) and the ratio to a hand-written loop over plain records that
// computes the same interpolation and calls the same node setters, measured
// in the same run: rounds of 60 steps alternate between the two and the
// quickest round of each counts. Both are bound by the nodes' memory (a node
// is 768 bytes); the key frames add one or two cache lines per apply, so a
// machine whose memory is busy with other work raises the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "BuildTiming.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "editor-support/timeline/Frame.h"

namespace timeline_frame_bench {

using editor::timeline::AlphaFrame;
using editor::timeline::ColorFrame;
using editor::timeline::Frame;
using editor::timeline::PositionFrame;
using editor::timeline::ScaleFrame;

constexpr int kNodes = 1000;
constexpr int kFramesPerNode = 4;
constexpr int kSpan = 60;

constexpr int kRounds = 40;
constexpr int kStepsPerRound = 60;

float percentAt(int step) { return static_cast<float>(step % kSpan) / static_cast<float>(kSpan); }

// One node's four tweens as the hand loop keeps them.
struct Tween {
  kite::Node* node;
  float x, y, betweenX, betweenY;
  float scaleX, scaleY, betweenScaleX, betweenScaleY;
  int r, g, b, betweenR, betweenG, betweenB;
  int alpha, betweenAlpha;
};

// Built as a loaded file is: the node tree first, then the animation, whose
// timelines keep each node's key frames in order.
struct Scene {
  std::vector<kite::Node*> nodes;
  std::vector<Frame*> frames;     // the entered key frames, retained
  std::vector<Frame*> nextFrames;  // the key frames they tween towards, retained
  std::vector<Tween> tweens;

  Scene() {
    for (int i = 0; i < kNodes; ++i) {
      nodes.push_back(kite::Node::create());
      nodes.back()->retain();
    }
    for (int i = 0; i < kNodes; ++i) {
      kite::Node* node = nodes[static_cast<size_t>(i)];
      const float f = static_cast<float>(i % 17);

      PositionFrame* position = PositionFrame::create();
      position->setPosition(kite::Vec2(f, 2 * f));
      PositionFrame* nextPosition = PositionFrame::create();
      nextPosition->setPosition(kite::Vec2(f + 100, 50));
      ScaleFrame* scale = ScaleFrame::create();
      ScaleFrame* nextScale = ScaleFrame::create();
      nextScale->setScaleX(2 + f / 10);
      nextScale->setScaleY(0.5f);
      ColorFrame* colour = ColorFrame::create();
      colour->setColor(kite::Color3B(250, static_cast<GLubyte>(i % 200), 10));
      ColorFrame* nextColour = ColorFrame::create();
      nextColour->setColor(kite::Color3B(10, 255, 40));
      AlphaFrame* alpha = AlphaFrame::create();
      alpha->setAlpha(255);
      AlphaFrame* nextAlpha = AlphaFrame::create();
      nextAlpha->setAlpha(static_cast<GLubyte>(i % 100));

      const std::pair<Frame*, Frame*> pairs[] = {
          {position, nextPosition}, {scale, nextScale}, {colour, nextColour}, {alpha, nextAlpha}};
      for (const auto& pair : pairs) {
        pair.first->setNode(node);
        pair.first->onEnter(pair.second, 0);
        pair.first->retain();
        frames.push_back(pair.first);
        pair.second->retain();
        nextFrames.push_back(pair.second);
      }

      tweens.push_back({node, f, 2 * f, 100, 50 - 2 * f, 1, 1, 1 + f / 10, -0.5f, 250, i % 200, 10, -240,
                        255 - i % 200, 30, 255, i % 100 - 255});
    }
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  ~Scene() {
    for (Frame* frame : frames) frame->release();
    for (Frame* frame : nextFrames) frame->release();
    for (kite::Node* node : nodes) node->release();
  }

  void applyFrames(float percent) {
    for (Frame* frame : frames) frame->apply(percent);
  }

  // The same interpolation and setter calls written out by hand.
  void applyByHand(float p) {
    for (const Tween& t : tweens) {
      t.node->setPosition(kite::Vec2(t.x + t.betweenX * p, t.y + t.betweenY * p));
      t.node->setScaleX(t.scaleX + t.betweenScaleX * p);
      t.node->setScaleY(t.scaleY + t.betweenScaleY * p);
      t.node->setColor(kite::Color3B(static_cast<GLubyte>(static_cast<int>(t.r + t.betweenR * p)),
                                     static_cast<GLubyte>(static_cast<int>(t.g + t.betweenG * p)),
                                     static_cast<GLubyte>(static_cast<int>(t.b + t.betweenB * p))));
      t.node->setOpacity(static_cast<GLubyte>(static_cast<int>(t.alpha + t.betweenAlpha * p)));
    }
  }
};

// Seconds for one round of steps.
template <typename Step>
double secondsFor(Step step) {
  return kite_bench::secondsForSteps(kStepsPerRound, step);
}

void BM_TimelineFramesApply(benchmark::State& state) {
  kite::Director::getInstance();  // nodes take their services from it
  Scene scene;
  int step = 0;
  scene.applyFrames(percentAt(step++));

  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  for (auto _ : state) scene.applyFrames(percentAt(step++));
  const double iterations = static_cast<double>(state.iterations());
  const double applies = iterations * kNodes * kFramesPerNode;
  state.counters["allocs/apply"] = static_cast<double>(kite_bench::allocationCount() - allocationsBefore) / applies;
  state.counters["time/apply"] = benchmark::Counter(static_cast<double>(kNodes * kFramesPerNode),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);

  // The ratio from rounds that alternate the two, the quickest round of
  // each, so a busy machine slows both alike.
  double framesBest = 1e30;
  double handBest = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    framesBest = std::min(framesBest, secondsFor([&scene, &step] { scene.applyFrames(percentAt(step++)); }));
    handBest = std::min(handBest, secondsFor([&scene, &step] { scene.applyByHand(percentAt(step++)); }));
  }
  state.counters["x hand loop"] = framesBest / handBest;
}

BENCHMARK(BM_TimelineFramesApply)->Unit(benchmark::kMicrosecond);

}  // namespace timeline_frame_bench
