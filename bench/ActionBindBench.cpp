// Binding the older UI actions to their widgets: a root over W widgets
// (W/64 panels of 63 widgets, each its own action tag) and one action of
// 6.25 W nodes, one frame each, whose tags run over the widgets and a
// sixteenth more that no widget has (W = 2,048, 8,192, 32,768; 16,000
// widgets and 100,000 nodes lie between the last two). The action list is
// read from its parsed JSON through the action manager, as a layout load
// does. Before, every node walked the whole tree for its tag (16,000
// widgets and 100,000 nodes took 94 s); the tree is now indexed once per
// list.
// Reported: time per node, flat when binding grows linearly, and the ratio
// to a hand-written loop timed in the same round: the same widgets put in
// a map by tag from a plain list, and each node's tag read from the same
// document and looked up in it.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/ActionManagerEx.h"
#include "editor-support/ActionObject.h"
#include "editor-support/DictionaryHelper.h"
#include "ui/Widget.h"

namespace action_bind_bench {

constexpr int kPanelWidgets = 63;
constexpr char kFile[] = "bench-actions.json";

std::string actionList(int nodes, int tags) {
  std::string json = R"({"actionlist": [{"name": "a", "loop": false, "unittime": 0.1, "actionnodelist": [)";
  for (int i = 0; i < nodes; ++i) {
    json += (i == 0 ? "" : ",") + std::string(R"({"ActionTag": )") + std::to_string(1 + i % tags) +
            R"(, "actionframelist": [{"frameid": 0, "rotation": 1}]})";
  }
  return json + "]}]}";
}

void BM_ActionNodesBindToWidgets(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  kite::Director::getInstance();
  const int widgets = static_cast<int>(state.range(0));
  const int nodes = widgets / 4 * 25;
  kite::ui::Widget* root = kite::ui::Widget::create();
  root->retain();
  std::vector<kite::ui::Widget*> all;
  for (int made = 0; made < widgets;) {
    kite::ui::Widget* panel = kite::ui::Widget::create();
    root->addChild(panel);
    all.push_back(panel);
    panel->setActionTag(++made);
    for (int i = 0; i < kPanelWidgets && made < widgets; ++i) {
      kite::ui::Widget* widget = kite::ui::Widget::create();
      widget->setActionTag(++made);
      panel->addChild(widget);
      all.push_back(widget);
    }
  }
  rapidjson::Document document;
  document.Parse(actionList(nodes, widgets + widgets / 16).c_str());
  const rapidjson::Value& entries = document["actionlist"][0]["actionnodelist"];
  editor::DictionaryHelper* json = editor::DictionaryHelper::getInstance();
  editor::ActionManagerEx* manager = editor::ActionManagerEx::getInstance();

  // One untimed round first: the first nodes of a size take fresh pages
  // from the system, which every later round reuses.
  manager->initWithDictionary(kFile, document, root);
  manager->removeActionList(kFile);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  std::chrono::duration<double> bindTime{0.0};
  std::chrono::duration<double> handTime{0.0};
  for (auto _ : state) {
    const auto start = Clock::now();
    manager->initWithDictionary(kFile, document, root);
    const auto handStart = Clock::now();
    std::unordered_map<int, kite::ui::Widget*> byTag;
    for (kite::ui::Widget* widget : all) byTag.emplace(widget->getActionTag(), widget);
    int bound = 0;
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
      bound += byTag.count(json->getIntValueJson(entries[i], "ActionTag"));
    }
    benchmark::DoNotOptimize(bound);
    bindTime += handStart - start;
    handTime += Clock::now() - handStart;
    const auto* list = manager->getActionList(kFile);
    if (list == nullptr || list->at(0)->getActionNodes().size() != nodes ||
        list->at(0)->getActionNodes().at(widgets - 1)->getTargetNode() != all.back()) {
      state.SkipWithError("bound to the wrong widget");
    }
    state.PauseTiming();
    manager->removeActionList(kFile);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    state.ResumeTiming();
  }
  state.counters["ns/node"] = bindTime.count() * 1e9 / double(state.iterations()) / nodes;
  state.counters["x hand-written"] = bindTime.count() / handTime.count();
  root->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_ActionNodesBindToWidgets)->Arg(2048)->Arg(8192)->Arg(32768)->Unit(benchmark::kMillisecond);

}  // namespace action_bind_bench
