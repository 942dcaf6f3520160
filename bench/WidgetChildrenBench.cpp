// Arranging and listing many child widgets, at three sizes, so that the
// growth shows: the time per child should stay flat from size to size.
//   RelativeLayoutChain  the first layout pass of a relative panel whose
//                        children each sit to the right of the next one,
//                        found by name, listed from the first to the last
//                        (so a walk places one widget at a time). The
//                        reference places the same widgets by hand, last
//                        to first, with the same arithmetic.
//   ListViewPush         pushing items into a list view. The reference
//                        adds the same widgets as children of a plain
//                        vertical panel (which gives each its linear
//                        parameter, as the list does).
// Both parts are timed in the same round; reported: time per child and the
// ratio to the reference ("x by hand"). Before the panel indexed its
// children by name, the chain cost n cubed (2,000 children took 17 s);
// before the list kept its items' places, each push searched the list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "ui/Layout.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"

namespace widget_children_bench {

using Clock = std::chrono::steady_clock;
using kite::ui::Layout;
using kite::ui::RelativeLayoutParameter;
using kite::ui::Widget;

constexpr float kWidth = 4.0f;
constexpr float kGap = 1.0f;

Widget* smallWidget() {
  Widget* widget = Widget::create();
  widget->ignoreContentAdaptWithSize(false);
  widget->setContentSize(kite::Size(kWidth, 2.0f));
  widget->setAnchorPoint(kite::Vec2::ZERO);
  return widget;
}

// Child i sits right of child i + 1; the last one at the panel's bottom left.
Layout* chainPanel(int children) {
  Layout* panel = Layout::create();
  panel->setContentSize(kite::Size(480, 320));
  panel->setLayoutType(Layout::Type::RELATIVE);
  for (int i = 0; i < children; ++i) {
    Widget* widget = smallWidget();
    auto* parameter = RelativeLayoutParameter::create();
    parameter->setRelativeName("w" + std::to_string(i));
    const bool last = i + 1 == children;
    parameter->setRelativeToWidgetName(last ? std::string() : "w" + std::to_string(i + 1));
    parameter->setAlign(last ? RelativeLayoutParameter::RelativeAlign::IN_PARENT_BOTTOM_LEFT
                             : RelativeLayoutParameter::RelativeAlign::RIGHT_OF_ALIGN_CENTER);
    parameter->setMargin(kite::ui::Margin(kGap, 0, 0, 0));
    widget->setLayoutParameter(parameter);
    panel->addChild(widget);
  }
  return panel;
}

void BM_RelativeLayoutChain(benchmark::State& state) {
  const int children = static_cast<int>(state.range(0));
  double layoutSeconds = 0.0;
  double handSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    Layout* panel = chainPanel(children);
    panel->retain();
    std::vector<Widget*> widgets;
    for (kite::Node* child : panel->getChildren()) widgets.push_back(static_cast<Widget*>(child));
    state.ResumeTiming();

    const auto start = Clock::now();
    panel->forceDoLayout();
    const auto handStart = Clock::now();
    float x = kGap;
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget) {
      (*widget)->setPosition(kite::Vec2(x, 0.0f));
      x = (*widget)->getRightBoundary() + kGap;
    }
    const auto end = Clock::now();
    layoutSeconds += std::chrono::duration<double>(handStart - start).count();
    handSeconds += std::chrono::duration<double>(end - handStart).count();

    state.PauseTiming();
    if (widgets.front()->getPositionX() != kGap + (kWidth + kGap) * float(children - 1)) {
      state.SkipWithError("the chain is placed wrong");
    }
    panel->release();
    state.ResumeTiming();
  }
  state.counters["ns/child"] = layoutSeconds * 1e9 / double(state.iterations()) / children;
  state.counters["x by hand"] = layoutSeconds / handSeconds;
}
BENCHMARK(BM_RelativeLayoutChain)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ListViewPush(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  double listSeconds = 0.0;
  double handSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    kite::ui::ListView* list = kite::ui::ListView::create();
    list->retain();
    Layout* plain = Layout::create();
    plain->setLayoutType(Layout::Type::VERTICAL);
    plain->retain();
    std::vector<Widget*> listed;
    std::vector<Widget*> added;
    for (int i = 0; i < items; ++i) {
      listed.push_back(smallWidget());
      added.push_back(smallWidget());
    }
    state.ResumeTiming();

    const auto start = Clock::now();
    for (Widget* item : listed) list->pushBackCustomItem(item);
    const auto handStart = Clock::now();
    for (Widget* item : added) plain->addChild(item);
    const auto end = Clock::now();
    listSeconds += std::chrono::duration<double>(handStart - start).count();
    handSeconds += std::chrono::duration<double>(end - handStart).count();

    state.PauseTiming();
    if (list->getIndex(listed.back()) != items - 1) state.SkipWithError("the last item is out of place");
    list->release();
    plain->release();
    state.ResumeTiming();
  }
  state.counters["ns/item"] = listSeconds * 1e9 / double(state.iterations()) / items;
  state.counters["x by hand"] = listSeconds / handSeconds;
}
BENCHMARK(BM_ListViewPush)->Arg(16384)->Arg(32768)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace widget_children_bench
