// Starting a timeline on a tree whose nodes share one action tag: a root
// over N nodes, all of tag 1, and ten timelines of that tag with 100 key
// frames for every 1,024 nodes, so that nodes and frames grow together
// (N = 16,384, 65,536, 262,144; each tree larger than the processor's
// caches, so that the time per item compares). Starting binds each timeline, and every key
// frame of it, to the tag's last node in the walk. Before, every timeline
// of a tag was handed to every node of the tag and each hand-over walked
// all its frames: nodes times frames (a 65,535-node file with 300,000
// frames took 100 s).
// Reported: time per bound item (node walked or frame bound), flat when
// the start grows linearly, and the ratio to a hand-written loop timed in
// the same round: the same nodes walked from a plain list, each one's
// extension component looked up, then every frame given the last node.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "base/Node.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"

namespace timeline_start_bench {

constexpr int kTimelines = 10;

void BM_TimelineStartOnNodesSharingATag(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int nodes = static_cast<int>(state.range(0));
  const int framesPerTimeline = nodes / 1024 * 100;
  auto* root = new kite::Node();
  std::vector<kite::Node*> tagged;
  for (int i = 0; i < nodes; ++i) {
    auto* node = new kite::Node();
    auto* extension = editor::ComExtensionData::create();
    extension->setActionTag(1);
    node->addComponent(extension);
    root->addChild(node);
    tagged.push_back(node);
    node->release();
  }
  editor::timeline::ActionTimeline* action = editor::timeline::ActionTimeline::create();
  action->retain();
  std::vector<editor::timeline::Frame*> frames;
  for (int t = 0; t < kTimelines; ++t) {
    editor::timeline::Timeline* timeline = editor::timeline::Timeline::create();
    timeline->setActionTag(1);
    for (int f = 0; f < framesPerTimeline; ++f) {
      editor::timeline::Frame* frame = editor::timeline::VisibleFrame::create();
      frame->setFrameIndex(f);
      timeline->addFrame(frame);
      frames.push_back(frame);
    }
    action->addTimeline(timeline);
  }

  std::chrono::duration<double> startTime{0.0};
  std::chrono::duration<double> handTime{0.0};
  for (auto _ : state) {
    const auto start = Clock::now();
    action->startWithTarget(root);
    const auto handStart = Clock::now();
    kite::Node* last = nullptr;
    for (kite::Node* node : tagged) {
      auto* extension = dynamic_cast<editor::ComExtensionData*>(
          node->getComponent(editor::ComExtensionData::kComponentName));
      if (extension != nullptr && extension->getActionTag() == 1) last = node;
    }
    for (editor::timeline::Frame* frame : frames) frame->setNode(last);
    benchmark::DoNotOptimize(last);
    startTime += handStart - start;
    handTime += Clock::now() - handStart;
    if (action->getTimelines().at(0)->getNode() != tagged.back()) state.SkipWithError("bound to the wrong node");
  }
  const double items = double(nodes) + double(frames.size());
  state.counters["ns/item"] = startTime.count() * 1e9 / double(state.iterations()) / items;
  state.counters["x hand-written"] = startTime.count() / handTime.count();
  action->release();
  root->release();
}

BENCHMARK(BM_TimelineStartOnNodesSharingATag)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

}  // namespace timeline_start_bench
