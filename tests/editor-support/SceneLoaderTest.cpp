/*
 * Tests of SceneLoader reading ".ksb" scene buffers: which file names it accepts, which byte
 * buffers it refuses, how it builds and prunes the node tree, its depth and node limits, and how
 * widget callbacks are bound by name to a handler node. Test readers stand in for class readers.
 * They are registered at static initialisation, each through an ObjectFactory::TInfo for
 * "<class>Reader" paired with a KsbVerifier::Registration for "<class>". Documents are built with
 * ksbwriter and loaded through the ksb_test helpers. The fixture restores load state after each
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KsbTestSupport.h"
#include "base/LoadAllowance.h"
#include "base/ObjectFactory.h"
#include "editor-support/KsbVerifier.h"
#include "editor-support/NodeReader.h"
#include "editor-support/ReaderSingleton.h"
#include "editor-support/WidgetCallBackHandlerProtocol.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "reader-probe/EmptyNodeReader.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Widget.h"

namespace scene_loader_test {

using ksb_test::document;
using ksb_test::load;
using ksb_test::node;
using ksbwriter::TreeNode;

// --- Test readers standing in for readers not built yet -----------------

// A node that hands out callbacks for the names "onClick", "onTouch" and
// "onEvent" and counts the calls.
class HandlerNode : public kite::Node, public editor::WidgetCallBackHandlerProtocol {
 public:
  // Follows the init-then-autorelease pattern, so the autorelease pool holds the node until a
  // parent or the caller retains it.
  static HandlerNode* create() {
    auto* node = new HandlerNode();
    node->init();
    node->autorelease();
    return node;
  }

  // Any other name gives an empty callback, so a widget naming "onNothing" adds no click.
  kite::ui::Widget::ClickCallback locateClickCallback(const std::string& name) override {
    if (name != "onClick") return {};
    // The lambda captures this, so it only counts while the node is alive; the tests fire widgets
    // only while they still hold the loaded tree.
    return [this](kite::Ref*) { ++clicks; };
  }
  kite::ui::Widget::TouchCallback locateTouchCallback(const std::string& name) override {
    if (name != "onTouch") return {};
    return [this](kite::Ref*, kite::ui::Widget::TouchEventType) { ++touches; };
  }
  kite::ui::Widget::EventCallback locateEventCallback(const std::string& name) override {
    if (name != "onEvent") return {};
    return [this](kite::Ref*, int) { ++events; };
  }

  // Counters read back after the widgets are fired; each starts at zero for every node made.
  int clicks = 0;
  int touches = 0;
  int events = 0;
};

// Readers of the test classes: the common options applied with the node
// reader to a new node of the class.
template <typename Made>
class TestNodeReader : public reader_probe::EmptyNodeReader {
 public:
  static TestNodeReader* getInstance() { return editor::readerInstance<TestNodeReader>(); }
  // This is the factory function the TInfo registrations below take, and it returns the same
  // object as getInstance.
  static kite::Ref* createInstance() { return getInstance(); }

  // The tests find children by name and compare their state, and both of those come from
  // NodeReader applying the common options to the newly made node.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override {
    Made* made = Made::create();
    editor::NodeReader::getInstance()->setPropsWithFlatBuffers(made, options);
    return made;
  }
};

// A widget that keeps its event callback where a test can fire it.
class EventWidget : public kite::ui::Widget {
 public:
  static EventWidget* create() {
    auto* widget = new EventWidget();
    widget->init();
    widget->autorelease();
    return widget;
  }
  // Keeps the callback instead of registering it, so a test can call it directly. It stays empty
  // when nothing is bound, which is why fire checks it before calling.
  void addWidgetEventListener(const EventCallback& callback) override { eventCallback = callback; }
  // Touch ended, then click.
  void fireRelease() { releaseUpEvent(); }

  EventCallback eventCallback;
};

// A widget taking its callback fields from the common options, as the
// widget reader does.
class TestWidgetReader : public reader_probe::EmptyNodeReader {
 public:
  static TestWidgetReader* getInstance() { return editor::readerInstance<TestWidgetReader>(); }
  static kite::Ref* createInstance() { return getInstance(); }

  // Builds the widget the same way TestNodeReader does, then copies callBackType and callBackName
  // out of the options, read as WidgetOptions; the handler tests bind against these two fields.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override {
    EventWidget* widget = EventWidget::create();
    editor::NodeReader::getInstance()->setPropsWithFlatBuffers(widget, options);
    const auto* common = editor::ksb::as<flatbuffers::WidgetOptions>(options);
    widget->setCallbackType(editor::ksb::str(common->callBackType()));
    widget->setCallbackName(editor::ksb::str(common->callBackName()));
    return widget;
  }
};

// A reader whose node creation fails.
class FailingReader : public reader_probe::EmptyNodeReader {
 public:
  // Does not override createNodeWithFlatBuffers, so it keeps EmptyNodeReader's; the tree test
  // expects its node "failing" to be dropped.
  static FailingReader* getInstance() { return editor::readerInstance<FailingReader>(); }
  static kite::Ref* createInstance() { return getInstance(); }
};

using editor::KsbVerifier;
// Every verify function here checks the options as WidgetOptions, which is the table ksbwriter's
// node helper writes.
const kite::ObjectFactory::TInfo handlerReaderInfo("TestHandlerReader", &TestNodeReader<HandlerNode>::createInstance);
const KsbVerifier::Registration handlerVerify("TestHandler", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
const kite::ObjectFactory::TInfo widgetReaderInfo("TestWidgetReader", &TestWidgetReader::createInstance);
const KsbVerifier::Registration widgetVerify("TestWidget", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
const kite::ObjectFactory::TInfo failingReaderInfo("TestFailingReader", &FailingReader::createInstance);
const KsbVerifier::Registration failingVerify("TestFailing", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
const kite::ObjectFactory::TInfo pageViewReaderInfo("TestPageViewReader",
                                                    &TestNodeReader<kite::ui::PageView>::createInstance);
const KsbVerifier::Registration pageViewVerify("TestPageView", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
const kite::ObjectFactory::TInfo listViewReaderInfo("TestListViewReader",
                                                    &TestNodeReader<kite::ui::ListView>::createInstance);
const KsbVerifier::Registration listViewVerify("TestListView", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
const kite::ObjectFactory::TInfo layoutReaderInfo("TestLayoutReader",
                                                  &TestNodeReader<kite::ui::Layout>::createInstance);
const KsbVerifier::Registration layoutVerify("TestLayout", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
// A reader the application registered without its verify function.
const kite::ObjectFactory::TInfo unverifiedReaderInfo("TestUnverifiedReader",
                                                      &TestNodeReader<kite::Node>::createInstance);

// Lists the children in getChildren order, which is the order they were added rather than z order,
// so tests can compare whole sequences.
std::vector<std::string> names(const kite::Node* parent) {
  std::vector<std::string> result;
  for (kite::Node* child : parent->getChildren()) result.push_back(child->getName());
  return result;
}

// Loading a file caches its timeline under the name given: it goes after
// the test, so that a later test's file of the same name is read afresh.
class SceneLoaderTest : public ::testing::Test {
  // Members are destroyed in reverse order, so _loadState is restored before directorEnder runs.
  kite_test::DirectorEnder directorEnder;
 private:
  kite_test::LoadStateRestorer _loadState;
};

// --- Choosing the loader by the file name --------------------------------

TEST_F(SceneLoaderTest, FileNameSuffixChoosesTheLoader) {
  kite::testing_support::TempDir files;
  // One valid document, whose root is named "root", is written under every name in the table, so
  // only the name varies from row to row.
  const std::vector<uint8_t> bytes = ksbwriter::write(document(node("Node", "root")));
  const std::string text(bytes.begin(), bytes.end());
  kite::FileUtils* fileUtils = kite::FileUtils::getInstance();
  // The search paths are saved here and put back at the end, so the temporary directory does not
  // stay on the search path for later tests.
  const std::vector<std::string> searchPaths = fileUtils->getSearchPaths();
  fileUtils->addSearchPath(files.path(), true);

  struct Row {
    const char* name;
    bool loads;
  };
  // Only a lowercase ".ksb" at the very end loads, and that includes the bare name "ksb".
  // "upper.KSB" fails because the suffix check is case sensitive, "screen.ksb.bak" fails because
  // the suffix must end the name, and "missing.ksb" fails because it is never written.
  const Row rows[] = {
      {"screen.ksb", true},  {"two.dots.ksb", true}, {"ksb", true},
      {"upper.KSB", false},  {"screen.json", false}, {"screen.ExportJson", false},
      {"screen.txt", false}, {"missing.ksb", false}, {"screen.ksb.bak", false},
  };
  for (const Row& row : rows) {
    if (std::string(row.name) != "missing.ksb") files.write(row.name, text);
    kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(row.name);
    EXPECT_EQ(loaded != nullptr, row.loads) << row.name;
    if (loaded != nullptr) {
      EXPECT_EQ(loaded->getName(), "root") << row.name;
    }
  }
  fileUtils->setSearchPaths(searchPaths);
}

TEST_F(SceneLoaderTest, BytesThatDoNotVerifyGiveNull) {
  // Starts from a valid buffer, a root with one SingleNode child, so each broken case differs from
  // one that loads.
  TreeNode root = node("Node", "root");
  root.children.push_back(node("SingleNode", "child"));
  root.children.back().classTable = ksbwriter::singleNodeTable();
  const std::vector<uint8_t> valid = ksbwriter::write(document(root));
  ASSERT_NE(load(valid), nullptr);

  // The cases are an empty buffer, three bytes, the first 8 bytes and the first half of the valid
  // buffer.
  std::vector<std::vector<uint8_t>> broken = {
      {},
      {1, 0, 0},
      std::vector<uint8_t>(valid.begin(), valid.begin() + 8),
      std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2)),
  };
  // The root offset past the end, and pointing at itself.
  for (uint32_t rootOffset : {0xFFFFFF00u, 0u}) {
    std::vector<uint8_t> patched = valid;
    // Writes the 32-bit root offset little-endian over the first four bytes; for example,
    // 0xFFFFFF00 becomes the bytes 00 FF FF FF.
    for (int i = 0; i < 4; ++i) patched[static_cast<size_t>(i)] = static_cast<uint8_t>(rootOffset >> (8 * i));
    broken.push_back(patched);
  }
  for (size_t i = 0; i < broken.size(); ++i) EXPECT_EQ(load(broken[i]), nullptr) << "case " << i;
  // Misaligned bytes are refused rather than read unaligned.
  std::vector<uint8_t> shifted(valid.size() + 1);
  // The vector's storage is aligned, so copying from index 1 puts the valid bytes at an odd
  // address.
  std::copy(valid.begin(), valid.end(), shifted.begin() + 1);
  EXPECT_EQ(kite::SceneLoader::getInstance()->nodeWithFlatBuffersBuffer(shifted.data() + 1, valid.size(), {}), nullptr);
  // Without a node tree.
  EXPECT_EQ(load(ksbwriter::Document()), nullptr);
}

// --- Building the tree ---------------------------------------------------

TEST_F(SceneLoaderTest, TreeKeepsFileOrderAndDropsWhatNoReaderBuilds) {
  TreeNode root = node("Node", "root");
  root.children.push_back(node("Node", "first"));
  // Children of a dropped node go with it, so "below unknown" never appears, even though its own
  // class has a reader.
  TreeNode unknown = node("NoSuchClass", "unknown");
  unknown.children.push_back(node("Node", "below unknown"));
  root.children.push_back(unknown);
  root.children.push_back(node("TestFailing", "failing"));
  // Has a reader but no verify function, so it is dropped.
  root.children.push_back(node("TestUnverified", "unverified"));
  TreeNode bare = node("Node", "no options");
  bare.hasOptions = false;
  root.children.push_back(bare);
  TreeNode nameless = node("Node", "no class name");
  nameless.className.reset();
  root.children.push_back(nameless);
  // A non-empty custom class name wins over the class name, so this node loads as a SingleNode
  // even though "NoSuchClass" has no reader.
  TreeNode custom = node("NoSuchClass", "custom");
  custom.customClassName = "SingleNode";
  custom.classTable = ksbwriter::singleNodeTable();
  root.children.push_back(custom);
  // A custom name with no reader drops the node; the loader does not fall back to "Node", which
  // could have built it.
  TreeNode customUnknown = node("Node", "custom unknown");
  customUnknown.customClassName = "NoSuchCustom";
  root.children.push_back(customUnknown);
  TreeNode emptyCustom = node("Node", "empty custom");
  // An empty custom name falls back to the class name "Node".
  emptyCustom.customClassName = "";
  root.children.push_back(emptyCustom);
  TreeNode last = node("Node", "last");
  last.options.zOrder = -1;
  root.children.push_back(last);

  // Records the name of every child passed to the callback, in the order of the calls.
  std::vector<std::string> called;
  kite::Node* loaded = load(
      document(root), [&called](kite::Ref* child) { called.push_back(static_cast<kite::Node*>(child)->getName()); });
  ASSERT_NE(loaded, nullptr);
  // Children keep their own z order: "last" sorts first when drawn, but
  // stays last in arrival.
  EXPECT_EQ(names(loaded), (std::vector<std::string>{"first", "custom", "empty custom", "last"}));
  // Z order -1 does not move "last" in the children list; only getLocalZOrder shows it.
  EXPECT_EQ(loaded->getChildByName("last")->getLocalZOrder(), -1);
  // The root is never passed to the callback.
  EXPECT_EQ(called, names(loaded));
}

TEST_F(SceneLoaderTest, PageAndListViewsTakeOnlyTheirKindOfChildrenButAllReachTheCallback) {
  TreeNode root = node("Node", "root");
  // Each view gets three children of different kinds: a Layout, a Widget and a plain Node.
  for (const char* container : {"TestPageView", "TestListView"}) {
    TreeNode view = node(container, container);
    view.children.push_back(node("TestLayout", std::string(container) + " layout"));
    view.children.push_back(node("TestWidget", std::string(container) + " widget"));
    view.children.push_back(node("Node", std::string(container) + " node"));
    root.children.push_back(view);
  }
  std::vector<std::string> called;
  kite::Node* loaded = load(
      document(root), [&called](kite::Ref* child) { called.push_back(static_cast<kite::Node*>(child)->getName()); });
  ASSERT_NE(loaded, nullptr);
  // A PageView keeps only its Layout child, while a ListView keeps both its Layout and its Widget;
  // neither keeps the plain Node.
  EXPECT_EQ(names(loaded->getChildByName("TestPageView")), std::vector<std::string>{"TestPageView layout"});
  EXPECT_EQ(names(loaded->getChildByName("TestListView")),
            (std::vector<std::string>{"TestListView layout", "TestListView widget"}));
  // The callback runs in post-order, each view after its three children, and the plain Node
  // children that were not added still reach it.
  EXPECT_EQ(called, (std::vector<std::string>{"TestPageView layout", "TestPageView widget", "TestPageView node",
                                              "TestPageView", "TestListView layout", "TestListView widget",
                                              "TestListView node", "TestListView"}));
}

TEST_F(SceneLoaderTest, RootOfUnknownClassGivesNullThoughItsChildrenAreValid) {
  TreeNode root = node("NoSuchClass", "root");
  root.children.push_back(node("Node", "valid"));
  // A root that cannot be built refuses the whole file, so its valid children are not returned in
  // its place.
  EXPECT_EQ(load(document(root)), nullptr);
}

TEST_F(SceneLoaderTest, ApplicationRegistersVerifyFunctionBesideItsReader) {
  const TreeNode root = node("TestUnverifiedLater", "root");
  // Registers a reader that lives only for this test. Its class has no verify function yet, so the
  // first load is refused.
  const kite::ObjectFactory::TInfo reader("TestUnverifiedLaterReader", &TestNodeReader<kite::Node>::createInstance);
  EXPECT_EQ(load(document(root)), nullptr);
  // Once the verify function is registered under the class name, the same document loads.
  KsbVerifier::registerOptionsVerify("TestUnverifiedLater", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
  kite::Node* loaded = load(document(root));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getName(), "root");
}

TEST_F(SceneLoaderTest, OldClassNamesReadByTheirCurrentReaders) {
  struct Row {
    const char* className;
    const char* customClassName;
    const char* optionsClass;
  };
  // Old names map to their current options classes: Panel to Layout, TextArea and Label to Text,
  // TextButton to Button, LabelAtlas to TextAtlas and LabelBMFont to TextBMFont. A custom name
  // replaces "Node" and is itself renamed, so Node/Panel gives Layout. ProjectNode and SimpleAudio
  // keep their own class names despite the custom name "Mine".
  const Row rows[] = {
      {"Panel", "", "Layout"},
      {"TextArea", "", "Text"},
      {"Label", "", "Text"},
      {"TextButton", "", "Button"},
      {"LabelAtlas", "", "TextAtlas"},
      {"LabelBMFont", "", "TextBMFont"},
      {"Node", "Panel", "Layout"},
      {"Node", "MyNode", "MyNode"},
      {"Layout", "", "Layout"},
      {"ProjectNode", "Mine", "ProjectNode"},
      {"SimpleAudio", "Mine", "SimpleAudio"},
  };
  for (const Row& row : rows) {
    TreeNode written = node(row.className, "n");
    written.customClassName = row.customClassName;
    const std::vector<uint8_t> bytes = ksbwriter::write(document(written));
    // optionsClassName is called on the tree alone, with no load through the loader.
    const auto* tree = flatbuffers::GetRoot<flatbuffers::KsbRoot>(bytes.data())->nodeTree();
    EXPECT_EQ(kite::SceneLoader::optionsClassName(tree), row.optionsClass) << row.className << row.customClassName;
  }
}

TEST_F(SceneLoaderTest, SingleNodeBuildsTheSameNodeAsNode) {
  TreeNode plain = node("Node", "same");
  plain.options.position = flatbuffers::Position(3, 4);
  plain.options.scale = flatbuffers::Scale(2, 2);
  plain.options.actionTag = 8;
  plain.options.layout = ksbwriter::LayoutOptions();
  plain.options.layout->horizontalEdge = "RightEdge";
  // Same options as plain, namely position (3, 4), scale (2, 2), action tag 8 and a right
  // horizontal edge; only the class and its table differ.
  TreeNode single = plain;
  single.className = "SingleNode";
  single.classTable = ksbwriter::singleNodeTable();
  EXPECT_EQ(ksb_test::nodeState(load(document(single))), ksb_test::nodeState(load(document(plain))));
}

TEST_F(SceneLoaderTest, NestedFileWithoutAFileNameIsAnEmptyNodeWithItsChildren) {
  TreeNode root = node("Node", "root");
  TreeNode nested = node("ProjectNode", "nested");
  // A ProjectNode table with an empty file name, so no nested file is read.
  nested.classTable = ksbwriter::projectNodeTable({});
  nested.children.push_back(node("Node", "inside"));
  root.children.push_back(nested);
  kite::Node* loaded = load(document(root));
  ASSERT_NE(loaded, nullptr);
  kite::Node* built = loaded->getChildByName("nested");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(names(built), std::vector<std::string>{"inside"});
  // Looking up an action by the node's own tag checks that no timeline action was attached for the
  // missing file.
  EXPECT_EQ(built->getActionByTag(built->getTag()), nullptr);
}

// 1,024 levels load whole; one more refuses the file with its line.
TEST_F(SceneLoaderTest, DeepTreeLoadsUpToTheLoadsDepth) {
  for (int depth : {1024, 1025}) {
    TreeNode root = node("Node", "level");
    // tail points into the previous level's children, which gets no further push after tail moves
    // down, so the pointer stays valid.
    TreeNode* tail = &root;
    for (int i = 1; i < depth; ++i) {
      tail->children.push_back(node("Node", "level"));
      tail = &tail->children.back();
    }
    // Captures stdout so the refusal message can be checked.
    testing::internal::CaptureStdout();
    kite::Node* loaded = load(document(root));
    const std::string log = testing::internal::GetCapturedStdout();
    if (depth > 1024) {
      EXPECT_EQ(loaded, nullptr);
      EXPECT_NE(log.find("buffer holds a tree deeper than the budget of 1024 levels"), std::string::npos) << log;
      continue;
    }
    ASSERT_NE(loaded, nullptr) << log;
    int levels = 1;
    // Counts down the single-child chain with the root as level 1, so a chain of 1024 nodes gives
    // 1024.
    for (kite::Node* at = loaded; at->getChildrenCount() == 1; at = at->getChildren().front()) ++levels;
    EXPECT_EQ(levels, depth);
  }
}

TEST_F(SceneLoaderTest, SubtreeListedManyTimesOverIsRefusedPastTheNodeLimit) {
  // 20 levels, each with the next level and a leaf.
  TreeNode root = node("Node", "level");
  TreeNode* tail = &root;
  for (int i = 1; i < 20; ++i) {
    tail->children.push_back(node("Node", "level"));
    tail->children.push_back(node("Node", "leaf"));
    // Descends into front, the "level" child, so each level holds the next level first and its
    // leaf second.
    tail = &tail->children.front();
  }
  std::vector<uint8_t> bytes = ksbwriter::write(document(root));
  ASSERT_NE(load(bytes), nullptr);
  // Point every leaf entry at its sibling level: 2^19 paths through 20 tables.
  const flatbuffers::NodeTree* level = flatbuffers::GetRoot<flatbuffers::KsbRoot>(bytes.data())->nodeTree();
  std::vector<size_t> patches;
  // Follows child 0 while a table has two children; the bottom level has none, so 19 vectors are
  // collected.
  for (; editor::ksb::size(level->children()) == 2; level = level->children()->Get(0)) {
    // Offset of the children vector's first slot within the buffer.
    patches.push_back(static_cast<size_t>(level->children()->Data() - bytes.data()));
  }
  ASSERT_EQ(patches.size(), 19u);
  for (size_t at : patches) {
    uint32_t first = 0;
    std::memcpy(&first, &bytes[at], 4);
    // Each slot holds an offset from its own address, and the second slot sits 4 bytes further on.
    // For example, if slot 0 at byte 100 holds 40, its table is at 140, so slot 1 at byte 104
    // needs 36.
    const uint32_t second = first - 4;  // the same table, seen from the next slot
    std::memcpy(&bytes[at + 4], &second, 4);
  }
  EXPECT_EQ(load(bytes), nullptr);
}

// --- Callbacks by name -----------------------------------------------------

TreeNode widget(const std::string& name, const std::string& type, const std::string& callback) {
  // Builds a TestWidget node; TestWidgetReader copies these two fields onto the widget.
  TreeNode result = node("TestWidget", name);
  result.options.callBackType = type;
  result.options.callBackName = callback;
  return result;
}

TEST_F(SceneLoaderTest, HandlerBindsWidgetCallbacksByName) {
  TreeNode root = node("TestHandler", "handler");
  root.children.push_back(widget("click", "Click", "onClick"));
  root.children.push_back(widget("touch", "Touch", "onTouch"));
  root.children.push_back(widget("event", "Event", "onEvent"));
  root.children.push_back(widget("unknown name", "Click", "onNothing"));
  root.children.push_back(widget("unknown type", "click", "onClick"));
  TreeNode holder = node("Node", "holder");
  holder.children.push_back(widget("nested click", "Click", "onClick"));
  root.children.push_back(holder);

  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  kite::testing_support::TempDir files;
  const std::vector<uint8_t> bytes = ksbwriter::write(document(root));
  const std::string path = files.write("handler.ksb", std::string(bytes.begin(), bytes.end()));
  // The file's root is the HandlerNode itself, hence the cast of the returned node.
  auto* handler = dynamic_cast<HandlerNode*>(loader->createNodeWithFlatBuffersFile(path));
  ASSERT_NE(handler, nullptr);
  // The file's handler served its own widgets only.
  EXPECT_EQ(loader->getCallbackHandlerCount(), 0);

  // Each widget fires a release (touch ended, then click) and an event.
  auto fire = [handler](const std::string& name) {
    kite::Node* found = handler->getChildByName(name);
    // "nested click" sits under "holder", one level down, and is still bound to the root handler.
    if (found == nullptr) found = handler->getChildByName("holder")->getChildByName(name);
    auto* widget = dynamic_cast<EventWidget*>(found);
    ASSERT_NE(widget, nullptr) << name;
    widget->fireRelease();
    // Only the widget whose type is "Event" has an event callback stored.
    if (widget->eventCallback) widget->eventCallback(widget, 0);
  };
  for (const char* name : {"click", "touch", "event", "unknown name", "unknown type", "nested click"}) fire(name);
  // Two clicks, from "click" and "nested click". Releasing the "touch" widget adds one touch but
  // no click, "unknown name" got an empty callback, and the lowercase type "click" is not bound.
  EXPECT_EQ(handler->clicks, 2);
  EXPECT_EQ(handler->touches, 1);
  EXPECT_EQ(handler->events, 1);
}

// A refused load takes back the handler its root pushed: later files do
// not bind to a node of a tree that was never handed out.
TEST_F(SceneLoaderTest, ARefusedLoadLeavesNoHandlerBehind) {
  TreeNode root = node("TestHandler", "handler");
  root.children.push_back(node("Node", "child"));
  kite::testing_support::TempDir files;
  const std::vector<uint8_t> bytes = ksbwriter::write(document(root));
  const std::string path = files.write("handler.ksb", std::string(bytes.begin(), bytes.end()));
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  // The file has two nodes, the handler root and its child. Two nodes left lets the load finish;
  // one left refuses it after the root has already been built.
  for (const uint64_t nodesLeft : {2, 1}) {
    const kite::LoadAllowance::Scope load("screen");
    // Draws 65536 minus nodesLeft inside the scope, so at most nodesLeft more nodes can be built
    // by this load.
    ASSERT_TRUE(kite::LoadAllowance::draw(kite::LoadAllowance::Kind::NODES, 65536 - nodesLeft));
    testing::internal::CaptureStdout();
    kite::Node* loaded = loader->createNodeWithFlatBuffersFile(path);
    // The captured refusal log is discarded, since only the handler count matters here.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded != nullptr, nodesLeft == 2) << nodesLeft;
    EXPECT_EQ(loader->getCallbackHandlerCount(), 0) << nodesLeft;
  }
}

TEST_F(SceneLoaderTest, WidgetsOutsideAnyHandlerGetNothing) {
  TreeNode root = node("Node", "root");
  root.children.push_back(widget("click", "Click", "onClick"));
  kite::Node* loaded = load(document(root));
  ASSERT_NE(loaded, nullptr);
  auto* clickWidget = dynamic_cast<EventWidget*>(loaded->getChildByName("click"));
  ASSERT_NE(clickWidget, nullptr);
  // The root is a plain Node, so no handler was in reach and the release has no callback to reach.
  clickWidget->fireRelease();  // nothing bound: nothing to call
  EXPECT_EQ(kite::SceneLoader::getInstance()->getCallbackHandlerCount(), 0);
}

TEST_F(SceneLoaderTest, BindCallbackByTypeAndHandler) {
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  // A handler made directly, with no load, to test bindCallback on its own.
  HandlerNode* handler = HandlerNode::create();
  kite::ui::Widget* sender = kite::ui::Widget::create();
  struct Row {
    const char* name;
    const char* type;
    kite::Node* handler;
    bool bound;
  };
  // Binding succeeds only for an exact type, "Click", "Touch" or "Event", whose locator knows the
  // name, on a node implementing the handler protocol. "onClick" with "Touch" fails because
  // locateTouchCallback returns an empty callback, lowercase and empty types fail, and so do a
  // null handler and a plain Node.
  const Row rows[] = {
      {"onClick", "Click", handler, true},  {"onTouch", "Touch", handler, true},
      {"onEvent", "Event", handler, true},  {"onClick", "Touch", handler, false},
      {"onClick", "click", handler, false}, {"onClick", "", handler, false},
      {"onClick", "Click", nullptr, false}, {"onClick", "Click", kite::Node::create(), false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(loader->bindCallback(row.name, row.type, sender, row.handler), row.bound) << row.name << " " << row.type;
  }
}

}  // namespace scene_loader_test
