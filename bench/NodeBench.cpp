// Visiting a tree of 10,000 nodes (a root, 99 groups of 100 leaves), one
// visit per iteration:
//   Static       nothing changes between frames
//   SamePosition every node is given the position it already has
//   AllMoving    every node moves every frame
// Reported per visit: allocations (expected 0) and node-to-parent matrices
// rebuilt (expected 0 for the first two); the time per visited node, which
// leaves out the setter calls, and the setters' own time per node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "base/Director.h"
#include "base/Node.h"

namespace node_bench {

constexpr int kGroups = 99;
constexpr int kLeavesPerGroup = 100;
constexpr int kNodes = 1 + kGroups + kGroups * kLeavesPerGroup;

// Counts rebuilt node-to-parent matrices across all nodes.
std::uint64_t rebuiltMatrices = 0;

class BenchNode : public kite::Node {
 public:
  const kite::Mat4& getNodeToParentTransform() const override {
    if (_transformDirty) ++rebuiltMatrices;
    return Node::getNodeToParentTransform();
  }
  using Node::getNodeToParentTransform;
};

enum class Motion { Static, SamePosition, AllMoving };

class Tree {
 public:
  Tree() {
    _root = new BenchNode();
    _nodes.push_back(_root);
    for (int g = 0; g < kGroups; ++g) {
      auto* group = new BenchNode();
      group->setPosition(float(g), 0.0f);
      _root->addChild(group, g % 3 - 1);
      group->release();
      _nodes.push_back(group);
      for (int l = 0; l < kLeavesPerGroup; ++l) {
        auto* leaf = new BenchNode();
        leaf->setPosition(float(l), float(g));
        leaf->setContentSize(kite::Size(4.0f, 4.0f));
        leaf->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
        leaf->setRotation(float(l));
        group->addChild(leaf, l % 5 - 2);
        leaf->release();
        _nodes.push_back(leaf);
      }
    }
  }
  ~Tree() { _root->release(); }

  void move(Motion motion, int frameNumber) {
    if (motion == Motion::Static) return;
    const float shift = motion == Motion::AllMoving ? float(frameNumber & 1) : 0.0f;
    for (size_t i = 0; i < _nodes.size(); ++i) {
      _nodes[i]->setPosition(float(i % kLeavesPerGroup) + shift, float(i / kLeavesPerGroup));
    }
  }

  void visit() { _root->visit(_renderer, kite::Mat4::IDENTITY, 0); }

 private:
  BenchNode* _root;
  std::vector<kite::Node*> _nodes;  // not retained: the tree holds them
  kite::Renderer* _renderer = kite::Director::getInstance()->getRenderer();
};

void runVisits(benchmark::State& state, Motion motion) {
  Tree tree;
  int frameNumber = 0;
  // Two warm-up frames: the first builds every matrix, and SamePosition's
  // first assignment is a real change.
  for (int i = 0; i < 2; ++i) {
    tree.move(motion, frameNumber++);
    tree.visit();
  }

  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  const std::uint64_t matricesBefore = rebuiltMatrices;
  std::chrono::duration<double> setterTime{0.0};
  for (auto _ : state) {
    if (motion != Motion::Static) {
      state.PauseTiming();
      auto start = std::chrono::steady_clock::now();
      tree.move(motion, frameNumber++);
      setterTime += std::chrono::steady_clock::now() - start;
      state.ResumeTiming();
    }
    tree.visit();
  }
  const double visits = double(state.iterations());

  state.counters["allocs/visit"] = double(kite_bench::allocationCount() - allocationsBefore) / visits;
  state.counters["matrices/visit"] = double(rebuiltMatrices - matricesBefore) / visits;
  state.counters["time/node"] = benchmark::Counter(
      double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["setter ns/node"] = setterTime.count() * 1e9 / visits / kNodes;
}

void BM_NodeVisitStatic(benchmark::State& state) { runVisits(state, Motion::Static); }
void BM_NodeVisitSamePosition(benchmark::State& state) { runVisits(state, Motion::SamePosition); }
void BM_NodeVisitAllMoving(benchmark::State& state) { runVisits(state, Motion::AllMoving); }

BENCHMARK(BM_NodeVisitStatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeVisitSamePosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeVisitAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace node_bench
