/*
 * Drives the director's frame loop against a hand-moved clock and records what each frame does.
 * SetUp installs FakeClock as the wall clock, turns the event dispatcher on, hooks the
 * after-update, after-visit and after-draw events and schedules UpdateProbe, so the global journal
 * receives update calls, ProbeScene lifecycle callbacks and those events in the order they happen.
 * tick() advances the clock and runs one mainLoop. TearDown ends the director and runs one more
 * mainLoop, the tick that purges it, then requires that no instance is left.
 */
#include "base/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Console.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/RenderState.h"

namespace director_test {

using kite::Director;
using kite::DisplayLinkDirector;

// What happened during frames, in order.
std::vector<std::string> journal;

// A wall clock the test moves by hand.
struct FakeClock {
  long seconds = 1000;
  long microseconds = 0;
  // While set, the installed clock reports a failed read and writes nothing.
  bool fails = false;

  // Carries whole seconds out of the microseconds: from 999990 µs, advancing 20 gives one more
  // second and 10 µs; 7500000 adds seven seconds and 500000 µs.
  void advance(long micros) {
    microseconds += micros;
    seconds += microseconds / 1000000;
    microseconds %= 1000000;
  }
};

class UpdateProbe : public kite::Ref {
 public:
  void update(float dt) {
    journal.push_back("update");
    lastDelta = dt;
  }
  // Stays -1 until the scheduler first calls update.
  float lastDelta = -1.0f;
};

class ProbeScene : public kite::Scene {
 public:
  explicit ProbeScene(std::string name) : _name(std::move(name)) {}
  // The destructor journals, then runs onDestroyed, so a test can record what else was still alive
  // at the moment the scene dies.
  ~ProbeScene() override {
    journal.push_back(_name + " destroyed");
    if (onDestroyed) onDestroyed();
  }

  void onEnter() override {
    Scene::onEnter();
    journal.push_back(_name + " enter");
  }
  void onEnterTransitionDidFinish() override { journal.push_back(_name + " entered"); }
  void onExitTransitionDidStart() override { journal.push_back(_name + " exiting"); }
  void onExit() override {
    Scene::onExit();
    journal.push_back(_name + " exit");
  }
  void cleanup() override { journal.push_back(_name + " cleanup"); }
  // Replaces the scene's physics and navigation step with a journal entry and the delta it was
  // given.
  void stepPhysicsAndNavigation(float dt) override {
    journal.push_back("step");
    stepDelta = dt;
  }
  void render(kite::Renderer* renderer) override {
    Scene::render(renderer);
    journal.push_back("render");
  }

  float stepDelta = -1.0f;
  std::function<void()> onDestroyed;

 private:
  std::string _name;
};

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    Director::setWallClock([this](long* s, long* us) {
      // A failing clock returns false before touching either output.
      if (clock.fails) return false;
      *s = clock.seconds;
      *us = clock.microseconds;
      return true;
    });
    // The cast presumes the instance is a DisplayLinkDirector, whose members the tests call.
    director = static_cast<DisplayLinkDirector*>(Director::getInstance());
    // Without a GL view the dispatcher stays off; frames are checked through it.
    director->getEventDispatcher()->setEnabled(true);
    // Each of the three director events appends its own name, which shows in the journal as the
    // director_after_ entries.
    for (const char* name : {Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT,
                             Director::EVENT_AFTER_DRAW}) {
      director->getEventDispatcher()->addCustomEventListener(
          name, [](kite::EventCustom* event) { journal.push_back(event->getEventName()); });
    }
    // Priority 0 and not paused, so the probe runs in every unpaused frame's update step.
    director->getScheduler()->scheduleUpdate(&probe, 0, false);
  }

  void TearDown() override {
    // Tests that already purged the director are left alone; getInstanceIfExists does not create
    // one.
    if (Director::getInstanceIfExists() != nullptr) {
      // End, then one more mainLoop, is what removes the instance, as
      // EndFinishesTheFrameAndPurgesOnTheNextTick checks.
      director->end();
      director->mainLoop();
    }
    ASSERT_EQ(Director::getInstanceIfExists(), nullptr);
    Director::setWallClock(nullptr);
  }

  // Runs a scene that reports its lifecycle; the director keeps it alive.
  ProbeScene* runProbeScene(const std::string& name) {
    auto* scene = new ProbeScene(name);
    scene->autorelease();
    // The replacement takes effect only at the next frame, as ReplacedScenesSwitchAtTheNextFrame
    // checks.
    director->replaceScene(scene);
    return scene;
  }

  // One display tick after the clock moved by the given microseconds.
  void tick(long micros) {
    clock.advance(micros);
    director->mainLoop();
  }

  FakeClock clock;
  UpdateProbe probe;
  DisplayLinkDirector* director = nullptr;
};

TEST_F(DirectorTest, DeltaTimeFollowsTheClockWithoutGoingNegativeOrBeingClamped) {
  director->startAnimation();
  tick(5000);
  EXPECT_EQ(director->getDeltaTime(), 0.0f) << "first frame after a start";

  tick(16667);
  EXPECT_NEAR(director->getDeltaTime(), 0.016667f, 1e-6f);

  // Setting the clock back three seconds makes the gap negative, which reads as 0 rather than a
  // negative delta.
  clock.seconds -= 3;  // the clock is set back
  tick(0);
  EXPECT_EQ(director->getDeltaTime(), 0.0f);

  // 7500000 µs comes back whole as 7.5 s; no upper limit is applied.
  tick(7500000);  // a stall of seven and a half seconds
  EXPECT_NEAR(director->getDeltaTime(), 7.5f, 1e-5f);

  clock.fails = true;
  tick(10000);
  EXPECT_EQ(director->getDeltaTime(), 0.0f) << "an unreadable clock gives 0";
  clock.fails = false;
  // The failed tick's 10 ms still moved the fake clock, so this delta spans both: 10000 + 10000 µs
  // = 0.02 s.
  tick(10000);
  EXPECT_NEAR(director->getDeltaTime(), 0.02f, 1e-6f) << "measured from the last good reading";

  director->pause();
  tick(40000);
  // Resume sets the delta to 0 at once, the first tick after it also reads 0, and only the second
  // measures the 30 ms.
  director->resume();
  EXPECT_EQ(director->getDeltaTime(), 0.0f);
  tick(30000);
  EXPECT_EQ(director->getDeltaTime(), 0.0f) << "first frame after a resume";
  tick(30000);
  EXPECT_NEAR(director->getDeltaTime(), 0.03f, 1e-6f);
}

TEST_F(DirectorTest, FrameStepsRunInOrderAndPauseSkipsOnlyTheUpdate) {
  ProbeScene* scene = runProbeScene("A");
  // The first tick performs the pending replacement and A's enter callbacks; clearing afterwards
  // leaves a plain frame to check.
  tick(0);
  journal.clear();

  tick(20000);
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "director_after_update", "step", "render",
                                               "director_after_visit", "director_after_draw"}));
  EXPECT_FLOAT_EQ(probe.lastDelta, 0.02f);
  EXPECT_FLOAT_EQ(scene->stepDelta, 0.02f);

  director->pause();
  EXPECT_TRUE(director->isPaused());
  journal.clear();
  tick(250000);
  tick(250000);
  // While paused, update and the after-update event are both skipped; step, render and the two
  // draw events still run each frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"step", "render", "director_after_visit",
                                               "director_after_draw", "step", "render",
                                               "director_after_visit", "director_after_draw"}));
  EXPECT_FLOAT_EQ(scene->stepDelta, 0.25f) << "physics still steps by the real time";
}

TEST_F(DirectorTest, FrameWithoutSceneStillUpdatesAndDraws) {
  director->startAnimation();
  // With no running scene the frame skips step, render and the after-visit event but is still
  // counted.
  unsigned int frames = director->getTotalFrames();
  tick(16000);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"update", "director_after_update", "director_after_draw"}));
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, StoppedDirectorIgnoresTicksAndIntervalChangesWaitForTheStart) {
  director->startAnimation();
  director->stopAnimation();
  // Once stopped, mainLoop neither runs frame steps nor counts a frame.
  unsigned int frames = director->getTotalFrames();
  tick(16000);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(director->getTotalFrames(), frames);

  director->setAnimationInterval(1.0 / 30);
  EXPECT_TRUE(director->isAnimationStopped()) << "setting the interval does not start it";
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);

  director->startAnimation();
  tick(16000);
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(DirectorTest, PauseTwiceThenResumeOnceRestoresTheFirstInterval) {
  director->startAnimation();
  director->setAnimationInterval(1.0 / 60);
  // Pausing swaps the interval for 0.25 s, four frames per second; the second pause must not
  // overwrite the saved 1/60, so one resume brings 1/60 back and a further resume changes nothing.
  director->pause();
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
  director->pause();
  director->resume();
  EXPECT_FALSE(director->isPaused());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  director->resume();
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
}

// Destroyed when the pool drains; tells the journal.
class PoolProbe : public kite::Ref {
 public:
  ~PoolProbe() override { journal.push_back("pool probe destroyed"); }
};

TEST_F(DirectorTest, EndFinishesTheFrameAndPurgesOnTheNextTick) {
  director->startAnimation();
  // Mid-frame, after the update: an autoreleased object is created and end is called; the frame
  // still finishes and the pool drains at its end, yet the director survives until the next tick
  // purges it.
  director->getEventDispatcher()->addCustomEventListener(
      Director::EVENT_AFTER_UPDATE, [this](kite::EventCustom*) {
        (new PoolProbe())->autorelease();
        director->end();
      });
  tick(16000);
  // No after-visit entry, because no scene runs.
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "director_after_update",
                                               "director_after_draw", "pool probe destroyed"}));
  ASSERT_EQ(Director::getInstanceIfExists(), director);

  journal.clear();
  tick(16000);
  EXPECT_TRUE(journal.empty()) << "a purging tick draws nothing";
  EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
}

// What the director has torn down so far, as one journal line.
std::string teardownState(const std::string& who, DisplayLinkDirector* director) {
  // For example "stack running states textures" means animation was still running, render state
  // initialized and a texture cache present.
  return who + (director->isAnimationStopped() ? " stopped" : " running") +
         (kite::RenderState::isInitialized() ? " states" : "") +
         (director->getTextureCache() != nullptr ? " textures" : "");
}

// Notes the teardown state when the director releases it.
class TeardownProbe : public kite::Node {
 public:
  explicit TeardownProbe(DisplayLinkDirector* director) : _director(director) {}
  // Runs when reset releases the notification node, recording what was already torn down.
  ~TeardownProbe() override { journal.push_back(teardownState("notification", _director)); }

 private:
  DisplayLinkDirector* _director;
};

TEST_F(DirectorTest, ResetTearsDownInOrder) {
  ProbeScene* scene = runProbeScene("A");
  // The callback fires from A's destructor during reset.
  scene->onDestroyed = [this] { journal.push_back(teardownState("stack", director)); };
  tick(0);
  auto* notification = new TeardownProbe(director);
  director->setNotificationNode(notification);
  // After this release the test holds no reference, so the probe is destroyed when the director
  // lets the node go.
  notification->release();
  director->getEventDispatcher()->addCustomEventListener(
      "probe", [](kite::EventCustom*) { journal.push_back("probe heard"); });
  // These singletons are created so reset can be seen removing them.
  kite::SpriteFrameCache::getInstance();
  // The program cache compiles its programs, so it needs a context.
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite::GLProgramCache::getInstance();
  journal.clear();

  director->reset();

  // The scene goes first, while animation runs and render state and textures still exist; the
  // notification node goes after animation has stopped but before those two.
  EXPECT_EQ(journal, (std::vector<std::string>{"A exit", "A cleanup", "A destroyed",
                                               "stack running states textures",
                                               "notification stopped states textures"}));
  EXPECT_EQ(director->getRunningScene(), nullptr);
  EXPECT_EQ(director->getTextureCache(), nullptr);
  EXPECT_FALSE(kite::RenderState::isInitialized());
  EXPECT_EQ(kite::SpriteFrameCache::peekInstance(), nullptr);
  EXPECT_EQ(kite::GLProgramCache::peekInstance(), nullptr);

  // Schedules and listeners are gone.
  journal.clear();
  // Neither the probe's update schedule nor the "probe" listener survives reset, so nothing is
  // journaled.
  director->getScheduler()->update(0.1f);
  kite::EventCustom event("probe");
  director->getEventDispatcher()->dispatchEvent(&event);
  EXPECT_TRUE(journal.empty());
}

TEST_F(DirectorTest, ReplacedScenesSwitchAtTheNextFrame) {
  runProbeScene("A");
  EXPECT_TRUE(journal.empty()) << "nothing switches before a frame";
  tick(0);
  // The switch happens inside the frame, after the update step and its event and before step and
  // render.
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "director_after_update", "A enter",
                                               "A entered", "step", "render",
                                               "director_after_visit", "director_after_draw"}));

  journal.clear();
  runProbeScene("B");
  runProbeScene("C");  // B never ran: it is only cleaned up
  // B is cleaned up at once because it never entered; it is destroyed only at the end of the next
  // frame, after C has replaced A.
  EXPECT_EQ(journal, (std::vector<std::string>{"B cleanup"}));
  journal.clear();
  tick(16000);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"update", "director_after_update", "A exiting",
                                      "A exit", "A cleanup", "A destroyed", "C enter",
                                      "C entered", "step", "render", "director_after_visit",
                                      "director_after_draw", "B destroyed"}));
}

TEST_F(DirectorTest, MatrixStacksKeepTheirBaseMatrix) {
  using kite::MATRIX_STACK_TYPE;
  kite::Mat4 translation;
  kite::Mat4::createTranslation(1.0f, 2.0f, 3.0f, &translation);

  director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE);
  director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE, translation);
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE), translation);
  director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE);
  // A pop at the stack's base leaves the base matrix, identity, in place.
  director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE);  // already at its base
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE), kite::Mat4::IDENTITY);

  director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, translation);
  director->resetMatrixStack();
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), kite::Mat4::IDENTITY);
}

TEST_F(DirectorTest, LogReachesTheConsoleOnlyWhileTheDirectorLives) {
  kite::Console* console = director->getConsole();
  console->setForwardDebugStrings(true);
  kite::log("frame %d", 7);
  // Each forwarded log line is stored with a trailing newline.
  EXPECT_EQ(console->getDebugStrings(), (std::vector<std::string>{"frame 7\n"}));

  director->end();
  director->mainLoop();
  kite::log("after the director");
  EXPECT_EQ(Director::getInstanceIfExists(), nullptr) << "logging must not create a director";
}

}  // namespace director_test
