// The slide transition driven through the director: the lifecycle calls of
// both scenes in order, touches held off during the slide, the in-scene's
// path along the ease-out curve, both scenes drawn mid-slide with the
// incoming one on top, and the outgoing scene freed after the hand-over.
#include "2d/TransitionScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/FingerTestSupport.h"
#include "2d/Layer.h"
#include "base/LifecycleSceneSupport.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Scheduler.h"
#include "renderer/PictureTestSupport.h"

namespace transition_scene_test {

using Journal = std::vector<std::string>;

Journal journal;

// Notes its lifecycle calls, its destruction and the touches it hears; it
// is filled with one colour.
class NotedScene : public lifecycle_scene_support::LifecycleScene {
 public:
  static NotedScene* create(const std::string& name, const kite::Color4B& colour) {
    auto* scene = new NotedScene(name);
    scene->init();
    scene->autorelease();
    scene->addChild(kite::LayerColor::create(colour));
    auto* listener = kite::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [scene](kite::Touch*, kite::Event*) {
      scene->note("touched");
      return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    return scene;
  }

 private:
  explicit NotedScene(const std::string& name) : LifecycleScene(name, &journal) {}
};

constexpr int kWidth = 80;
constexpr int kHeight = 40;
const kite::Color4B kRed(255, 0, 0, 255);
const kite::Color4B kBlue(0, 0, 255, 255);

// Frames are drawn with the director paused, so the slide advances only by
// the ticks the test gives.
class TransitionSceneTest : public kite_test::PictureTest {
 protected:
  TransitionSceneTest() : PictureTest(kWidth, kHeight) {}

  void SetUp() override {
    PictureTest::SetUp();
    journal.clear();
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    attachView();
  }

  void TearDown() override {
    kite::Director::getInstance()->resume();
    PictureTest::TearDown();
  }

  void frame() {
    kite::Director::getInstance()->pause();
    kite::Director::getInstance()->mainLoop();
  }
  static void tick(float dt) { kite::Director::getInstance()->getScheduler()->update(dt); }
  // Journal lines since the last call.
  Journal heard() {
    Journal lines = journal;
    journal.clear();
    return lines;
  }

  finger_test_support::Finger finger;
};

TEST_F(TransitionSceneTest, SlideHandsOverWithEachLifecycleCallOnceAndTouchesHeldOff) {
  runScene(NotedScene::create("A", kRed));
  frame();
  ASSERT_EQ(heard(), (Journal{"A enter", "A entered"}));
  kite::Scene* outgoing = kite::Director::getInstance()->getRunningScene();
  kite::Scene* incoming = NotedScene::create("B", kBlue);

  kite::Director::getInstance()->replaceScene(kite::TransitionMoveInR::create(0.2f, incoming));
  frame();
  EXPECT_EQ(heard(), (Journal{"A exiting", "B enter"}));

  finger.tap(10, 10);
  finger.tap(70, 10);
  EXPECT_TRUE(heard().empty()) << "no touch reaches either scene during the slide";

  // The in-scene follows 1 - sqrt(t) from the right edge; the out-scene stays.
  tick(0.0f);
  EXPECT_FLOAT_EQ(incoming->getPositionX(), kWidth);
  for (float t : {0.25f, 0.5f, 0.75f}) {
    tick(0.05f);
    EXPECT_NEAR(incoming->getPositionX(), kWidth * (1.0f - std::sqrt(t)), 1e-3f) << "at " << t;
    EXPECT_EQ(incoming->getPositionY(), 0.0f);
    EXPECT_EQ(outgoing->getPosition(), kite::Vec2::ZERO);
  }
  EXPECT_TRUE(heard().empty());

  tick(0.05f);  // the slide ends; the hand-over waits for the next tick
  EXPECT_EQ(incoming->getPosition(), kite::Vec2::ZERO);
  EXPECT_FALSE(outgoing->isVisible());
  EXPECT_NE(dynamic_cast<kite::TransitionScene*>(kite::Director::getInstance()->getRunningScene()), nullptr);
  tick(0.0f);
  frame();
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), incoming);
  EXPECT_EQ(heard(), (Journal{"A exit", "B entered", "A cleanup", "A destroyed"}));

  finger.tap(10, 10);
  EXPECT_EQ(heard(), (Journal{"B touched"})) << "touches reach the new scene after the hand-over";
  tick(1.0f);
  frame();
  EXPECT_TRUE(heard().empty()) << "nothing is left scheduled";
}

TEST_F(TransitionSceneTest, MidSlideDrawsBothScenesWithTheIncomingOneOnTop) {
  runScene(NotedScene::create("A", kRed));
  frame();
  kite::Director::getInstance()->replaceScene(kite::TransitionMoveInR::create(0.2f, NotedScene::create("B", kBlue)));
  frame();
  tick(0.0f);
  tick(0.05f);  // halfway across: x = 40
  frame();
  readFrame();
  expectProbes({{"out-scene, left", 5, 20, kRed},
                {"out-scene, left of the edge", 39, 20, kRed},
                {"in-scene over it, right of the edge", 40, 20, kBlue},
                {"in-scene, right", 75, 20, kBlue}},
               "transition_mid_slide");
}

// The slide holds the transition only by a plain pointer: once the
// transition is gone it must not run on.
TEST_F(TransitionSceneTest, ReplacingTheTransitionMidSlideStopsTheSlide) {
  runScene(NotedScene::create("A", kRed));
  frame();
  kite::Scene* incoming = NotedScene::create("B", kBlue);
  incoming->retain();
  kite::Director::getInstance()->replaceScene(kite::TransitionMoveInR::create(0.2f, incoming));
  frame();
  tick(0.0f);
  tick(0.05f);
  kite::Scene* next = NotedScene::create("C", kRed);
  kite::Director::getInstance()->replaceScene(next);
  frame();
  heard();
  tick(0.5f);
  tick(0.0f);
  frame();
  EXPECT_FLOAT_EQ(incoming->getPositionX(), kWidth / 2.0f) << "the slide stopped where it was";
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), next);
  incoming->onExit();
  incoming->release();
}

TEST_F(TransitionSceneTest, FirstSceneCanArriveThroughATransition) {
  kite::Scene* incoming = NotedScene::create("B", kBlue);
  auto* transition = kite::TransitionMoveInR::create(0.2f, incoming);
  ASSERT_NE(transition, nullptr);
  ASSERT_NE(transition->getOutScene(), nullptr) << "an empty scene stands in for the missing one";
  runScene(transition);
  frame();
  tick(0.0f);
  tick(0.2f);
  tick(0.0f);
  frame();
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), incoming);
  EXPECT_EQ(heard(), (Journal{"B enter", "B entered"}));
  EXPECT_TRUE(kite::Director::getInstance()->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionSceneTest, NullOrRunningSceneGivesNoTransition) {
  EXPECT_EQ(kite::TransitionMoveInR::create(0.2f, nullptr), nullptr);
  kite::Scene* running = NotedScene::create("A", kRed);
  runScene(running);
  frame();
  EXPECT_EQ(kite::TransitionMoveInR::create(0.2f, running), nullptr);
  EXPECT_EQ(kite::TransitionMoveInL::create(0.2f, running), nullptr);
}

}  // namespace transition_scene_test
