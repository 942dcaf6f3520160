// The older UI files: the class-name vocabulary of editor::GUIReader and
// whole files read by editor::WidgetPropertiesReader0300, in the JSON form
// and in the binary container.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstring>
#include <string>

#include "WidgetReaderTestSupport.h"
#include "base/LoadAllowance.h"
#include "base/ObjectFactory.h"
#include "editor-support/ActionManagerEx.h"
#include "editor-support/ButtonReader.h"
#include "editor-support/GUIReader.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/TextReader.h"
#include "editor-support/WidgetPropertiesReader0300.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace gui_reader_test {

using editor::GUIReader;

// A custom widget class: no reader of its own name, so the text reader
// reads it and its "customProperty" goes to the registered callback.
class ProbeText : public kite::ui::Text {
 public:
  static kite::Ref* createInstance() {
    auto* text = new ProbeText();
    text->init();
    text->autorelease();
    return text;
  }
};

const kite::ObjectFactory::TInfo probeTextTypeInfo("ProbeText", &ProbeText::createInstance);

// Records what the callback received.
class CustomParser : public kite::Ref {
 public:
  void parse(const std::string& className, kite::ui::Widget* widget, const rapidjson::Value& options) {
    ++calls;
    received = className;
    parsedWidget = widget;
    isObject = options.IsObject();
    members = options.IsObject() ? static_cast<int>(options.MemberCount()) : -1;
  }
  int calls = 0;
  std::string received;
  kite::ui::Widget* parsedWidget = nullptr;
  bool isObject = false;
  int members = -1;
};

class OldUiLoaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void TearDown() override {
    GUIReader::getInstance()->setFilePath("");
    GUIReader::getInstance()->getParseObjectMap().erase("ProbeText");
    GUIReader::getInstance()->getParseCallBackMap().erase("ProbeText");
    WidgetReaderFixture::TearDown();
  }

  static kite::ui::Widget* loadJson(const std::string& json, const std::string& folder = "",
                                    const char* fileName = "ui.json") {
    rapidjson::Document document;
    document.Parse(json.c_str());
    EXPECT_FALSE(document.HasParseError()) << json;
    editor::WidgetPropertiesReader0300 reader;
    return reader.createWidget(document, folder.c_str(), fileName);
  }

  static kite::ui::Widget* loadBinary(const std::string& json, const char* fileName = "ui.bin") {
    widget_reader_test::BinaryOptions file(json);
    editor::WidgetPropertiesReader0300 reader;
    return reader.createWidgetFromBinary(file.loader(), file.root(), fileName);
  }

  static kite::Size storedDesignSize(const std::string& fileName) {
    const kite::ValueMap& sizes = GUIReader::getInstance()->getFileDesignSizes();
    return kite::Size(sizes.at(fileName + "width").asFloat(), sizes.at(fileName + "height").asFloat());
  }
};

// One widget entry of a layout file's tree.
std::string entry(const std::string& className, const std::string& options = "{}",
                  const std::string& children = "") {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

TEST_F(OldUiLoaderTest, ClassNamesGiveWidgetsAndReaders) {
  GUIReader* gui = GUIReader::getInstance();
  const struct {
    const char* name;
    const char* readerByName;
    // The reader name of the widget created, "" for none.
    const char* readerByWidget;
  } cases[] = {
      {"Panel", "LayoutReader", "LayoutReader"},
      {"TextArea", "TextReader", "TextReader"},
      {"TextButton", "ButtonReader", "ButtonReader"},
      {"Label", "TextReader", "TextReader"},
      {"LabelAtlas", "TextAtlasReader", "TextAtlasReader"},
      {"LabelBMFont", "TextBMFontReader", "TextBMFontReader"},
      {"Slider", "SliderReader", "SliderReader"},
      {"TextField", "TextFieldReader", "TextFieldReader"},
      {"ListView", "ListViewReader", "ListViewReader"},
      {"PageView", "PageViewReader", "PageViewReader"},
      {"ScrollView", "ScrollViewReader", "ScrollViewReader"},
      // Exact and case-sensitive; a reader is no widget.
      {"panel", "panelReader", ""},
      {"ButtonReader", "ButtonReaderReader", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GUIReader::getWidgetReaderClassName(c.name), c.readerByName) << c.name;
    EXPECT_EQ(GUIReader::getWidgetReaderClassName(gui->createGUI(c.name)), c.readerByWidget) << c.name;
  }
  EXPECT_EQ(GUIReader::getGUIClassName("LabelAtlas"), "TextAtlas");
  EXPECT_EQ(GUIReader::getGUIClassName("Custom"), "Custom");
  EXPECT_EQ(GUIReader::getWidgetReaderClassName(kite::ui::Widget::create()), "WidgetReader");
  EXPECT_EQ(GUIReader::getWidgetReaderClassName(static_cast<kite::ui::Widget*>(nullptr)), "");
}

TEST_F(OldUiLoaderTest, ReadersByNameKeepTheFirstCreator) {
  GUIReader* gui = GUIReader::getInstance();
  // The scene loader registered these names too; both give the one reader.
  kite::SceneLoader::getInstance();
  EXPECT_EQ(gui->createWidgetReaderProtocol("TextReader"),
            static_cast<editor::WidgetReaderProtocol*>(editor::TextReader::getInstance()));
  EXPECT_EQ(gui->createWidgetReaderProtocol("ButtonReader"),
            static_cast<editor::WidgetReaderProtocol*>(editor::ButtonReader::getInstance()));
  EXPECT_EQ(kite::ObjectFactory::getInstance()->createObject("TextReader"), editor::TextReader::getInstance());
  // A widget is no reader, and an unknown name makes nothing.
  EXPECT_EQ(gui->createWidgetReaderProtocol("Button"), nullptr);
  EXPECT_EQ(gui->createWidgetReaderProtocol("NoSuchReader"), nullptr);
  EXPECT_EQ(gui->createGUI("NoSuchWidget"), nullptr);
}

TEST_F(OldUiLoaderTest, DesignSizeIsTheWindowsUnlessBothArePositive) {
  const kite::Size window = kite::Director::getInstance()->getWinSize();
  const struct {
    const char* design;
    kite::Size stored;
    kite::Size root;
  } cases[] = {
      {R"("designWidth": 480, "designHeight": 320,)", kite::Size(480, 320), kite::Size(480, 320)},
      {R"("designWidth": 0, "designHeight": 320,)", window, kite::Size(0, 320)},
      {R"("designWidth": 480, "designHeight": -5,)", window, kite::Size(480, -5)},
      {"", window, kite::Size(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.design);
    kite::ui::Widget* root = loadJson(std::string("{") + c.design + R"( "widgetTree": )" + entry("Panel") + "}");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(storedDesignSize("ui.json"), c.stored);
    EXPECT_EQ(root->getContentSize(), c.root);
    // The binary form takes its values as texts, met in file order. Its
    // panel states its empty size: the panel reader keeps the last size it
    // read for a widget without one.
    std::string binary =
        std::string("{") + c.design + R"( "widgetTree": )" + entry("Panel", R"({"width": "0", "height": "0"})") + "}";
    kite::ui::Widget* binaryRoot = loadBinary(binary);
    ASSERT_NE(binaryRoot, nullptr);
    EXPECT_EQ(storedDesignSize("ui.bin"), c.stored);
    EXPECT_EQ(binaryRoot->getContentSize(), c.root);
  }
  // A root that already has a size keeps it, and a root that is no layout
  // takes the file's size as its own custom size.
  kite::ui::Widget* sized =
      loadJson(R"({"designWidth": 480, "designHeight": 320, "widgetTree": )" + entry("Label", R"({"text": "Hi"})") + "}");
  ASSERT_NE(sized, nullptr);
  EXPECT_NE(sized->getContentSize(), kite::Size(0, 0));
  EXPECT_NE(sized->getContentSize(), kite::Size(480, 320));
  kite::ui::Widget* button = loadJson(R"({"designWidth": 48, "designHeight": 32, "widgetTree": )" + entry("Button") + "}");
  ASSERT_NE(dynamic_cast<kite::ui::Button*>(button), nullptr);
  EXPECT_EQ(button->getCustomSize(), kite::Size(48, 32));
}

// Where a child with x 10, y 5 (and percent 0.1, 0.2) lands under each kind
// of parent; the button is 100 × 40 around its middle.
TEST_F(OldUiLoaderTest, ChildrenAttachByTheParentsKind) {
  const char* const buttonOptions = R"({"ignoreSize": false, "width": 100, "height": 40})";
  const char* const absolute = R"({"x": 10, "y": 5})";
  const char* const percent = R"({"x": 10, "y": 5, "positionType": 1, "positionPercentX": 0.1,
      "positionPercentY": 0.2})";
  const struct {
    const char* parentClass;
    const char* parentOptions;
    const char* childOptions;
    kite::Vec2 position;
    kite::Vec2 percent;
  } cases[] = {
      {"Panel", "{}", absolute, kite::Vec2(10, 5), kite::Vec2(0, 0)},
      // The percent places it: in the empty panel, at its origin.
      {"Panel", "{}", percent, kite::Vec2(0, 0), kite::Vec2(0.1f, 0.2f)},
      {"Button", buttonOptions, absolute, kite::Vec2(60, 25), kite::Vec2(0, 0)},
      {"Button", buttonOptions, percent, kite::Vec2(60, 25), kite::Vec2(0.6f, 0.7f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parentClass) + " " + c.childOptions);
    kite::ui::Widget* parent = loadJson(R"({"widgetTree": )" + entry(c.parentClass, c.parentOptions,
                                                                        entry("ImageView", c.childOptions)) +
                                        "}");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->getChildrenCount(), 1);
    auto* child = dynamic_cast<kite::ui::Widget*>(parent->getChildren().at(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getPosition(), c.position);
    EXPECT_EQ(child->getPositionPercent(), c.percent);
  }

  // Pages of a page view (only layouts can be pages) and items of a list view.
  kite::ui::Widget* views = loadJson(
      R"({"widgetTree": )" +
      entry("Panel", "{}",
            entry("PageView", "{}", entry("Panel", absolute) + ", " + entry("Button", absolute)) + ", " +
                entry("ListView", "{}", entry("Button", absolute) + ", " + entry("Label", absolute))) +
      "}");
  ASSERT_NE(views, nullptr);
  ASSERT_EQ(views->getChildrenCount(), 2);
  auto* pageView = dynamic_cast<kite::ui::PageView*>(views->getChildren().at(0));
  auto* listView = dynamic_cast<kite::ui::ListView*>(views->getChildren().at(1));
  ASSERT_NE(pageView, nullptr);
  ASSERT_NE(listView, nullptr);
  ASSERT_EQ(pageView->getPages().size(), 1u);
  EXPECT_EQ(pageView->getPages().at(0)->getParent(), pageView);
  ASSERT_EQ(listView->getItems().size(), 2u);
  EXPECT_NE(dynamic_cast<kite::ui::Text*>(listView->getItems().at(1)), nullptr);
}

TEST_F(OldUiLoaderTest, JsonFileReadsSheetsTreeOptionsAndActions) {
  // A sheet beside the layout file, named without its folder.
  kite::ValueMap frames;
  frames["blue_frame.png"] = sheet_fixtures::frameDict(0, {0, 0, 4, 4, false, 0, 0, 4, 4, {}});
  sheet_fixtures::writePlist(dir, "other.plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0, "blue.png")));
  GUIReader::getInstance()->setFilePath(dir.path());
  kite::ui::Widget* root = loadJson(
      R"({"textures": ["other.plist"], "designWidth": 200, "designHeight": 100, "widgetTree": )" +
          entry("Panel", "{}",
                entry("Label", R"({"name": "title", "text": "Hi", "tag": 4})") + ", " +
                    entry("Button", R"({"name": "go", "normalData": {"path": "red.png", "resourceType": 0}})")) +
          R"(, "animation": {"actionlist": [{"name": "show"}, {"name": "hide"}]}})",
      dir.path(), "screens/menu.json");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue_frame.png"), nullptr);
  EXPECT_NE(dynamic_cast<kite::ui::Layout*>(root), nullptr);
  auto* title = dynamic_cast<kite::ui::Text*>(root->getChildByName("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "Hi");
  EXPECT_EQ(title->getTag(), 4);
  auto* button = dynamic_cast<kite::ui::Button*>(root->getChildByName("go"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getNormalTextureSize(), kite::Size(8, 8));
  const auto* actions = editor::ActionManagerEx::getInstance()->getActionList("menu.json");
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->size(), 2u);
}

TEST_F(OldUiLoaderTest, BinaryFileTakesSheetNamesAsWrittenAndOnlyArraysOfObjects) {
  kite::ValueMap frames;
  frames["blue_frame.png"] = sheet_fixtures::frameDict(0, {0, 0, 4, 4, false, 0, 0, 4, 4, {}});
  const std::string sheet =
      sheet_fixtures::writePlist(dir, "other.plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0, "blue.png")));
  GUIReader::getInstance()->setFilePath(dir.path());
  // The bare name is not looked for beside the layout file.
  kite::ui::Widget* root = loadBinary(R"({"textures": ["other.plist"], "widgetTree": )" + entry("Panel") + "}");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue_frame.png"), nullptr);

  root = loadBinary(R"({"textures": [")" + sheet + R"("], "widgetTree": )" +
                    entry("Panel", "{}",
                          entry("Label", R"({"name": "a", "text": "Hi", "x": "3"})") + R"(, "Button", 7, [])") +
                    R"(, "animation": {"actionlist": [{"name": "show"}]}})",
                    "bin/menu.bin");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue_frame.png"), nullptr);
  ASSERT_EQ(root->getChildrenCount(), 1);
  auto* label = dynamic_cast<kite::ui::Text*>(root->getChildByName("a"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Hi");
  EXPECT_EQ(label->getPosition().x, 3.0f);
  ASSERT_NE(editor::ActionManagerEx::getInstance()->getActionList("menu.bin"), nullptr);
  EXPECT_EQ(editor::ActionManagerEx::getInstance()->getActionList("menu.bin")->size(), 1u);

  // "children" that is an object adds nothing.
  root = loadBinary(R"({"widgetTree": {"classname": "Panel", "children": {"a": )" + entry("Button") + "}}}");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getChildrenCount(), 0);
}

// Files the format does not foresee give null where a widget cannot be made.
TEST_F(OldUiLoaderTest, WidgetsWithoutClassOrRootGiveNull) {
  const struct {
    const char* what;
    std::string file;
    int children;
  } cases[] = {
      {"no widget tree", R"({"animation": {"actionlist": [{"name": "a"}]}})", -1},
      {"root without class name", R"({"widgetTree": {"children": [)" + entry("Button") + "]}}", -1},
      {"root of an unknown class", R"({"widgetTree": )" + entry("Nope", "{}", entry("Button")) + "}", -1},
      {"children without a class or of an unknown class are skipped with their subtrees",
       R"({"widgetTree": )" +
           entry("Panel", "{}",
                 R"({"options": {}, "children": [)" + entry("Button") + "]}, " + entry("Nope", "{}", entry("Button")) +
                     ", " + entry("Button")) +
           "}",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kite::ui::Widget* json = loadJson(c.file, "", "broken.json");
    kite::ui::Widget* binary = loadBinary(c.file, "broken.bin");
    if (c.children < 0) {
      EXPECT_EQ(json, nullptr);
      EXPECT_EQ(binary, nullptr);
      // The file's sizes are still stored, but no action list is built.
      EXPECT_EQ(storedDesignSize("broken.json"), kite::Director::getInstance()->getWinSize());
      EXPECT_EQ(editor::ActionManagerEx::getInstance()->getActionList("broken.json"), nullptr);
      EXPECT_EQ(editor::ActionManagerEx::getInstance()->getActionList("broken.bin"), nullptr);
    } else {
      ASSERT_NE(json, nullptr);
      ASSERT_NE(binary, nullptr);
      EXPECT_EQ(json->getChildrenCount(), c.children);
      EXPECT_EQ(binary->getChildrenCount(), c.children);
    }
  }
}

// Records of a container can be shared or loop back; each builds one widget.
TEST_F(OldUiLoaderTest, BinaryRecordsThatLoopBackBuildOnce) {
  // The inner panel's children are made the outer panel's: itself among them.
  widget_reader_test::BinaryOptions file(R"({"widgetTree": )" +
                                         entry("Panel", "{}", entry("Panel", "{}", entry("Button"))) + "}");
  editor::KiteLoader* loader = file.loader();
  const auto childNamed = [loader](editor::KiteBinaryNode* node, const char* name) -> editor::KiteBinaryNode* {
    for (int i = 0; i < node->getChildNum(loader); ++i) {
      if (std::string(node->getChildArray(loader)[i].getName(loader)) == name) return &node->getChildArray(loader)[i];
    }
    return nullptr;
  };
  editor::KiteBinaryNode* outer = childNamed(file.root(), "widgetTree");
  ASSERT_NE(outer, nullptr);
  editor::KiteBinaryNode* inner = &childNamed(outer, "children")->getChildArray(loader)[0];
  // Node records hold their child count in byte 4 and their children's offset in the last four bytes.
  inner->bytes[4] = outer->bytes[4];
  std::memcpy(&inner->bytes[12], &outer->bytes[12], 4);
  editor::WidgetPropertiesReader0300 reader;
  kite::ui::Widget* root = reader.createWidgetFromBinary(loader, file.root(), "loop.bin");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->getChildrenCount(), 1);
  EXPECT_EQ(root->getChildren().at(0)->getChildrenCount(), 0);

  // Reading the file again builds the same tree.
  kite::ui::Widget* again = reader.createWidgetFromBinary(loader, file.root(), "loop.bin");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getChildrenCount(), 1);
}

// A tree of 1,024 levels is built whole; one more refuses the file with a
// line naming it and the budget.
TEST_F(OldUiLoaderTest, TreesPastTheLoadsDepthAreRefused) {
  for (const int depth : {1024, 1025}) {
    std::string tree = entry("Panel");
    for (int i = 1; i < depth; ++i) tree = entry("Panel", "{}", tree);
    const std::string file = R"({"widgetTree": )" + tree + "}";
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(testing::Message() << depth << (binary ? " binary" : " json"));
      testing::internal::CaptureStdout();
      kite::ui::Widget* root = binary ? loadBinary(file, "deep.bin") : loadJson(file, "", "deep.json");
      const std::string log = testing::internal::GetCapturedStdout();
      if (depth > 1024) {
        EXPECT_EQ(root, nullptr);
        EXPECT_NE(log.find(std::string(binary ? "deep.bin" : "deep.json") +
                           " holds a tree deeper than the budget of 1024 levels"),
                  std::string::npos)
            << log;
        continue;
      }
      ASSERT_NE(root, nullptr) << log;
      int levels = 1;
      for (kite::Node* node = root; node->getChildrenCount() > 0; node = node->getChildren().at(0)) ++levels;
      EXPECT_EQ(levels, depth);
    }
  }
}

// Every node a file builds, a widget's inner renderers included, is a node
// of the load, and every key frame of its old actions a frame: a panel of
// two buttons with an action of four position frames needs what a load of
// it draws, and four frames of what is left.
TEST_F(OldUiLoaderTest, WidgetsAndTheirActionFramesDrawFromTheLoad) {
  std::string frames;
  for (int i = 0; i < 4; ++i) {
    frames += (i == 0 ? "" : ", ") + std::string(R"({"frameid": )") + std::to_string(i * 10) +
              R"(, "positionx": 1, "positiony": 2})";
  }
  const std::string file = R"({"widgetTree": )" +
                           entry("Panel", "{}", entry("Button", R"({"actionTag": 5})") + ", " + entry("Button")) +
                           R"(, "animation": {"actionlist": [{"name": "move", "unittime": 0.1, "actionnodelist": [)" +
                           R"({"ActionTag": 5, "actionframelist": [)" + frames + "]}]}]}}";
  using Kind = kite::LoadAllowance::Kind;
  // The nodes' and the frames' whole budgets together pass the default
  // total, which is not what this shows.
  struct LiftedTotal {
    LiftedTotal() { kite::LoadAllowance::setMaxTotalBytes(uint64_t{1} << 40); }
    ~LiftedTotal() { kite::LoadAllowance::resetLimits(); }
  } lifted;
  uint64_t nodes = 0;
  {
    const kite::LoadAllowance::Scope load("screen");
    ASSERT_NE(loadJson(file, "", "acted.json"), nullptr);
    nodes = kite::LoadAllowance::drawn(Kind::NODES);
  }
  // The panel, its buttons and what each button is drawn with.
  EXPECT_GT(nodes, 3u);
  const struct {
    uint64_t nodesLeft;
    uint64_t framesLeft;
    const char* refusal;  // null: loads
  } cases[] = {{nodes, 4, nullptr}, {nodes - 1, 4, "budget of 65536 nodes"}, {nodes, 3, "budget of 524288 frames"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nodesLeft << " nodes, " << c.framesLeft << " frames left");
    const kite::LoadAllowance::Scope load("screen");
    ASSERT_TRUE(kite::LoadAllowance::draw(Kind::NODES, kite::LoadAllowance::budget(Kind::NODES) - c.nodesLeft));
    ASSERT_TRUE(kite::LoadAllowance::draw(Kind::FRAMES, kite::LoadAllowance::budget(Kind::FRAMES) - c.framesLeft));
    testing::internal::CaptureStdout();
    kite::ui::Widget* root = loadJson(file, "", "acted.json");
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.refusal == nullptr) {
      ASSERT_NE(root, nullptr) << log;
      EXPECT_EQ(root->getChildrenCount(), 2);
      const auto* actions = editor::ActionManagerEx::getInstance()->getActionList("acted.json");
      ASSERT_NE(actions, nullptr);
      ASSERT_EQ(actions->size(), 1);
    } else {
      EXPECT_EQ(root, nullptr);
      EXPECT_NE(log.find(std::string("acted.json passes the load's ") + c.refusal), std::string::npos) << log;
    }
  }
}

TEST_F(OldUiLoaderTest, CustomClassesGoToTheirRegisteredCallback) {
  CustomParser parser;
  GUIReader* gui = GUIReader::getInstance();
  // Properties nested 100,000 deep are read without recursion.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += R"({\"a\": )";
  deep += "1" + std::string(100000, '}');
  const struct {
    std::string options;
    int members;
  } cases[] = {
      {R"({"text": "Hi", "customProperty": "{\"a\": 1, \"b\": 2}"})", 2},
      {R"({"text": "Hi"})", 0},
      {R"({"text": "Hi", "customProperty": "not json"})", 0},
      {R"({"text": "Hi", "customProperty": ")" + deep + R"("})", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.substr(0, 80));
    // Unregistered, the lookups leave empty entries and nothing is called.
    gui->getParseObjectMap().erase("ProbeText");
    gui->getParseCallBackMap().erase("ProbeText");
    kite::ui::Widget* plain = loadJson(R"({"widgetTree": )" + entry("ProbeText", c.options) + "}");
    ASSERT_NE(dynamic_cast<ProbeText*>(plain), nullptr);
    EXPECT_EQ(static_cast<kite::ui::Text*>(plain)->getString(), "Hi");
    ASSERT_EQ(gui->getParseObjectMap().count("ProbeText"), 1u);
    EXPECT_EQ(gui->getParseObjectMap()["ProbeText"], nullptr);
    EXPECT_EQ(gui->getParseCallBackMap()["ProbeText"], nullptr);

    gui->getParseObjectMap()["ProbeText"] = &parser;
    gui->getParseCallBackMap()["ProbeText"] = static_cast<GUIReader::ParseCallback>(&CustomParser::parse);
    parser.calls = 0;
    kite::ui::Widget* json = loadJson(R"({"widgetTree": )" + entry("ProbeText", c.options) + "}");
    EXPECT_EQ(parser.calls, 1);
    EXPECT_EQ(parser.received, "ProbeText");
    EXPECT_EQ(parser.parsedWidget, json);
    EXPECT_TRUE(parser.isObject);
    EXPECT_EQ(parser.members, c.members);
    kite::ui::Widget* binary = loadBinary(R"({"widgetTree": )" + entry("ProbeText", c.options) + "}");
    EXPECT_EQ(parser.calls, 2);
    EXPECT_EQ(parser.parsedWidget, binary);
    EXPECT_EQ(parser.members, c.members);
  }
}

}  // namespace gui_reader_test
