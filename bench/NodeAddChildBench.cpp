// Adding 65,536 children, one at a time, to a node that cascades colour and
// opacity (every node a layout file builds does), one tree per iteration.
// The children are made and released outside the measured time. Reported:
// the time per added child and the ratio to a hand-written loop timed in the
// same round: each child pushed onto a plain vector and given its displayed
// colour and opacity from the parent's by hand. Before each addition passed
// the parent's values to every child again, the ratio grew with the number
// of children (over a minute for this tree).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "base/Node.h"

namespace node_add_child_bench {

constexpr int kChildren = 65536;

struct HandChild {
  kite::Color3B realColor;
  kite::Color3B displayedColor;
  GLubyte realOpacity;
  GLubyte displayedOpacity;
};

GLubyte scaled(GLubyte own, GLubyte parent) { return static_cast<GLubyte>(own * parent / 255.0); }

void BM_NodeAddChildrenToCascadingNode(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const kite::Color3B parentColor(200, 150, 100);
  const GLubyte parentOpacity = 180;
  std::chrono::duration<double> addTime{0.0};
  std::chrono::duration<double> handTime{0.0};
  for (auto _ : state) {
    state.PauseTiming();
    auto* parent = new kite::Node();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(parentColor);
    parent->setOpacity(parentOpacity);
    std::vector<kite::Node*> children(kChildren);
    for (kite::Node*& child : children) {
      child = new kite::Node();
      child->setOpacity(200);
    }
    state.ResumeTiming();

    const auto start = Clock::now();
    for (kite::Node* child : children) parent->addChild(child);
    const auto handStart = Clock::now();
    std::vector<HandChild> hand;
    for (int i = 0; i < kChildren; ++i) {
      HandChild child{kite::Color3B::WHITE, kite::Color3B::WHITE, 200, 200};
      child.displayedColor = kite::Color3B(scaled(child.realColor.r, parentColor.r),
                                           scaled(child.realColor.g, parentColor.g),
                                           scaled(child.realColor.b, parentColor.b));
      child.displayedOpacity = scaled(child.realOpacity, parentOpacity);
      hand.push_back(child);
    }
    benchmark::DoNotOptimize(hand.data());
    addTime += handStart - start;
    handTime += Clock::now() - handStart;

    state.PauseTiming();
    if (children.back()->getDisplayedOpacity() != hand.back().displayedOpacity) state.SkipWithError("wrong opacity");
    for (kite::Node* child : children) child->release();
    parent->release();
    state.ResumeTiming();
  }
  state.counters["ns/child"] = addTime.count() * 1e9 / double(state.iterations()) / kChildren;
  state.counters["x hand-written"] = addTime.count() / handTime.count();
}

BENCHMARK(BM_NodeAddChildrenToCascadingNode)->Unit(benchmark::kMillisecond);

}  // namespace node_add_child_bench
