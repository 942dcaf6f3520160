// Visiting a tree of 10,000 nodes (a root, 99 groups of 100 leaves), one
// visit per iteration:
//   Static       nothing changes between frames
//   SamePosition every node is given the position it already has
//   AllMoving    every node moves every frame
// Reported per visit: allocations (expected 0) and node-to-parent matrices
// rebuilt (expected 0 for the first two); the time per visited node, which
// leaves out the setter calls, and the setters' own time per node; and the
// visit's ratio to a hand-written one timed alternately in the same run: the
// same tree as plain records in drawing order, each local matrix rebuilt
// from position, rotation and anchor when it changed, and each world matrix
// rebuilt when it or its parent's changed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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

// The tree as plain records, parents before children.
class HandTree {
 public:
  HandTree() {
    add(-1, kite::Vec2::ZERO, 0.0f, kite::Vec2::ZERO);
    for (int g = 0; g < kGroups; ++g) {
      const int group = add(0, kite::Vec2(float(g), 0.0f), 0.0f, kite::Vec2::ZERO);
      for (int l = 0; l < kLeavesPerGroup; ++l) add(group, kite::Vec2(float(l), float(g)), float(l), {2.0f, 2.0f});
    }
  }
  void move(Motion motion, int frameNumber) {
    if (motion == Motion::Static) return;
    const float shift = motion == Motion::AllMoving ? float(frameNumber & 1) : 0.0f;
    for (size_t i = 0; i < _records.size(); ++i) {
      const kite::Vec2 position(float(i % kLeavesPerGroup) + shift, float(i / kLeavesPerGroup));
      if (position != _records[i].position) {
        _records[i].position = position;
        _records[i].localDirty = true;
      }
    }
  }
  void visit() {
    for (Record& r : _records) {
      const bool parentMoved = r.parent >= 0 && _records[size_t(r.parent)].worldDirty;
      if (r.localDirty) rebuildLocal(r);
      r.worldDirty = r.localDirty || parentMoved;
      if (r.worldDirty) r.world = r.parent >= 0 ? _records[size_t(r.parent)].world * r.local : r.local;
      r.localDirty = false;
    }
    benchmark::DoNotOptimize(_records.data());
  }

 private:
  struct Record {
    int parent = -1;
    kite::Vec2 position;
    float rotation = 0.0f;
    kite::Vec2 anchorInPoints;
    kite::Mat4 local, world;
    bool localDirty = true;
    bool worldDirty = true;
  };
  int add(int parent, kite::Vec2 position, float rotation, kite::Vec2 anchor) {
    Record record;
    record.parent = parent;
    record.position = position;
    record.rotation = rotation;
    record.anchorInPoints = anchor;
    _records.push_back(record);
    return int(_records.size()) - 1;
  }
  static void rebuildLocal(Record& r) {
    const float radians = -r.rotation * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    r.local = kite::Mat4::IDENTITY;
    r.local.m[0] = c;
    r.local.m[1] = s;
    r.local.m[4] = -s;
    r.local.m[5] = c;
    r.local.m[12] = r.position.x - c * r.anchorInPoints.x + s * r.anchorInPoints.y;
    r.local.m[13] = r.position.y - s * r.anchorInPoints.x - c * r.anchorInPoints.y;
  }
  std::vector<Record> _records;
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

  HandTree hand;
  for (int i = 0; i < 2; ++i) {
    hand.move(motion, i);
    hand.visit();
  }

  const std::uint64_t matricesBefore = rebuiltMatrices;
  std::uint64_t allocations = 0;
  std::chrono::duration<double> setterTime{0.0};
  std::chrono::duration<double> visitTime{0.0};
  std::chrono::duration<double> handTime{0.0};
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    tree.move(motion, frameNumber);
    const auto visitStart = Clock::now();
    const std::uint64_t before = kite_bench::allocationCount();
    tree.visit();
    allocations += kite_bench::allocationCount() - before;
    const auto handStart = Clock::now();
    hand.move(motion, frameNumber++);
    hand.visit();
    setterTime += visitStart - start;
    visitTime += handStart - visitStart;
    handTime += Clock::now() - handStart;
  }
  const double visits = double(state.iterations());

  state.counters["allocs/visit"] = double(allocations) / visits;
  state.counters["matrices/visit"] = double(rebuiltMatrices - matricesBefore) / visits;
  state.counters["ns/node"] = visitTime.count() * 1e9 / visits / kNodes;
  state.counters["setter ns/node"] = setterTime.count() * 1e9 / visits / kNodes;
  state.counters["x hand-written"] = (setterTime + visitTime).count() / handTime.count();
}

void BM_NodeVisitStatic(benchmark::State& state) { runVisits(state, Motion::Static); }
void BM_NodeVisitSamePosition(benchmark::State& state) { runVisits(state, Motion::SamePosition); }
void BM_NodeVisitAllMoving(benchmark::State& state) { runVisits(state, Motion::AllMoving); }

BENCHMARK(BM_NodeVisitStatic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeVisitSamePosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeVisitAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace node_bench
