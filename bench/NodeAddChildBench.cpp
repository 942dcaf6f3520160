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

#include "2d/ProtectedNode.h"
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

// 100,000 protected children added to a widget-like holder that cascades,
// beside as many plain children added to another in the same round. Before
// each protected addition gave the holder's values to every child it held
// again: 100,000 took 140-170 s.
void BM_ProtectedNodeAddProtectedChildren(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kProtected = 100000;
  std::chrono::duration<double> protectedTime{0.0};
  std::chrono::duration<double> plainTime{0.0};
  for (auto _ : state) {
    state.PauseTiming();
    kite::ProtectedNode* holders[2] = {kite::ProtectedNode::create(), kite::ProtectedNode::create()};
    for (kite::ProtectedNode* holder : holders) {
      holder->retain();
      holder->setCascadeColorEnabled(true);
      holder->setCascadeOpacityEnabled(true);
      holder->setOpacity(180);
    }
    std::vector<kite::Node*> children(2 * kProtected);
    for (kite::Node*& child : children) child = new kite::Node();
    state.ResumeTiming();

    const auto start = Clock::now();
    for (int i = 0; i < kProtected; ++i) holders[0]->addProtectedChild(children[i]);
    const auto plainStart = Clock::now();
    for (int i = kProtected; i < 2 * kProtected; ++i) holders[1]->addChild(children[i]);
    protectedTime += plainStart - start;
    plainTime += Clock::now() - plainStart;

    state.PauseTiming();
    if (children.front()->getDisplayedOpacity() != 180) state.SkipWithError("wrong opacity");
    for (kite::Node* child : children) child->release();
    for (kite::ProtectedNode* holder : holders) holder->release();
    state.ResumeTiming();
  }
  state.counters["s protected"] = protectedTime.count() / double(state.iterations());
  state.counters["x addChild"] = protectedTime.count() / plainTime.count();
}

BENCHMARK(BM_ProtectedNodeAddProtectedChildren)->Unit(benchmark::kMillisecond);

}  // namespace node_add_child_bench
