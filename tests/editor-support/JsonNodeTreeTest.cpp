// JSON node files read by kite::SceneLoader: options to node state, the
// node classes and widget children, nested files, and text from outside
// that is broken, incomplete or nested without end.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "WidgetReaderTestSupport.h"
#include "base/ObjectFactory.h"
#include "editor-support/ComAudio.h"
#include "editor-support/GUIReader.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace json_node_tree_test {

using editor::timeline::ActionTimelineData;
using kite::SceneLoader;

// A custom widget class, read by the text reader; its "customProperty"
// goes to the callback registered under its name.
class JsonProbeText : public kite::ui::Text {
 public:
  // Builds, initialises and autoreleases a JsonProbeText. The TInfo below hands this function to
  // the object factory, so the loader can make the class from its name in a widget's options.
  static kite::Ref* createInstance() {
    auto* text = new JsonProbeText();
    text->init();
    text->autorelease();
    return text;
  }
};

// Registers the factory entry at static initialisation, before any test runs, under the same name
// the custom-widget test puts in "classname".
const kite::ObjectFactory::TInfo jsonProbeTextTypeInfo("JsonProbeText", &JsonProbeText::createInstance);

// Stands in for a custom widget's parser. It keeps the last widget it was given and the "size"
// integer found in its options.
class CustomRecorder : public kite::Ref {
 public:
  // Matches the GUIReader parse callback form it is cast to in the custom-widget test. options is
  // the customProperty text after parsing, and value becomes -1 when that is not an object or
  // "size" is missing or not an integer.
  void parse(const std::string&, kite::ui::Widget* widget, const rapidjson::Value& options) {
    parsedWidget = widget;
    value = options.IsObject() && options.HasMember("size") && options["size"].IsInt() ? options["size"].GetInt() : -1;
  }
  kite::ui::Widget* parsedWidget = nullptr;
  int value = 0;
};

// Reads the action tag from the node's ActionTimelineData user object. It gives -1 when the user
// object is missing or of another type, so the rows can tell "no data" apart from a tag of 0.
int actionTagOf(kite::Node* node) {
  auto* data = dynamic_cast<ActionTimelineData*>(node->getUserObject());
  return data != nullptr ? data->getActionTag() : -1;
}

// Formats every property the common keys can set into one line, so a row's whole expected state is
// checked by one string comparison; %g prints 0.5 as "0.5" and 2.0 as "2".
std::string nodeState(kite::Node* node) {
  char text[512];
  snprintf(text, sizeof(text),
           "pos (%g, %g) scale (%g, %g) rskew (%g, %g) skew (%g, %g) anchor (%g, %g) size (%g, %g) z %d visible %d "
           "opacity %d colour (%d, %d, %d) tag %d action %d",
           node->getPositionX(), node->getPositionY(), node->getScaleX(), node->getScaleY(), node->getRotationSkewX(),
           node->getRotationSkewY(), node->getSkewX(), node->getSkewY(), node->getAnchorPoint().x,
           node->getAnchorPoint().y, node->getContentSize().width, node->getContentSize().height,
           node->getLocalZOrder(), node->isVisible(), node->getOpacity(), node->getColor().r, node->getColor().g,
           node->getColor().b, node->getTag(), actionTagOf(node));
  return text;
}

// Wraps a node tree in a document: tree("{}", "3.x") gives {"kiteVersion": "3.x", "nodeTree": {}},
// and the default gives an empty version string.
std::string tree(const std::string& nodeTree, const std::string& version = "") {
  return R"({"kiteVersion": ")" + version + R"(", "nodeTree": )" + nodeTree + "}";
}

// options must already be JSON object text, and children a comma-separated list of node texts that
// goes inside the array as it is.
std::string nodeJson(const std::string& className, const std::string& options, const std::string& children = "") {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": [)" + children + "]}";
}

// Repeats the class name inside options, where the widget readers look for it.
// widgetJson("Button", "\"x\": 1") yields options {"classname": "Button", "x": 1}, and empty
// options add no comma.
std::string widgetJson(const std::string& className, const std::string& options, const std::string& children = "") {
  return nodeJson(className, R"({"classname": ")" + className + "\"" + (options.empty() ? "" : ", ") + options + "}",
                  children);
}

// A chain of `levels` plain nodes, each the only child of the one above.
std::string chainJson(int levels) {
  std::string text;
  // Opens every level first, then closes them all. Each "]}" ends one children array and its
  // object, so chainJson(2) nests one node inside another.
  for (int i = 0; i < levels; ++i) text += R"({"classname": "Node", "options": {}, "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

// Counts the root and each first child down the chain. A null node gives 0, so a refused load
// reads as length 0.
int chainLength(kite::Node* node) {
  int levels = 0;
  for (; node != nullptr; node = node->getChildren().empty() ? nullptr : node->getChildren().front()) ++levels;
  return levels;
}

class JsonNodeTreeTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  // The GUIReader singleton keeps the folder of the last file loaded, and the tests check it, so
  // it is cleared here to keep one test's path out of the next.
  void TearDown() override {
    editor::GUIReader::getInstance()->setFilePath("");
    WidgetReaderFixture::TearDown();
  }

  // Parses text directly with no file behind it, so no file path or timeline cache is involved.
  static kite::Node* load(const std::string& text) { return SceneLoader::getInstance()->loadNodeWithContent(text); }
};

TEST_F(JsonNodeTreeTest, CommonKeysSetTheNodeState) {
  struct Row {
    const char* options;
    const char* state;
  };
  // In the full row, "rotation" ends up in the second rotation skew while "rotationSkewX" sets the
  // first, opacity 256 reads 0, and the action tag lands in the timeline data.
  const Row rows[] = {
      // No "visible": hidden. The anchor default of the file is 0.5, so a
      // node keeps its own.
      {"{}",
       "pos (0, 0) scale (1, 1) rskew (0, 0) skew (0, 0) anchor (0, 0) size (0, 0) z 0 visible 0 opacity 255 "
       "colour (255, 255, 255) tag 0 action 0"},
      {R"({"x": 3, "y": 4, "scaleX": 2, "scaleY": 0.5, "rotation": 90, "rotationSkewX": 10, "skewX": 5, "skewY": 6,
           "anchorPointX": 0.5, "anchorPointY": 1, "width": 30, "height": 40, "ZOrder": -1, "visible": true,
           "opacity": 256, "colorR": 255, "colorG": 0, "colorB": 255, "tag": 7, "actionTag": 12})",
       "pos (3, 4) scale (2, 0.5) rskew (10, 90) skew (5, 6) anchor (0.5, 1) size (30, 40) z -1 visible 1 opacity 0 "
       "colour (255, 0, 255) tag 7 action 12"},
      // Opacity and colours count by their low byte.
      {R"({"visible": true, "opacity": 511, "colorR": 511, "colorG": 767, "colorB": 255, "ZOrder": 5})",
       "pos (0, 0) scale (1, 1) rskew (0, 0) skew (0, 0) anchor (0, 0) size (0, 0) z 5 visible 1 opacity 255 "
       "colour (255, 255, 255) tag 0 action 0"},
      {R"({"visible": true, "opacity": 128, "colorR": 256, "colorG": 255, "colorB": 255, "y": 2})",
       "pos (0, 2) scale (1, 1) rskew (0, 0) skew (0, 0) anchor (0, 0) size (0, 0) z 0 visible 1 opacity 128 "
       "colour (0, 255, 255) tag 0 action 0"},
  };
  // Each row loads a lone root node. ASSERT stops on a null so nodeState never sees one, and the
  // row's options name the failing case.
  for (const Row& row : rows) {
    kite::Node* node = load(tree(nodeJson("Node", row.options)));
    ASSERT_NE(node, nullptr) << row.options;
    EXPECT_EQ(nodeState(node), row.state) << row.options;
  }
}

TEST_F(JsonNodeTreeTest, AFileLoadsItsSheetsSpritesAndTimeline) {
  // Four cases: a frame from the sheet, an image beside the file, a missing image that still takes
  // its x, and a sprite with no file that keeps its tag.
  const std::string sprites =
      nodeJson("Sprite", R"({"fileName": "green.png", "flipX": true, "visible": true})") + ", " +
      nodeJson("Sprite", R"({"fileName": "red.png", "flipY": true, "visible": true})") + ", " +
      nodeJson("Sprite", R"({"fileName": "missing.png", "x": 5})") + ", " + nodeJson("Sprite", R"({"tag": 3})");
  const std::string text = R"({"textures": ["sheet/ui.plist"], "texturesPng": ["sheet/ui.png"],
                                "action": {"duration": 30, "speed": 0.5},
                                "nodeTree": )" + nodeJson("Node", "{}", sprites) + "}";
  // The sheet, its image and red.png are copied under screens/, so they can only be found relative
  // to the folder of screen.json.
  dir.write("screens/sheet/ui.plist", kite::testing_support::TempDir::read(sheetPath));
  dir.write("screens/sheet/ui.png", kite::testing_support::TempDir::read(dir / "ui.png"));
  dir.write("screens/red.png", kite::testing_support::TempDir::read(redPath));
  const std::string file = dir.write("screens/screen.json", text);
  // Drops any frames an earlier test cached from the sheet, so green.png can only come from the
  // file's "textures" list.
  kite::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheetPath);

  kite::Node* root = SceneLoader::getInstance()->createNode(file);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(editor::GUIReader::getInstance()->getFilePath(), dir / "screens/");
  ASSERT_EQ(root->getChildrenCount(), 4);
  auto* frameSprite = dynamic_cast<kite::Sprite*>(root->getChildren().at(0));
  auto* imageSprite = dynamic_cast<kite::Sprite*>(root->getChildren().at(1));
  auto* missingSprite = dynamic_cast<kite::Sprite*>(root->getChildren().at(2));
  auto* bareSprite = dynamic_cast<kite::Sprite*>(root->getChildren().at(3));
  ASSERT_TRUE(frameSprite && imageSprite && missingSprite && bareSprite);
  // The sizes tell the sources apart: 6 × 6 for the green.png frame in the sheet, 8 × 8 for
  // red.png read as an image.
  EXPECT_EQ(frameSprite->getContentSize(), kite::Size(6, 6));
  EXPECT_TRUE(frameSprite->isFlippedX());
  EXPECT_EQ(imageSprite->getContentSize(), kite::Size(8, 8));
  EXPECT_TRUE(imageSprite->isFlippedY());
  EXPECT_EQ(missingSprite->getContentSize(), kite::Size(0, 0));
  EXPECT_EQ(missingSprite->getPositionX(), 5.0f);
  EXPECT_EQ(bareSprite->getTag(), 3);

  // The same file gives the timeline from its "action" object: duration 30, speed 0.5.
  editor::timeline::ActionTimeline* timeline = SceneLoader::getInstance()->createTimeline(file);
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->getDuration(), 30);
  EXPECT_EQ(timeline->getTimeSpeed(), 0.5f);
}

TEST_F(JsonNodeTreeTest, ANameWithoutAFolderTakesSheetsAsTheyStand) {
  kite::FileUtils* fileUtils = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = fileUtils->getSearchPaths();
  // With the temp folder first on the search path, the bare names "plain.json" and "ui.plist"
  // resolve there.
  fileUtils->addSearchPath(dir.path(), true);
  kite::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheetPath);
  dir.write("plain.json", R"({"textures": ["ui.plist"], "texturesPng": ["ui.png"],
                              "nodeTree": )" + nodeJson("Sprite", R"({"fileName": "green.png"})") + "}");

  kite::Node* sprite = SceneLoader::getInstance()->createNode("plain.json");
  // The old search paths are restored before any ASSERT, so a failure here cannot leave the temp
  // folder searched in later tests.
  fileUtils->setSearchPaths(searchPaths);
  ASSERT_NE(sprite, nullptr);
  // A name with no folder leaves the GUIReader path empty, yet the sheet still loads and the
  // sprite gets the 6 × 6 frame.
  EXPECT_EQ(editor::GUIReader::getInstance()->getFilePath(), "");
  EXPECT_EQ(sprite->getContentSize(), kite::Size(6, 6));
}

TEST_F(JsonNodeTreeTest, WidgetChildrenOfOlderFilesMoveToTheirParentsOrigin) {
  // An image view (a widget, not a layout) of 40 × 20, anchored in its
  // middle, holding a widget and a plain node.
  const std::string children = widgetJson("Button", R"("x": 1, "y": 2)") + ", " +
                               nodeJson("Node", R"({"x": 1, "y": 2, "visible": true})");
  const std::string parent =
      widgetJson("ImageView", R"("ignoreSize": false, "width": 40, "height": 20)", children);
  struct Row {
    const char* version;
    kite::Vec2 widgetChild;
  };
  // Only version "3.x" keeps the Button at (1, 2). An empty or "2.1" version adds the parent's
  // anchor offset, 40 × 0.5 = 20 and 20 × 0.5 = 10, giving (21, 12). The plain node stays at (1,
  // 2) every time.
  for (const Row& row : {Row{"3.x", {1, 2}}, Row{"", {21, 12}}, Row{"2.1", {21, 12}}}) {
    kite::Node* root = load(tree(parent, row.version));
    ASSERT_NE(root, nullptr) << row.version;
    ASSERT_EQ(root->getChildrenCount(), 2);
    EXPECT_EQ(root->getChildren().at(0)->getPosition(), row.widgetChild) << row.version;
    EXPECT_EQ(root->getChildren().at(1)->getPosition(), kite::Vec2(1, 2)) << row.version;
  }
  // Children of a layout stay where they are.
  kite::Node* layout = load(tree(widgetJson("Panel", R"("width": 40, "height": 20)", children)));
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->getChildren().at(0)->getPosition(), kite::Vec2(1, 2));
}

TEST_F(JsonNodeTreeTest, WidgetClassesLoadThroughTheirReaders) {
  // Both names load a Layout, and the common keys still apply through its reader.
  for (const char* name : {"Panel", "Layout"}) {
    auto* layout = dynamic_cast<kite::ui::Layout*>(
        load(tree(widgetJson(name, R"("clipAble": true, "rotationSkewX": 15, "skewY": 4, "actionTag": 9)"))));
    ASSERT_NE(layout, nullptr) << name;
    EXPECT_TRUE(layout->isClippingEnabled()) << name;
    EXPECT_EQ(layout->getRotationSkewX(), 15.0f);
    EXPECT_EQ(layout->getSkewY(), 4.0f);
    EXPECT_EQ(actionTagOf(layout), 9);
  }
  // "Widget" is a widget name the factory does not make; a "classname"
  // outside the options makes nothing either.
  EXPECT_EQ(load(tree(widgetJson("Widget", ""))), nullptr);
  EXPECT_EQ(load(tree(nodeJson("Button", "{}"))), nullptr);
  // The reader's name is the widget's class name with "Reader" appended.
  EXPECT_EQ(SceneLoader::getWidgetReaderClassName(kite::ui::ListView::create()), "ListViewReader");
}

TEST_F(JsonNodeTreeTest, ViewsKeepOnlyTheChildrenTheyCanHold) {
  // One plain node and two widgets, one of them a layout.
  const std::string mixed = nodeJson("Node", R"({"visible": true})") + ", " + widgetJson("Button", "") + ", " +
                            widgetJson("Panel", "");
  auto* list = dynamic_cast<kite::ui::ListView*>(load(tree(widgetJson("ListView", "", mixed))));
  ASSERT_NE(list, nullptr);
  // The list keeps the two widgets and drops the plain node.
  EXPECT_EQ(list->getItems().size(), 2u);
  auto* pages = dynamic_cast<kite::ui::PageView*>(load(tree(widgetJson("PageView", "", mixed))));
  ASSERT_NE(pages, nullptr);
  // The page view keeps only the Panel.
  EXPECT_EQ(pages->getPages().size(), 1u);
}

TEST_F(JsonNodeTreeTest, CustomWidgetsNeedTheirCustomProperties) {
  auto* recorder = new CustomRecorder();
  editor::GUIReader* gui = editor::GUIReader::getInstance();
  // Registers the recorder as object and member callback under the custom class name. The reader
  // calls it with the widget and the parsed customProperty.
  gui->getParseObjectMap()["JsonProbeText"] = recorder;
  gui->getParseCallBackMap()["JsonProbeText"] = static_cast<editor::GUIReader::ParseCallback>(&CustomRecorder::parse);

  // The node's class picks the widget loader; the class inside the options
  // names the custom widget.
  const auto customJson = [](const std::string& options) {
    return tree(nodeJson("Text", R"({"classname": "JsonProbeText", )" + options + "}"));
  };
  // customProperty is a JSON string holding JSON. Here it parses to {"size": 3}, which the
  // recorder reads as 3.
  kite::Node* widget = load(customJson(R"("text": "Hi", "customProperty": "{\"size\": 3}")"));
  ASSERT_NE(dynamic_cast<JsonProbeText*>(widget), nullptr);
  EXPECT_EQ(static_cast<kite::ui::Text*>(widget)->getString(), "Hi");
  EXPECT_EQ(recorder->parsedWidget, widget);
  EXPECT_EQ(recorder->value, 3);
  // Without customProperty, or with text that does not parse, the custom widget is not made at
  // all.
  for (const char* options : {R"("text": "Hi")", R"("customProperty": "{broken")"}) {
    EXPECT_EQ(load(customJson(options)), nullptr) << options;
  }

  // Both entries leave the singleton's maps before the recorder is released, so no later load can
  // call back into it.
  gui->getParseObjectMap().erase("JsonProbeText");
  gui->getParseCallBackMap().erase("JsonProbeText");
  recorder->release();
}

TEST_F(JsonNodeTreeTest, SoundComponentsNeedAName) {
  struct Row {
    const char* component;
    bool made;
    bool enabled;
    bool loop;
  };
  // With no "componentEnabled" or "comAudioloop", both read false. With no "componentName",
  // nothing is found under "music". An unknown type makes no audio component.
  const Row rows[] = {
      {R"({"componentType": "ComAudio", "componentName": "music", "comAudioFilePath": "a.ogg", "comAudioloop": true,
           "componentEnabled": true})",
       true, true, true},
      {R"({"componentType": "ComAudio", "componentName": "music", "comAudioFilePath": "a.ogg"})", true, false, false},
      {R"({"componentType": "ComAudio", "comAudioFilePath": "a.ogg"})", false, false, false},
      {R"({"componentType": "Unknown", "componentName": "music"})", false, false, false},
  };
  for (const Row& row : rows) {
    // Each component sits in the "components" array of a lone node's options.
    kite::Node* node = load(tree(nodeJson("Node", std::string(R"({"components": [)") + row.component + "]}")));
    ASSERT_NE(node, nullptr) << row.component;
    auto* audio = dynamic_cast<editor::ComAudio*>(node->getComponent("music"));
    ASSERT_EQ(audio != nullptr, row.made) << row.component;
    // Rows that expect no component stop after checking that none was found.
    if (audio == nullptr) continue;
    EXPECT_EQ(audio->isEnabled(), row.enabled);
    EXPECT_EQ(audio->getFile(), "a.ogg");
    EXPECT_EQ(audio->isLoop(), row.loop);
  }
}

TEST_F(JsonNodeTreeTest, BrokenOrIncompleteTextGivesNullForThatPart) {
  // 200,000 opening brackets with none closed: far too deep and never complete.
  const std::string deepArrays(200000, '[');
  // The cases are empty text, non-JSON, the endless brackets alone and after a valid start of a
  // tree, a nodeTree with no class, an unknown class, and the Particle and TMXTiledMap classes.
  // Each load returns null.
  for (const std::string& text : {std::string(), std::string("not json"), deepArrays,
                                  "{\"nodeTree\": " + chainJson(3) + deepArrays, tree("{}"),
                                  tree(R"({"classname": "Unknown"})"), tree(nodeJson("Particle", "{}")),
                                  tree(nodeJson("TMXTiledMap", R"({"tmxString": "<map/>"})"))}) {
    // Only the first 80 characters go into a failure message, since one case is 200,000 characters
    // long.
    EXPECT_EQ(load(text), nullptr) << text.substr(0, 80);
  }
  // Through a file the text also goes to the timeline cache.
  EXPECT_EQ(SceneLoader::getInstance()->createNode(dir.write("deep.json", deepArrays)), nullptr);
  // A sheet without its image is skipped; the tree still loads.
  kite::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheetPath);
  // Of the two sheets only ui.plist has an image listed, so other.plist is passed over and
  // green.png still arrives from ui.plist.
  kite::Node* root = SceneLoader::getInstance()->createNode(dir.write(
      "short.json", R"({"textures": ["ui.plist", "other.plist"], "texturesPng": ["ui.png"], "nodeTree": )" +
                        nodeJson("Node", "{}") + "}"));
  ASSERT_NE(root, nullptr);
  EXPECT_NE(kite::SpriteFrameCache::getInstance()->getSpriteFrameByName("green.png"), nullptr);
}

// 1,024 levels load whole; one more refuses the text with its line.
TEST_F(JsonNodeTreeTest, TreesPastTheLoadsDepthAreRefused) {
  // chainJson(1024) holds 1024 nodes counting the nodeTree root, and every one comes back.
  EXPECT_EQ(chainLength(load(tree(chainJson(1024)))), 1024);
  // Stdout is captured to find the loader's refusal line.
  testing::internal::CaptureStdout();
  EXPECT_EQ(load(tree(chainJson(1025))), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("JSON node text holds a tree deeper than the budget of 1024 levels"), std::string::npos) << log;
}

// Counts the node and every descendant, so a lone root gives 1.
int nodeCount(kite::Node* node) {
  int count = 1;
  for (kite::Node* child : node->getChildren()) count += nodeCount(child);
  return count;
}

// A file holding more than 4,096 nodes or 1,048,576 JSON values is refused
// whole, with a log line naming it and the limit; at either number it
// loads. Nodes count at every level of the tree, and only there.
TEST_F(JsonNodeTreeTest, FilesPastTheirNodeOrValueCountAreRefusedWhole) {
  const size_t maxNodes = 4096;
  const size_t maxValues = 1048576;
  // The root, one child holding the rest; objects under other keys are no
  // nodes.
  auto withNodes = [](size_t nodes) {
    const std::string plain = nodeJson("Node", "{}");
    // rest holds nodes − 2 plain nodes: one to start and one for each i from 3 to nodes − 1. With
    // the child and the root that makes nodes, so 4096 gives 4094 + 2.
    std::string rest = plain;
    for (size_t i = 3; i < nodes; ++i) rest += ", " + plain;
    // The objects under "nodeTree" and "children" inside options are decoys that must not count as
    // nodes.
    const std::string decoys = R"({"nodeTree": {}, "children": [{}, {}]})";
    return tree(nodeJson("Node", decoys, nodeJson("Node", "{}", rest)));
  };
  // Seven values around a list of zeros.
  auto withValues = [](size_t values) {
    std::string zeros = "0";
    // zeros holds values − 7 entries. With the root, action, 30, nodeTree, "Node", options and pad
    // that makes values, so 1,048,576 gives 1,048,569 zeros.
    for (size_t i = 8; i < values; ++i) zeros += ",0";
    return R"({"action": {"duration": 30}, "nodeTree": {"classname": "Node", "options": {"pad": [)" + zeros + "]}}}";
  };
  struct Limit {
    const char* what;
    size_t number;
    std::function<std::string(size_t)> file;
    int nodesAtTheNumber;
  };
  // At the value limit the tree is only its root, hence 1 node.
  const Limit limits[] = {
      {"nodes", maxNodes, withNodes, 4096},
      {"JSON values", maxValues, withValues, 1},
  };
  for (const Limit& limit : limits) {
    // Each limit is tried at its number, which must load, and one past it, which must be refused.
    for (const size_t count : {limit.number, limit.number + 1}) {
      // Both passes rewrite the same big.json.
      const std::string file = dir.write("big.json", limit.file(count));
      testing::internal::CaptureStdout();
      kite::Node* root = SceneLoader::getInstance()->createNode(file);
      const std::string log = testing::internal::GetCapturedStdout();
      if (count == limit.number) {
        EXPECT_NE(root, nullptr) << limit.what;
        if (root != nullptr) {
          EXPECT_EQ(nodeCount(root), limit.nodesAtTheNumber) << limit.what;
        }
      } else {
        EXPECT_EQ(root, nullptr) << limit.what;
        // The log line names the file, the limit and what it counts.
        EXPECT_NE(log.find(file + " holds more than the " + std::to_string(limit.number) + " " + limit.what +
                           " allowed; not read"),
                  std::string::npos)
            << log;
      }
    }
  }
}

TEST_F(JsonNodeTreeTest, ASubGraphLoadsAKsbFile) {
  // Builds a two-node ksb tree with the support code's binary writer and writes it to inner.ksb.
  ksbwriter::TreeNode root = ksb_test::node("Node", "ksb root");
  root.children.push_back(ksb_test::node("Node", "ksb child"));
  const std::vector<uint8_t> bytes = ksbwriter::write(ksb_test::document(root));
  const std::string ksb = dir.write("inner.ksb", std::string(bytes.begin(), bytes.end()));

  kite::Node* nested =
      load(tree(nodeJson("SubGraph", R"({"fileName": ")" + ksb + R"(", "x": 7, "visible": true, "tag": 2})")));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->getName(), "ksb root");
  EXPECT_NE(nested->getChildByName("ksb child"), nullptr);
  EXPECT_EQ(nested->getPositionX(), 7.0f);
  EXPECT_EQ(nested->getTag(), 2);
  // A file that does not load leaves an empty node with the keys applied.
  kite::Node* missing = load(tree(nodeJson("SubGraph", R"({"fileName": "missing.ksb", "x": 7})")));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getPositionX(), 7.0f);
}

TEST_F(JsonNodeTreeTest, FilesThatNestThemselvesStopAtTheFirstRepeat) {
  // a.json holds b.json, which holds a.json three times.
  const std::string a = dir / "a.json";
  const std::string b = dir / "b.json";
  // Each of the three copies names a.json again and carries tag 4, which shows the keys still
  // reach the node left empty.
  const std::string aAgain = nodeJson("SubGraph", R"({"fileName": ")" + a + R"(", "tag": 4})");
  dir.write("a.json", tree(nodeJson("Node", "{}", nodeJson("SubGraph", R"({"fileName": ")" + b + "\"}"))));
  dir.write("b.json", tree(nodeJson("Node", "{}", aAgain + ", " + aAgain + ", " + aAgain)));

  // Each load says it once, however often the file is named.
  for (int load = 0; load < 2; ++load) {
    // The second pass shows the repeat check starts afresh with each load and logs again.
    testing::internal::CaptureStdout();
    kite::Node* root = SceneLoader::getInstance()->createNode(a);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    kite::Node* bRoot = root->getChildren().at(0);
    ASSERT_EQ(bRoot->getChildrenCount(), 3);
    for (kite::Node* again : bRoot->getChildren()) {
      // The repeats of a.json have no children: they are left empty instead of loading again.
      EXPECT_EQ(again->getChildrenCount(), 0);
      EXPECT_EQ(again->getTag(), 4);
    }
    // The log holds exactly one line, although three nodes name a.json.
    EXPECT_EQ(log, "SceneLoader: \"" + a + "\" nests itself; left empty\n");
  }
}

TEST_F(JsonNodeTreeTest, ANestedFileLeavesTheOuterFilesPathsAndVersion) {
  // The inner file sits elsewhere and is of version 3.x; after it the outer
  // file still finds "red.png" beside itself and moves widget children.
  dir.write("outer/red.png", kite::testing_support::TempDir::read(redPath));
  // The inner file lives in inner/ with version 3.x, which does not move widget children.
  const std::string inner = dir.write("inner/inner.json", tree(nodeJson("Node", "{}"), "3.x"));
  const std::string afterNested =
      nodeJson("Sprite", R"({"fileName": "red.png"})") + ", " +
      widgetJson("ImageView", R"("ignoreSize": false, "width": 40, "height": 20)",
                 widgetJson("Button", R"("x": 1, "y": 2)"));
  const std::string outer = dir.write(
      "outer/outer.json",
      tree(nodeJson("Node", "{}", nodeJson("SubGraph", R"({"fileName": ")" + inner + "\"}") + ", " + afterNested)));

  kite::Node* root = SceneLoader::getInstance()->createNode(outer);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->getChildrenCount(), 3);
  // red.png is found beside outer.json at 8 × 8, so the inner file did not leave its folder in
  // place.
  EXPECT_EQ(root->getChildren().at(1)->getContentSize(), kite::Size(8, 8));
  // The outer file's empty version still moves the Button by the image view's anchor offset to
  // (21, 12).
  EXPECT_EQ(root->getChildren().at(2)->getChildren().at(0)->getPosition(), kite::Vec2(21, 12));
  // The GUIReader path ends back at the outer file's folder.
  EXPECT_EQ(editor::GUIReader::getInstance()->getFilePath(), dir / "outer/");
}

}  // namespace json_node_tree_test
