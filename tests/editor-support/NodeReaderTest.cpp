/*
 * Checks the node reader in both directions: an XML element is turned into a flatbuffers
 * WidgetOptions table, and a written options table is applied to a node. ConvertedElement parses
 * the XML, runs createOptionsWithFlatBuffers into its own builder, finishes the buffer and exposes
 * the root table through operator->. The applied helper edits one set of ksbwriter options per
 * table row, writes them, applies them to a node that already has its own state, and returns that
 * node's state as text, so each row compares one whole string. Every test holds a
 * kite_test::DirectorEnder for its whole body.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <string>

#include "KsbTestSupport.h"
#include "base/ObjectFactory.h"
#include "editor-support/NodeReader.h"
#include "editor-support/SingleNodeReader.h"
#include "support/DirectorEnder.h"

namespace node_reader_test {

using ksb_test::nodeState;

// The options table the node reader writes for an XML element.
class ConvertedElement {
 public:
  // The XML text is streamed into the failure message so a broken case names its input. Finish
  // must follow the conversion, because it records the root offset that GetRoot later reads.
  explicit ConvertedElement(const std::string& xml) {
    EXPECT_EQ(_xml.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    const auto offset = editor::NodeReader::getInstance()->createOptionsWithFlatBuffers(_xml.RootElement(), &_builder);
    _builder.Finish(offset);
  }
  // Reads the root from the builder's buffer on each call, so the returned table is only usable
  // while this object lives.
  const flatbuffers::WidgetOptions* operator->() const {
    return flatbuffers::GetRoot<flatbuffers::WidgetOptions>(_builder.GetBufferPointer());
  }

 private:
  tinyxml2::XMLDocument _xml;
  // Owns the bytes that operator-> points into.
  flatbuffers::FlatBufferBuilder _builder;
};

// The element carries attributes that are read, one unknown attribute, a repeated Position, an
// unknown child, and values that are out of range or not numbers.
TEST(NodeReaderTest, ElementAttributesAndChildrenBecomeOptionsFields) {
  kite_test::DirectorEnder directorEnder;
  const ConvertedElement options(
      R"(<AbstractNodeData Name="hero" ActionTag="-12" Tag="5" ZOrder="3" Alpha="300" RotationSkewX="10.5"
           RotationSkewY="-5" Rotation="45" Visible="False" FlipX="True" FlipY="true" TouchEnable="True"
           UserData="user" FrameEvent="boom" CallBackType="Click" CallBackName="onTap" Unknown="1"
           PositionPercentXEnabled="True" PercentHeightEnabled="True" StretchWidthEnable="True"
           HorizontalEdge="LeftEdge" VerticalEdge="whatever" LeftMargin="1.5" RightMargin="2" TopMargin="3"
           BottomMargin="abc">
         <Position X="10" Y="20" />
         <Scale ScaleX="2" ScaleY="0.5" />
         <AnchorPoint ScaleX="0.25" />
         <CColor A="0" R="10" G="20" B="258" />
         <Size X="100" Y="50" />
         <PrePosition X="0.1" Y="0.2" />
         <PreSize X="0.3" Y="0.4" />
         <Position X="11" />
         <Other X="99" />
       </AbstractNodeData>)");
  EXPECT_STREQ(options->name()->c_str(), "hero");
  EXPECT_EQ(options->actionTag(), -12);
  EXPECT_EQ(options->tag(), 5);
  EXPECT_EQ(options->zOrder(), 3);
  // Alpha is kept in eight bits, so 300 comes out as 44.
  EXPECT_EQ(options->alpha(), 300 & 0xFF);
  EXPECT_EQ(options->rotationSkew()->x(), 10.5f);
  EXPECT_EQ(options->rotationSkew()->y(), -5.0f);
  // "Visible" is not the visibility; only "VisibleForFrame" is.
  EXPECT_TRUE(options->visible());
  EXPECT_TRUE(options->flipX());
  EXPECT_FALSE(options->flipY());  // only the exact text "True"
  EXPECT_TRUE(options->touchEnabled());
  EXPECT_FALSE(options->ignoreSize());
  EXPECT_STREQ(options->customProperty()->c_str(), "user");
  EXPECT_STREQ(options->frameEvent()->c_str(), "boom");
  // The node writer never writes the callback fields.
  EXPECT_EQ(options->callBackType(), nullptr);
  EXPECT_EQ(options->callBackName(), nullptr);
  // A later element of a name overrides only what it carries.
  EXPECT_EQ(options->position()->x(), 11.0f);
  EXPECT_EQ(options->position()->y(), 20.0f);
  EXPECT_EQ(options->scale()->x(), 2.0f);
  EXPECT_EQ(options->scale()->y(), 0.5f);
  // AnchorPoint carries only ScaleX, so y stays 0.
  EXPECT_EQ(options->anchorPoint()->x(), 0.25f);
  EXPECT_EQ(options->anchorPoint()->y(), 0.0f);
  // An explicit A="0" is kept rather than replaced by the 255 start value.
  EXPECT_EQ(options->color()->a(), 0);
  EXPECT_EQ(options->color()->r(), 10);
  // B="258" is kept in eight bits, giving 2.
  EXPECT_EQ(options->color()->b(), 258 & 0xFF);
  EXPECT_EQ(options->size()->width(), 100.0f);
  EXPECT_EQ(options->size()->height(), 50.0f);

  const flatbuffers::LayoutComponentTable* layout = options->layoutComponent();
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(layout->positionPercentXEnabled());
  // PositionPercentYEnabled is absent, so it reads false.
  EXPECT_FALSE(layout->positionPercentYEnabled());
  EXPECT_FALSE(layout->percentWidthEnabled());
  EXPECT_TRUE(layout->percentHeightEnabled());
  EXPECT_TRUE(layout->stretchWidthEnable());
  // PrePosition fills the percent position, and PreSize fills the percent width and height.
  EXPECT_EQ(layout->positionPercentX(), 0.1f);
  EXPECT_EQ(layout->positionPercentY(), 0.2f);
  EXPECT_EQ(layout->percentWidth(), 0.3f);
  EXPECT_EQ(layout->percentHeight(), 0.4f);
  EXPECT_STREQ(layout->horizontalEdge()->c_str(), "LeftEdge");
  // The edge text is copied as written and is not checked against known names.
  EXPECT_STREQ(layout->verticalEdge()->c_str(), "whatever");
  EXPECT_EQ(layout->leftMargin(), 1.5f);
  EXPECT_EQ(layout->rightMargin(), 2.0f);
  EXPECT_EQ(layout->topMargin(), 3.0f);
  EXPECT_EQ(layout->bottomMargin(), 0.0f);  // no digits
}

// An element with no attributes or children shows what the converter writes when nothing overrides
// it.
TEST(NodeReaderTest, BareElementWritesTheConvertersStartValues) {
  kite_test::DirectorEnder directorEnder;
  const ConvertedElement options("<AbstractNodeData />");
  EXPECT_STREQ(options->name()->c_str(), "");
  EXPECT_STREQ(options->frameEvent()->c_str(), "");
  EXPECT_STREQ(options->customProperty()->c_str(), "");
  EXPECT_TRUE(options->visible());
  EXPECT_EQ(options->alpha(), 255);
  EXPECT_EQ(options->scale()->x(), 1.0f);
  EXPECT_EQ(options->scale()->y(), 1.0f);
  // Without an "AnchorPoint" element the anchor is (0, 0), which a node then takes.
  EXPECT_EQ(options->anchorPoint()->x(), 0.0f);
  EXPECT_EQ(options->anchorPoint()->y(), 0.0f);
  // Each channel is at most 255, so a sum of 1020 means all four are 255.
  EXPECT_EQ(options->color()->a() + options->color()->r() + options->color()->g() + options->color()->b(), 4 * 255);
  EXPECT_EQ(options->position()->x() + options->size()->width(), 0.0f);
  // The layout table is written even when no layout attribute is present.
  ASSERT_NE(options->layoutComponent(), nullptr);
  EXPECT_STREQ(options->layoutComponent()->horizontalEdge()->c_str(), "");
  EXPECT_STREQ(options->layoutComponent()->verticalEdge()->c_str(), "");
}

// A node with state of its own, so that a skipped setter shows.
kite::Node* presetNode() {
  // Every value here differs from the converter's start values, so a setter that runs changes the
  // node's text and a skipped setter leaves the preset value.
  kite::Node* node = kite::Node::create();
  node->setName("preset");
  node->setPosition(kite::Vec2(5, 5));
  node->setScale(3.0f);
  node->setRotationSkewX(7.0f);
  node->setRotationSkewY(8.0f);
  node->setAnchorPoint(kite::Vec2(0.2f, 0.2f));
  node->setLocalZOrder(4);
  node->setContentSize(kite::Size(9, 9));
  node->setOpacity(100);
  node->setColor(kite::Color3B(1, 2, 3));
  node->setTag(6);
  return node;
}

// Builds a "Node" tree node named "applied", lets the row edit its options, writes them, and
// applies them to a fresh preset node.
std::string applied(const std::function<void(ksbwriter::CommonOptions&)>& edit) {
  ksbwriter::TreeNode node = ksb_test::node("Node", "applied");
  edit(node.options);
  const ksb_test::WrittenOptions options(node);
  kite::Node* target = presetNode();
  editor::NodeReader::getInstance()->setPropsWithFlatBuffers(target, options.table());
  return nodeState(target);
}

TEST(NodeReaderTest, OptionsBecomeNodeStateWithExactComparisons) {
  kite_test::DirectorEnder directorEnder;
  struct Row {
    const char* what;
    std::function<void(ksbwriter::CommonOptions&)> edit;
    const char* expected;
  };
  // The shared tail of the state text: extension tag 0, an empty custom property, and no layout.
  const char* const rest = "cascade 1 1 extension tag 0 ''; no layout";
  // The "converter start values" row shows that scale 1 and skew 0 leave (3, 3) and (7, 8), alpha
  // 255 leaves opacity 100, while position, anchor, size and colour are written.
  const Row rows[] = {
      {"converter start values", [](ksbwriter::CommonOptions&) {},
       "name 'applied' pos (0, 0) scale (3, 3) skew (7, 8) anchor (0, 0) z 4 visible 1 size (0, 0) opacity 100 "
       "colour (255, 255, 255) tag 0 "},
      {"scale exactly 1 keeps each axis, skew 0 likewise",
       [](ksbwriter::CommonOptions& o) {
         // x is exactly 1, so the node keeps its scale x of 3, while y becomes 2.
         o.scale = flatbuffers::Scale(1, 2);
         // Skew x of 0 keeps 7, and y becomes 9.
         o.rotationSkew = flatbuffers::RotationSkew(0, 9);
       },
       "name 'applied' pos (0, 0) scale (3, 2) skew (7, 9) anchor (0, 0) z 4 visible 1 size (0, 0) opacity 100 "
       "colour (255, 255, 255) tag 0 "},
      {"anchor (0.5, 0.5) keeps the node's anchor",
       [](ksbwriter::CommonOptions& o) { o.anchorPoint = flatbuffers::AnchorPoint(0.5f, 0.5f); },
       "name 'applied' pos (0, 0) scale (3, 3) skew (7, 8) anchor (0.2, 0.2) z 4 visible 1 size (0, 0) opacity 100 "
       "colour (255, 255, 255) tag 0 "},
      {"anchor differing in one coordinate is applied",
       [](ksbwriter::CommonOptions& o) { o.anchorPoint = flatbuffers::AnchorPoint(0.5f, 1.0f); },
       "name 'applied' pos (0, 0) scale (3, 3) skew (7, 8) anchor (0.5, 1) z 4 visible 1 size (0, 0) opacity 100 "
       "colour (255, 255, 255) tag 0 "},
      {"alpha 254, colour alpha 0, invisible, every value",
       [](ksbwriter::CommonOptions& o) {
         // 254 differs from 255, so the opacity setter runs. The colour's alpha of 0 does not
         // appear in the colour text.
         o.alpha = 254;
         o.color = flatbuffers::Color(0, 10, 20, 30);
         o.visible = false;
         o.position = flatbuffers::Position(-1, 2);
         o.size = flatbuffers::SizeData(30, 40);
         o.zOrder = -2;
         o.tag = 11;
         // The action tag and the custom property reach the extension component, so this row
         // spells out its whole tail.
         o.actionTag = 99;
         o.customProperty = "data";
       },
       "name 'applied' pos (-1, 2) scale (3, 3) skew (7, 8) anchor (0, 0) z -2 visible 0 size (30, 40) opacity 254 "
       "colour (10, 20, 30) tag 11 cascade 1 1 extension tag 99 'data'; no layout"},
      {"absent strings and structures skip their setters",
       [](ksbwriter::CommonOptions& o) {
         // With every structure absent, the node keeps (5, 5), (9, 9), anchor 0.2 and colour (1,
         // 2, 3). The name still prints as '' in place of "preset".
         o.name.reset();
         o.customProperty.reset();
         o.frameEvent.reset();
         o.rotationSkew.reset();
         o.position.reset();
         o.scale.reset();
         o.anchorPoint.reset();
         o.color.reset();
         o.size.reset();
       },
       "name '' pos (5, 5) scale (3, 3) skew (7, 8) anchor (0.2, 0.2) z 4 visible 1 size (9, 9) opacity 100 "
       "colour (1, 2, 3) tag 0 "},
  };
  for (const Row& row : rows) {
    const std::string expected = row.expected;
    // An expected text that ends in a space stops before the shared tail, so `rest` is appended to
    // it.
    EXPECT_EQ(applied(row.edit), expected.back() == ' ' ? expected + rest : expected) << row.what;
  }
}

// Two tables differ only in action tag and custom property.
TEST(NodeReaderTest, LoadingTwiceKeepsOneExtensionComponentWithTheSecondValues) {
  kite_test::DirectorEnder directorEnder;
  ksbwriter::TreeNode first = ksb_test::node("Node", "n");
  first.options.actionTag = 1;
  first.options.customProperty = "first";
  ksbwriter::TreeNode second = first;
  second.options.actionTag = 2;
  second.options.customProperty = "second";

  kite::Node* node = kite::Node::create();
  editor::NodeReader* reader = editor::NodeReader::getInstance();
  reader->setPropsWithFlatBuffers(node, ksb_test::WrittenOptions(first).table());
  // The extension component is looked up by its registered name.
  auto* replaced = dynamic_cast<editor::ComExtensionData*>(node->getComponent("ComExtensionData"));
  ASSERT_NE(replaced, nullptr);
  // The retain keeps the first component alive after the second load removes it, so its owner can
  // still be read. The release at the end balances it.
  replaced->retain();
  reader->setPropsWithFlatBuffers(node, ksb_test::WrittenOptions(second).table());
  auto* current = dynamic_cast<editor::ComExtensionData*>(node->getComponent("ComExtensionData"));
  ASSERT_NE(current, nullptr);
  // The second load replaces the component rather than updating the first one.
  EXPECT_NE(current, replaced);
  EXPECT_EQ(current->getActionTag(), 2);
  EXPECT_EQ(current->getCustomProperty(), "second");
  // The replaced component has been detached from the node.
  EXPECT_EQ(replaced->getOwner(), nullptr);
  replaced->release();
}

// Each row writes one layout table onto a fresh node and compares the layout component's state
// text.
TEST(NodeReaderTest, LayoutComponentTakesTheSettersInOrder) {
  kite_test::DirectorEnder directorEnder;
  struct Row {
    const char* what;
    std::function<void(ksbwriter::LayoutOptions&)> edit;
    const char* expected;
  };
  const Row rows[] = {
      {"all defaults", [](ksbwriter::LayoutOptions&) {},
       "percent position 0 0 0 0, percent size 0 0 0 0, stretch 0 0, edges 0 0, margins l0 r0 t0 b0"},
      {"an edge turns percent positioning off",
       [](ksbwriter::LayoutOptions& l) {
         l.positionPercentXEnabled = true;
         l.positionPercentYEnabled = true;
         l.positionPercentX = 0.25f;
         // Setting an edge clears both percent-enabled flags, while the 0.25 value itself is kept.
         // RightEdge and TopEdge both read back as 2.
         l.horizontalEdge = "RightEdge";
         l.verticalEdge = "TopEdge";
       },
       "percent position 0 0 0.25 0, percent size 0 0 0 0, stretch 0 0, edges 2 2, margins l0 r0 t0 b0"},
      {"stretch wins over percent size",
       [](ksbwriter::LayoutOptions& l) {
         l.percentWidthEnabled = true;
         l.percentHeightEnabled = true;
         l.percentWidth = 0.5f;
         // Stretching the width clears percent width, while percent height stays enabled and the
         // 0.5 is kept. BothEdge reads as 3 and BottomEdge as 1.
         l.stretchWidthEnable = true;
         l.horizontalEdge = "BothEdge";
         l.verticalEdge = "BottomEdge";
       },
       "percent position 0 0 0 0, percent size 0 1 0.5 0, stretch 1 0, edges 3 1, margins l0 r0 t0 b0"},
      {"edge texts compare exactly; margins",
       [](ksbwriter::LayoutOptions& l) {
         l.positionPercentXEnabled = true;
         // The lower-case "leftEdge" matches no edge name, so it reads as 0 and percent x stays
         // enabled.
         l.horizontalEdge = "leftEdge";
         l.verticalEdge = "BothEdge";
         l.leftMargin = 1;
         l.rightMargin = 2;
         l.topMargin = 3;
         l.bottomMargin = 4;
       },
       "percent position 1 0 0 0, percent size 0 0 0 0, stretch 0 0, edges 0 3, margins l1 r2 t3 b4"},
  };
  for (const Row& row : rows) {
    ksbwriter::TreeNode written = ksb_test::node("Node", "n");
    ksbwriter::LayoutOptions layout;
    row.edit(layout);
    written.options.layout = layout;
    // A new node per row keeps one row's layout from carrying into the next.
    kite::Node* node = kite::Node::create();
    editor::NodeReader::getInstance()->setPropsWithFlatBuffers(node, ksb_test::WrittenOptions(written).table());
    EXPECT_EQ(ksb_test::layoutState(node), row.expected) << row.what;
  }
}

TEST(NodeReaderTest, ReadersAreSingletonsFoundByName) {
  kite_test::DirectorEnder directorEnder;
  kite::ObjectFactory* factory = kite::ObjectFactory::getInstance();
  // Looking a reader up by name in the object factory gives the same singleton instance.
  EXPECT_EQ(factory->createObject("NodeReader"), editor::NodeReader::getInstance());
  EXPECT_EQ(factory->createObject("SingleNodeReader"), editor::SingleNodeReader::getInstance());
  // Given a null table, the reader still makes a node, and that node has no children.
  EXPECT_EQ(editor::NodeReader::getInstance()->createNodeWithFlatBuffers(nullptr)->getChildrenCount(), 0);
}

}  // namespace node_reader_test
