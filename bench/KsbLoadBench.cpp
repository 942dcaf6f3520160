// Loading a screen of 1,000 nodes from a .ksb buffer in memory (verify,
// build every node through its reader, attach), against the same tree built
// by hand with the same setters in the same run. A root holds 9 panels of
// 110 nodes; every node has a name, position, size, colour, tag, action tag
// and extension component, most are scaled, anchored and faded, and every
// tenth has a layout component.
// Reported: time per node, the ratio to the hand-built tree (target 1.5 at
// most, printed beside it), and allocations per node of both (the node, its extension
// component and tag record, its layout component, its strings).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildTiming.h"
#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/SceneLoader.h"
#include "ui/LayoutComponent.h"

namespace ksb_load_bench {

constexpr int kPanels = 9;
constexpr int kPerPanel = 110;
constexpr int kNodes = 1 + kPanels + kPanels * kPerPanel;

ksbwriter::CommonOptions optionsFor(int index) {
  ksbwriter::CommonOptions options;
  options.name = index % 3 == 0 ? "button_" + std::to_string(index) : "n" + std::to_string(index);
  options.actionTag = 1000 + index;
  options.tag = index;
  options.position = flatbuffers::Position(float(index % 37), float(index / 37));
  options.size = flatbuffers::SizeData(40, 20);
  options.color = flatbuffers::Color(255, uint8_t(index), 128, 64);
  if (index % 4 != 0) options.scale = flatbuffers::Scale(1.5f, 1.5f);
  if (index % 2 == 0) options.anchorPoint = flatbuffers::AnchorPoint(0.5f, 0.5f);
  if (index % 5 == 0) options.alpha = 200;
  if (index % 7 == 0) options.rotationSkew = flatbuffers::RotationSkew(10, 10);
  if (index % 10 == 0) {
    ksbwriter::LayoutOptions layout;
    layout.horizontalEdge = "LeftEdge";
    layout.leftMargin = 8;
    options.layout = layout;
  }
  return options;
}

ksbwriter::TreeNode screen() {
  int index = 0;
  ksbwriter::TreeNode root;
  root.options = optionsFor(index++);
  for (int p = 0; p < kPanels; ++p) {
    ksbwriter::TreeNode panel;
    panel.options = optionsFor(index++);
    for (int c = 0; c < kPerPanel; ++c) {
      ksbwriter::TreeNode child;
      child.options = optionsFor(index++);
      panel.children.push_back(child);
    }
    root.children.push_back(panel);
  }
  return root;
}

// The node reader's setters, by hand, from the same values.
kite::Node* handBuilt(const ksbwriter::TreeNode& description) {
  const ksbwriter::CommonOptions& o = description.options;
  kite::Node* node = kite::Node::create();
  node->setName(*o.name);
  node->setPosition(kite::Vec2(o.position->x(), o.position->y()));
  if (o.scale->x() != 1.0f) node->setScaleX(o.scale->x());
  if (o.scale->y() != 1.0f) node->setScaleY(o.scale->y());
  if (o.rotationSkew->x() != 0.0f) node->setRotationSkewX(o.rotationSkew->x());
  if (o.rotationSkew->y() != 0.0f) node->setRotationSkewY(o.rotationSkew->y());
  if (o.anchorPoint->x() != 0.5f || o.anchorPoint->y() != 0.5f) {
    node->setAnchorPoint(kite::Vec2(o.anchorPoint->x(), o.anchorPoint->y()));
  }
  node->setContentSize(kite::Size(o.size->width(), o.size->height()));
  if (o.alpha != 255) node->setOpacity(o.alpha);
  node->setColor(kite::Color3B(o.color->r(), o.color->g(), o.color->b()));
  node->setTag(o.tag);
  editor::ComExtensionData* extension = editor::ComExtensionData::create();
  extension->setCustomProperty(*o.customProperty);
  extension->setActionTag(o.actionTag);
  node->addComponent(extension);
  node->setCascadeColorEnabled(true);
  node->setCascadeOpacityEnabled(true);
  if (o.layout) {
    kite::ui::LayoutComponent* layout = kite::ui::LayoutComponent::bindLayoutComponent(node);
    layout->setHorizontalEdge(kite::ui::LayoutComponent::HorizontalEdge::LEFT);
    layout->setLeftMargin(o.layout->leftMargin);
  }
  for (const ksbwriter::TreeNode& child : description.children) node->addChild(handBuilt(child));
  return node;
}

void BM_KsbLoadScreen(benchmark::State& state) {
  kite::Director::getInstance();
  const ksbwriter::TreeNode description = screen();
  ksbwriter::Document document;
  document.root = description;
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  kite_bench::timeLoadAgainstHand(state, bytes, kPanels, kNodes, "node", 1.5,
                                  [&] { return handBuilt(description); });
  state.counters["file bytes"] = double(bytes.size());
}
BENCHMARK(BM_KsbLoadScreen)->Unit(benchmark::kMillisecond);

}  // namespace ksb_load_bench
