// Text widgets of a .ksb layout render their system-font labels inside the
// load, at the size the file gives them, and draw those pixels from it:
// the first frames render nothing more. A layout past the pixel budget is
// refused before it renders what passes it, and a widget refused while the
// load prepares it renders nothing later either.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "KsbTestSupport.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/LoadAllowance.h"
#include "base/Vector.h"
#include "editor-support/WidgetPropertiesReader0300.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Texture2D.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace text_widgets_in_load_test {

using kite::LoadAllowance;
using Kind = LoadAllowance::Kind;

constexpr char kFont[] = "Sans";
constexpr int kWidth = 120;
constexpr int kHeight = 60;
constexpr int kWidgets = 3;

ksbwriter::TreeNode sized(ksbwriter::TreeNode node, int width, int height) {
  node.options.size = flatbuffers::SizeData(static_cast<float>(width), static_cast<float>(height));
  return node;
}

ksbwriter::TreeNode text(int width, int height) {
  ksbwriter::TextTable table;
  table.fontName = kFont;
  table.text = "A";
  table.isCustomSize = true;
  ksbwriter::TreeNode node = ksb_test::node("Text", "text");
  node.classTable = ksbwriter::textTable(table);
  return sized(node, width, height);
}

ksbwriter::TreeNode textField(int width, int height) {
  ksbwriter::TextFieldTable table;
  table.fontName = kFont;
  table.placeHolder = "input";
  ksbwriter::TreeNode node = ksb_test::node("TextField", "field");
  node.classTable = ksbwriter::textFieldTable(table);
  return sized(node, width, height);
}

std::vector<uint8_t> layout(const ksbwriter::TreeNode& child, int count) {
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  root.children.assign(static_cast<size_t>(count), child);
  return ksbwriter::write(ksb_test::document(root));
}

uint64_t texturePixels(kite::Label* label) {
  kite::Texture2D* texture = label->getTextSprite()->getTexture();
  return static_cast<uint64_t>(texture->getPixelsWide()) * static_cast<uint64_t>(texture->getPixelsHigh());
}

class TextWidgetsInLoadTest : public kite_test::ScenePictureTest {
 protected:
  TextWidgetsInLoadTest() : ScenePictureTest(64, 64) {}
  void TearDown() override {
    LoadAllowance::resetLimits();
    ScenePictureTest::TearDown();
  }

  // Loads the layout as a program would, keeping each widget it builds.
  kite::Node* load(const std::vector<uint8_t>& bytes, kite::Vector<kite::ui::Widget*>* widgets) {
    return ksb_test::load(bytes, [widgets](kite::Ref* node) {
      if (auto* widget = dynamic_cast<kite::ui::Widget*>(node)) widgets->pushBack(widget);
    });
  }

  // The pixels a label of the widget's text and font shows at its natural
  // size, rendered outside any load.
  static uint64_t naturalPixels(const std::string& shown) {
    kite::Label* label = kite::Label::createWithSystemFont(shown, kFont, 20);
    label->updateContent();
    return texturePixels(label);
  }
};

TEST_F(TextWidgetsInLoadTest, LabelsAreRenderedOnceInsideTheLoadAtTheWidgetsSize) {
  const struct {
    const char* what;
    ksbwriter::TreeNode widget;
  } cases[] = {{"Text", text(kWidth, kHeight)}, {"TextField", textField(kWidth, kHeight)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kite::Vector<kite::ui::Widget*> widgets;
    kite::Node* root = nullptr;
    uint64_t pixels = 0;
    {
      LoadAllowance::Scope outer("layout.ksb");
      root = load(layout(c.widget, kWidgets), &widgets);
      ASSERT_TRUE(outer.prepareNodes());
      pixels = LoadAllowance::drawn(Kind::PIXELS);
    }
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(widgets.size(), static_cast<size_t>(kWidgets));
    struct Shown {
      kite::Label* label;
      kite::Texture2D* texture;
      unsigned updates;
    };
    std::vector<Shown> shown;
    for (kite::ui::Widget* widget : widgets) {
      auto* label = dynamic_cast<kite::Label*>(widget->getVirtualRenderer());
      ASSERT_NE(label, nullptr);
      ASSERT_NE(label->getTextSprite(), nullptr) << "rendered inside the load";
      EXPECT_EQ(label->getTextSprite()->getTexture()->getPixelsWide(), kWidth);
      EXPECT_EQ(label->getTextSprite()->getTexture()->getPixelsHigh(), kHeight);
      shown.push_back({label, label->getTextSprite()->getTexture(), label->getContentUpdateCount()});
    }
    EXPECT_EQ(pixels, uint64_t{kWidgets} * kWidth * kHeight) << "drawn once each, at the widget's size";

    scene->addChild(root);
    for (int frame = 0; frame < 3; ++frame) renderFrame();
    for (const Shown& s : shown) {
      EXPECT_EQ(s.label->getTextSprite()->getTexture(), s.texture) << "not rendered again";
      EXPECT_EQ(s.label->getContentUpdateCount(), s.updates);
    }
    root->removeFromParent();
  }
}

// Fields read past the pixel budget refuse the layout while it is read,
// before any field is rendered, with one line naming the file and the
// budget.
TEST_F(TextWidgetsInLoadTest, FieldsPastThePixelBudgetAreRefusedBeforeAnyIsRendered) {
  const uint64_t budget = 8 * naturalPixels("input");
  LoadAllowance::setBudget(Kind::PIXELS, budget);
  kite::Vector<kite::ui::Widget*> widgets;
  testing::internal::CaptureStdout();
  // Sized 0 × 0, the fields keep their natural size.
  kite::Node* root = load(layout(textField(0, 0), 32), &widgets);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(log, "LoadAllowance: buffer refused: buffer passes the load's budget of " + std::to_string(budget) +
                     " texture pixels\n");
  EXPECT_GT(widgets.size(), 0u);
  EXPECT_LT(widgets.size(), 32u);
  for (kite::ui::Widget* widget : widgets) {
    auto* label = dynamic_cast<kite::Label*>(widget->getVirtualRenderer());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getContentUpdateCount(), 0u);
  }
}

// Texts read within the budget, one of which passes it at the size the
// file gives: the load is refused while it prepares them, and the text
// refused renders nothing when it is shown later.
TEST_F(TextWidgetsInLoadTest, ATextRefusedWhileBeingPreparedRendersNothingLater) {
  // One text at its size fits, two do not.
  LoadAllowance::setBudget(Kind::PIXELS, uint64_t{kWidth} * kHeight * 3 / 2);
  kite::Vector<kite::ui::Widget*> widgets;
  testing::internal::CaptureStdout();
  kite::Node* root = load(layout(text(kWidth, kHeight), 2), &widgets);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(root, nullptr);
  EXPECT_NE(log.find("texture pixels"), std::string::npos) << log;
  ASSERT_EQ(widgets.size(), 2u);
  kite::ui::Widget* second = widgets.at(1);
  auto* refused = dynamic_cast<kite::Label*>(second->getVirtualRenderer());
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->isTextRefused());

  second->removeFromParent();
  scene->addChild(second);
  for (int frame = 0; frame < 2; ++frame) renderFrame();
  EXPECT_EQ(refused->getTextSprite(), nullptr);
  EXPECT_EQ(refused->getContentUpdateCount(), 0u);
  second->removeFromParent();
}

// A text sized by percent of its panel, in an older layout file, takes its
// size in the load: its label is rendered there, and entering the scene,
// which sizes it the same, renders nothing more.
TEST_F(TextWidgetsInLoadTest, ATextSizedByPercentIsRenderedInTheLoadAtTheSizeItWillShow) {
  const std::string json = std::string(R"({"widgetTree": {"classname": "Panel", "options": {"width": )") +
                           std::to_string(2 * kWidth) + R"(, "height": )" + std::to_string(2 * kHeight) +
                           R"(}, "children": [{"classname": "Label", "options": {"text": "A", "fontName": ")" +
                           kFont + R"(", "ignoreSize": false, "sizeType": 1, "sizePercentX": 0.5,
                           "sizePercentY": 0.5}, "children": []}]}})";
  rapidjson::Document document;
  document.Parse(json.c_str());
  ASSERT_FALSE(document.HasParseError());
  editor::WidgetPropertiesReader0300 reader;
  kite::ui::Widget* root = reader.createWidget(document, "", "percent.json");
  ASSERT_NE(root, nullptr);
  auto* text = dynamic_cast<kite::ui::Text*>(root->getChildren().at(0));
  ASSERT_NE(text, nullptr);
  auto* label = dynamic_cast<kite::Label*>(text->getVirtualRenderer());
  ASSERT_NE(label->getTextSprite(), nullptr) << "rendered inside the load";
  kite::Texture2D* texture = label->getTextSprite()->getTexture();
  EXPECT_EQ(texture->getPixelsWide(), kWidth);
  EXPECT_EQ(texture->getPixelsHigh(), kHeight);
  const unsigned updates = label->getContentUpdateCount();

  scene->addChild(root);
  for (int frame = 0; frame < 3; ++frame) renderFrame();
  EXPECT_EQ(label->getTextSprite()->getTexture(), texture) << "not rendered again";
  EXPECT_EQ(label->getContentUpdateCount(), updates);
  root->removeFromParent();
}

}  // namespace text_widgets_in_load_test
