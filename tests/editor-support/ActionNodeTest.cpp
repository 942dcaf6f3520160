// The older UI actions on a small widget tree: frames read from JSON and
// from the binary export, posing at a time, the built action played on the
// director's scheduler.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "ContainerTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "editor-support/ActionNode.h"
#include "editor-support/ActionObject.h"
#include "editor-support/ActionTagIndex.h"
#include "editor-support/KiteLoader.h"
#include "ui/Widget.h"
#include "support/DirectorEnder.h"

namespace action_node_test {

using editor::ActionNode;
using editor::ActionObject;

// Builds root, holder and hero, where only hero has action tag 7 and starts at (5, 5). The tag
// sits one level down, so binding has to search below the root's direct children.
class ActionNodeTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    _root = kite::ui::Widget::create();
    // Retained because create autoreleases and TearDown clears the pool only after the root has
    // been exited.
    _root->retain();
    _hero = kite::ui::Widget::create();
    _hero->setActionTag(7);
    _hero->setPosition(kite::Vec2(5.0f, 5.0f));
    auto* holder = kite::ui::Widget::create();
    holder->addChild(_hero);
    _root->addChild(holder);
    _root->onEnter();
  }
  void TearDown() override {
    _root->onExit();
    _root->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // An action object read from JSON text, or from the same text encoded as
  // a binary export.
  ActionObject* readAction(const std::string& json, bool binary, kite::Ref* root) {
    auto* action = new ActionObject();
    // Autoreleased so each action object lives until TearDown clears the pool.
    action->autorelease();
    if (binary) {
      const std::string bytes = container_test::encode(json);
      editor::KiteLoader loader;
      EXPECT_TRUE(loader.readBinaryBuffer(bytes.data(), bytes.size()));
      action->initWithBinary(&loader, loader.getRootNode(), root);
    } else {
      rapidjson::Document document;
      document.Parse(json.c_str());
      EXPECT_FALSE(document.HasParseError()) << json;
      action->initWithDictionary(document, root);
    }
    return action;
  }
  ActionNode* readNode(const std::string& frames, bool binary = false, float unitTime = 0.1f) {
    // Wraps the frames in one node for tag 7, with a default unit time of 0.1 s, so frame 10 falls
    // at 1 s.
    const std::string json = R"({"name": "a", "unittime": )" + std::to_string(unitTime) +
                             R"(, "actionnodelist": [{"ActionTag": 7, "actionframelist": [)" + frames + "]}]}";
    ActionObject* action = readAction(json, binary, _root);
    // Null when the text gave no node, which lets the callers fail on the missing node.
    return action->getActionNodes().empty() ? nullptr : action->getActionNodes().at(0);
  }

  // Drives the director's scheduler by hand so played actions advance by exact amounts.
  static void tick(float seconds) { kite::Director::getInstance()->getScheduler()->update(seconds); }

  kite::ui::Widget* _root = nullptr;
  kite::ui::Widget* _hero = nullptr;
};

TEST_F(ActionNodeTest, TotalTimeIsTheLongestSpanInUnits) {
  const struct {
    const char* json;
    float jsonTotal;
    float binaryTotal;
  } cases[] = {
      {R"({"name": "a", "unittime": 0.1, "actionnodelist": [
            {"ActionTag": 7, "actionframelist": [{"frameid": 5, "rotation": 0}, {"frameid": 30, "rotation": 9}]},
            {"ActionTag": 7, "actionframelist": [{"frameid": 0, "opacity": 0}, {"frameid": 10, "opacity": 9}]}]})",
       2.5f, 2.5f},
      // Without "unittime" JSON reads 0, so every duration and the total
      // are 0; the binary form keeps the initial 0.1.
      {R"({"name": "a", "actionnodelist": [
            {"ActionTag": 7, "actionframelist": [{"frameid": 5, "rotation": 0}, {"frameid": 30, "rotation": 9}]}]})",
       0.0f, 2.5f},
      {R"({"name": "a", "unittime": 0.5, "actionnodelist": [{"ActionTag": 7}]})", 0.0f, 0.0f},
  };
  // The first node spans frames 5 to 30, which is 25 units or 2.5 s, and the second spans 0 to 10,
  // or 1 s; the total is the longer span, and frame 5's offset from 0 is not counted. A node with
  // no frames gives 0.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(readAction(c.json, false, _root)->getTotalTime(), c.jsonTotal) << c.json;
    EXPECT_FLOAT_EQ(readAction(c.json, true, _root)->getTotalTime(), c.binaryTotal) << c.json;
  }
}

TEST_F(ActionNodeTest, FrameSpanOfEmptyAndFarFrames) {
  // An empty frame list reports 0 for both the first and the last index.
  ActionNode* empty = readNode("");
  EXPECT_EQ(empty->getFirstFrameIndex(), 0);
  EXPECT_EQ(empty->getLastFrameIndex(), 0);
  ActionNode* far = readNode(R"({"frameid": 100000, "rotation": 1}, {"frameid": 100005, "opacity": 1})");
  // The first index is one below the smallest frameid, while the last is the largest frameid
  // itself.
  EXPECT_EQ(far->getFirstFrameIndex(), 99999);
  EXPECT_EQ(far->getLastFrameIndex(), 100005);
}

TEST_F(ActionNodeTest, FramesOfEachKindAsRead) {
  // "frame kind: values" of every list, in list order.
  const auto describe = [](ActionNode* node) {
    std::string text;
    // Each list is cast to the frame type of its kind, so every list holds only its own type.
    for (const editor::ActionFrame* frame : node->getFrames(ActionNode::kMoveFrames)) {
      const auto* move = static_cast<const editor::ActionMoveFrame*>(frame);
      text += "move " + std::to_string(frame->getFrameIndex()) + ": " + std::to_string(int(move->getPosition().x)) +
              "," + std::to_string(int(move->getPosition().y)) + "; ";
    }
    for (const editor::ActionFrame* frame : node->getFrames(ActionNode::kScaleFrames)) {
      const auto* scale = static_cast<const editor::ActionScaleFrame*>(frame);
      // Scales are cut to three characters, so 2 reads "2.0" and 0.5 reads "0.5".
      text += "scale: " + std::to_string(scale->getScaleX()).substr(0, 3) + "," +
              std::to_string(scale->getScaleY()).substr(0, 3) + "; ";
    }
    for (const editor::ActionFrame* frame : node->getFrames(ActionNode::kTintFrames)) {
      const kite::Color3B colour = static_cast<const editor::ActionTintFrame*>(frame)->getColor();
      text += "tint: " + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b) +
              "; ";
    }
    const auto& rotations = node->getFrames(ActionNode::kRotationFrames);
    const auto& fades = node->getFrames(ActionNode::kFadeFrames);
    text += std::to_string(rotations.size()) + " rotations, " + std::to_string(fades.size()) + " fades";
    return text;
  };
  const struct {
    const char* frames;
    const char* json;
    const char* binary;
  } cases[] = {
      {R"({"frameid": 3, "positionx": 12})", "move 3: 12,0; 0 rotations, 0 fades", nullptr},
      // The binary form makes a move frame at "positiony", a tint at "colorr".
      {R"({"frameid": 3, "positionx": 12, "positiony": -4})", "move 3: 12,-4; 0 rotations, 0 fades",
       "move 3: 12,-4; 0 rotations, 0 fades"},
      {R"({"colorr": 300})", "tint: 44,0,0; 0 rotations, 0 fades", "tint: 44,255,255; 0 rotations, 0 fades"},
      {R"({"colorg": 2, "colorr": -1})", "tint: 255,2,0; 0 rotations, 0 fades",
       "tint: 255,2,255; 0 rotations, 0 fades"},
      {R"({"frameid": 1, "scalex": 2, "scaley": 0.5, "rotation": 10, "opacity": 9})",
       "scale: 2.0,0.5; 1 rotations, 1 fades", "scale: 2.0,0.5; 1 rotations, 1 fades"},
  };
  // Colours wrap to a byte: 300 becomes 44 and -1 becomes 255. Channels that are left out read 0
  // from JSON but 255 from the binary form. A null binary expectation skips the binary read for a
  // case with no "positiony".
  for (const auto& c : cases) {
    EXPECT_EQ(describe(readNode(c.frames)), c.json) << c.frames;
    if (c.binary != nullptr) {
      EXPECT_EQ(describe(readNode(c.frames, true)), c.binary) << c.frames;
    }
  }
}

TEST_F(ActionNodeTest, UpdateToTimeEasesBetweenTheFramesAroundIt) {
  const char* frames = R"({"frameid": 10, "tweenType": 7, "positionx": 100, "positiony": 0},
                          {"frameid": 20, "tweenType": 4, "positionx": 200, "positiony": 40},
                          {"frameid": 0, "scalex": 1, "scaley": 1}, {"frameid": 30, "scalex": 3, "scaley": 3})";
  for (bool binary : {false, true}) {
    ActionNode* node = readNode(frames, binary);
    // Tag 7 is found on hero through the holder.
    ASSERT_EQ(node->getTargetNode(), _hero);
    const struct {
      float time;
      bool result;
      float x, y, scale;
    } cases[] = {
        // Exactly on frame 10: applied whole.
        {1.0f, true, 100.0f, 0.0f, 1.6666666f},
        // Halfway to frame 20, eased by frame 20's quadratic ease-in.
        {1.5f, true, 125.0f, 10.0f, 2.0f},
        // Before the first move frame: that frame whole; the scale list,
        // last to decide, lies around the time.
        {0.5f, true, 100.0f, 0.0f, 1.3333333f},
        // Past every frame: nothing changes, and nothing reports true.
        {4.0f, false, 100.0f, 0.0f, 1.3333333f},
    };
    // Cases run in order on the same hero. The scale goes linearly from 1 at frame 0 to 3 at frame
    // 30, so frame 10 gives 1 + 2·10/30 ≈ 1.667. At frame 15 the quadratic ease-in of 0.5 gives
    // 0.25, so x = 100 + 0.25·100 = 125 and y = 0.25·40 = 10. The 4.0 case expects the values left
    // by the 0.5 case.
    for (const auto& c : cases) {
      EXPECT_EQ(node->updateToTime(c.time), c.result) << c.time;
      EXPECT_NEAR(_hero->getPositionX(), c.x, 1e-3f) << c.time;
      EXPECT_NEAR(_hero->getPositionY(), c.y, 1e-3f) << c.time;
      EXPECT_NEAR(_hero->getScaleX(), c.scale, 1e-3f) << c.time;
    }
  }
  // Before the first frame of the only list: false.
  ActionNode* single = readNode(R"({"frameid": 10, "rotation": 30}, {"frameid": 20, "rotation": 60})");
  // Time 0.2 is frame 2, before frame 10: the first frame's rotation of 30 is still applied whole,
  // but with no list lying around the time the call reports false.
  EXPECT_FALSE(single->updateToTime(0.2f));
  EXPECT_FLOAT_EQ(_hero->getRotation(), 30.0f);
}

TEST_F(ActionNodeTest, PlayingEndsAtTheLastFramesValues) {
  // Blue and green first: the binary form makes the tint at "colorr".
  const char* frames = R"({"frameid": 0, "positionx": 0, "positiony": 0, "opacity": 255, "colorb": 255, "colorg": 255, "colorr": 255},
                          {"frameid": 5, "positionx": 50, "positiony": 20, "rotation": 0},
                          {"frameid": 10, "positionx": 80, "positiony": 30, "rotation": 90, "opacity": 100,
                           "colorb": 30, "colorg": 20, "colorr": 10})";
  for (bool binary : {false, true}) {
    // Hero is reset so the binary pass starts from the same pose as the JSON pass.
    _hero->setPosition(kite::Vec2(5.0f, 5.0f));
    _hero->setRotation(0.0f);
    ActionNode* node = readNode(frames, binary);
    EXPECT_TRUE(node->isActionDone()) << "nothing runs before playing";
    node->playAction();
    EXPECT_FALSE(node->isActionDone());
    // Twelve ticks of 0.1 s cover the 1 s span from frame 0 to frame 10, even counting a first
    // tick that only starts the clock.
    for (int i = 0; i < 12; ++i) tick(0.1f);
    EXPECT_TRUE(node->isActionDone());
    EXPECT_NEAR(_hero->getPositionX(), 80.0f, 1e-3f);
    EXPECT_NEAR(_hero->getPositionY(), 30.0f, 1e-3f);
    EXPECT_NEAR(_hero->getRotation(), 90.0f, 1e-3f);
    EXPECT_EQ(_hero->getOpacity(), 100);
    EXPECT_EQ(_hero->getColor(), kite::Color3B(10, 20, 30));
  }
}

TEST_F(ActionNodeTest, UnitTimeChangesRebuildTheAction) {
  ActionNode* node = readNode(R"({"frameid": 0, "rotation": 0}, {"frameid": 10, "rotation": 90})");
  node->setUnitTime(0.5f);  // now 5 s
  node->playAction();
  tick(0.0f);  // the first step starts the clock
  tick(2.5f);
  // 2.5 s of the 5 s action gives 45 of the 90 degrees, so the new unit time was used when the
  // action was rebuilt.
  EXPECT_NEAR(_hero->getRotation(), 45.0f, 1e-3f);
  node->stopAction();
  // After stopping, a further 10 s leaves the rotation where it stopped.
  tick(10.0f);
  EXPECT_NEAR(_hero->getRotation(), 45.0f, 1e-3f);
}

TEST_F(ActionNodeTest, WithoutAWidgetRootOrAMatchingTagNothingIsBound) {
  const std::string json = R"({"name": "a", "unittime": 0.1, "actionnodelist": [{"ActionTag": 7, "actionframelist": [
                                {"frameid": 0, "rotation": 0}, {"frameid": 10, "rotation": 90}]}]})";
  kite::Node* plain = kite::Node::create();
  plain->addChild(_root);
  // Neither a plain Node holding the widget root nor a null root binds tag 7, so no action is
  // built and updating at a time changes nothing.
  for (kite::Ref* root : {static_cast<kite::Ref*>(plain), static_cast<kite::Ref*>(nullptr)}) {
    ActionNode* node = readAction(json, false, root)->getActionNodes().at(0);
    EXPECT_EQ(node->getTargetNode(), nullptr);
    EXPECT_EQ(node->buildAction(), nullptr);
    node->playAction();
    EXPECT_TRUE(node->isActionDone());
    node->updateToTime(1.0f);
    EXPECT_EQ(_hero->getRotation(), 0.0f);
  }
  // Removed with false, so nothing is cleaned up and the fixture's root stays whole for TearDown.
  plain->removeChild(_root, false);
  // Once hero carries tag 8, no widget under the root has tag 7.
  _hero->setActionTag(8);
  EXPECT_EQ(readNode(R"({"frameid": 0, "rotation": 0})")->getTargetNode(), nullptr);
}


// The index of a root binds each tag to the widget the walk from that root
// binds: the first in pre-order when tags repeat, nothing (the old binding
// stays) for a tag the root lacks, widgets under plain nodes and protected
// children left out; binding again from another root follows that root.
TEST(ActionTagIndexTest, BindsWhatTheWalkBinds) {
  kite_test::DirectorEnder directorEnder;
  const auto widget = [](int tag) {
    kite::ui::Widget* made = kite::ui::Widget::create();
    made->setActionTag(tag);
    return made;
  };
  //  root 1 ─┬─ left 2 ─┬─ twin 4 ── deep 2
  //          │          └─ rootTwin 1
  //          ├─ right 4 ── inner 6
  //          └─ plain node ── hidden 5      (and a protected child 7)
  kite::ui::Widget* root = widget(1);
  root->retain();
  kite::ui::Widget* left = widget(2);
  kite::ui::Widget* twin = widget(4);
  kite::ui::Widget* right = widget(4);
  root->addChild(left);
  left->addChild(twin);
  twin->addChild(widget(2));
  left->addChild(widget(1));
  root->addChild(right);
  right->addChild(widget(6));
  kite::Node* plain = kite::Node::create();
  plain->addChild(widget(5));
  root->addChild(plain);
  root->addProtectedChild(widget(7));

  // Every pair of roots for binding and rebinding, including the plain node and null, is tried
  // with every tag from 0 to 8, and the node bound through the index must match the node bound by
  // walking.
  const std::vector<kite::Ref*> roots = {root, left, right, twin, plain, nullptr};
  for (kite::Ref* first : roots) {
    for (kite::Ref* second : roots) {
      for (int tag = 0; tag <= 8; ++tag) {
        rapidjson::Document document;
        document.Parse(("{\"ActionTag\": " + std::to_string(tag) + "}").c_str());
        auto* walked = new ActionNode();
        auto* indexed = new ActionNode();
        walked->initWithDictionary(document, first);
        indexed->initWithDictionary(document, editor::ActionTagIndex(first));
        walked->bindToRoot(second);
        indexed->bindToIndex(editor::ActionTagIndex(second));
        EXPECT_EQ(indexed->getTargetNode(), walked->getTargetNode()) << "tag " << tag;
        // Both nodes were made with new, so each is released at the end of its iteration.
        walked->release();
        indexed->release();
      }
    }
  }
  // The cases the table has to hold.
  EXPECT_EQ(editor::ActionTagIndex(root).find(4), twin);
  // The root itself has tag 1 and comes before the widget with tag 1 under left.
  EXPECT_EQ(editor::ActionTagIndex(root).find(1), root);
  // Tag 5 sits only under a plain Node, which the index leaves out.
  EXPECT_EQ(editor::ActionTagIndex(root).find(5), nullptr);
  // Tag 7 is only on a protected child, which is left out as well.
  EXPECT_EQ(editor::ActionTagIndex(root).find(7), nullptr);
  // right's subtree has no widget with tag 2, so the search stays inside the given root.
  EXPECT_EQ(editor::ActionTagIndex(right).find(2), nullptr);
  root->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace action_node_test
