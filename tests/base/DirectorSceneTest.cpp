// The director's scene changes and the lifecycle calls they give, its two
// projections against hand-computed matrices, and window points to GL
// coordinates under every resolution policy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/TransitionScene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LifecycleSceneSupport.h"
#include "base/Scene.h"
#include "math/Vec4.h"
#include "platform/GLViewTestSupport.h"

namespace director_scene_test {

using kite::Director;
using kite::MATRIX_STACK_TYPE;
using kite::Mat4;
using kite::Vec2;
using Journal = std::vector<std::string>;

// This log is shared by every scene the tests make, including transitions, which append "<name>
// <call>" lines to it.
Journal journal;

// Notes its lifecycle calls and its destruction.
class LifecycleScene : public lifecycle_scene_support::LifecycleScene {
 public:
  explicit LifecycleScene(std::string name) : lifecycle_scene_support::LifecycleScene(std::move(name), &journal) {}
};

// Only enter, exit, cleanup and destruction are recorded for "T". Its "entered" and "exiting"
// calls leave no line.
class LifecycleTransition : public kite::TransitionScene {
 public:
  ~LifecycleTransition() override { journal.push_back("T destroyed"); }
  void onEnter() override {
    TransitionScene::onEnter();
    journal.push_back("T enter");
  }
  void onExit() override {
    TransitionScene::onExit();
    journal.push_back("T exit");
  }
  void cleanup() override {
    TransitionScene::cleanup();
    journal.push_back("T cleanup");
  }
};

class DirectorSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    director = Director::getInstance();
  }

  // Clearing the pool first destroys any scene from scene() that the director does not hold.
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (Director::getInstanceIfExists() != nullptr) {
      director->end();
      director->mainLoop();
    }
  }

  // Scenes by name, made on first mention and kept alive by the test.
  kite::Scene* scene(const std::string& name) {
    for (auto& entry : scenes) {
      if (entry.first == name) return entry.second;
    }
    kite::Scene* made = name == "T" ? static_cast<kite::Scene*>(new LifecycleTransition())
                                    : new LifecycleScene(name);
    made->autorelease();
    scenes.emplace_back(name, made);
    return made;
  }

  Director* director = nullptr;
  std::vector<std::pair<std::string, kite::Scene*>> scenes;
};

// One step of a sequence: "A" replaces with scene A, "|" draws a frame.
struct SceneChangeCase {
  const char* name;
  std::vector<std::string> steps;
  Journal expected;
  const char* runningAfter;
};

// Replacing a pending scene cleans it up at once, before the running scene exits at the next
// frame. Replacing with the pending scene again does nothing. Replacing with the running scene
// makes it exit and enter again.
TEST_F(DirectorSceneTest, SceneChangesGiveTheirLifecycleCallsInOrder) {
  const SceneChangeCase cases[] = {
      {"first scene", {"A", "|"}, {"A enter", "A entered"}, "A"},
      {"plain switch",
       {"A", "|", "B", "|"},
       {"A enter", "A entered", "A exiting", "A exit", "A cleanup", "B enter", "B entered"},
       "B"},
      {"two replacements collapse into the last",
       {"A", "|", "B", "C", "|"},
       {"A enter", "A entered", "B cleanup", "A exiting", "A exit", "A cleanup", "C enter",
        "C entered"},
       "C"},
      {"the pending scene again changes nothing",
       {"A", "|", "B", "B", "|"},
       {"A enter", "A entered", "A exiting", "A exit", "A cleanup", "B enter", "B entered"},
       "B"},
      {"the running scene restarts",
       {"A", "|", "A", "|"},
       {"A enter", "A entered", "A exiting", "A exit", "A cleanup", "A enter", "A entered"},
       "A"},
      // A second first scene replaces the pending one, which never entered.
      {"two first scenes", {"A", "B", "|"}, {"A cleanup", "B enter", "B entered"}, "B"},
      {"to a transition and away",
       {"A", "|", "T", "|", "B", "|"},
       {"A enter", "A entered", "T enter", "T exit", "T cleanup"},
       "B"},
  };
  for (const SceneChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    scenes.clear();
    director = Director::getInstance();
    for (const std::string& step : c.steps) {
      // One mainLoop() switches to the pending scene and draws a frame.
      if (step == "|") {
        director->mainLoop();
      } else {
        director->replaceScene(scene(step));
      }
    }
    Journal lifecycle;
    // Destruction lines are dropped here because their timing depends on when the pool is cleared.
    for (const std::string& line : journal) {
      if (line.find("destroyed") == std::string::npos) lifecycle.push_back(line);
    }
    EXPECT_EQ(lifecycle, c.expected);
    EXPECT_EQ(director->getRunningScene(), scene(c.runningAfter));
    // Each case ends with the pool cleared and the director ended, so the next case starts from a
    // fresh getInstance().
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    director->end();
    director->mainLoop();
  }
}

TEST_F(DirectorSceneTest, DiscardedScenesAreReleasedAndTheStackHoldsOnlyTheRunningOne) {
  director->replaceScene(scene("A"));
  director->replaceScene(scene("B"));
  scenes.clear();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // A never entered, so replacing it gives only cleanup. Once the test's pool lets go, A is
  // destroyed.
  EXPECT_EQ(journal, (Journal{"A cleanup", "A destroyed"})) << "nothing holds A any more";

  director->mainLoop();
  journal.clear();
  director->replaceScene(scene("C"));
  scenes.clear();
  director->mainLoop();  // its pool releases C's creation reference
  EXPECT_EQ(journal, (Journal{"B exiting", "B exit", "B cleanup", "B destroyed", "C enter",
                              "C entered"}));
  journal.clear();
  director->end();
  director->mainLoop();
  // Ending the director gives the running scene exit and cleanup without "exiting", and then
  // destroys it.
  EXPECT_EQ(journal, (Journal{"C exit", "C cleanup", "C destroyed"}));
}

// Views without a platform that the director gives up by ending it.
using glview_test_support::HeadlessView;

void attachView(Director* director, float frameW, float frameH, float designW, float designH,
                kite::ResolutionPolicy policy) {
  auto* view = new HeadlessView();
  view->setFrameSize(frameW, frameH);
  view->setDesignResolutionSize(designW, designH, policy);
  director->setOpenGLView(view);
  view->release();
}

// Mat4 holds floats, so each element is compared with a tolerance rather than exactly.
void expectMatrixNear(const Mat4& actual, const double (&expected)[16], double tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
}

TEST_F(DirectorSceneTest, ProjectionsMatchHandComputedMatrices) {
  attachView(director, 1280, 720, 1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  const Mat4 base = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  // The push lets popMatrix later prove that setProjection replaced only the top of the projection
  // stack.
  director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

  director->setProjection(Director::Projection::_2D);
  // This is an orthographic projection from 0 to 1280 by 0 to 720, with depth from -1024 to 1024:
  // the z scale is -2 / 2048 = -1/1024, and the -1, -1 translation puts GL origin at the
  // bottom-left clip corner.
  const double ortho[16] = {2.0 / 1280, 0, 0, 0, 0, 2.0 / 720, 0, 0, 0, 0, -1.0 / 1024, 0, -1, -1, 0, 1};
  expectMatrixNear(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), ortho, 1e-7);
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), Mat4::IDENTITY);

  // 60 degrees vertically from zEye = 720 / 1.1566 shows exactly the window
  // height; the eye looks straight down -z, so the view is a translation.
  director->setProjection(Director::Projection::_3D);
  const double zEye = 720 / 1.1566;
  const double f = 1 / std::tan(M_PI / 6);
  const double aspect = 1280.0 / 720;
  const double nearZ = 10;
  const double farZ = zEye + 360;
  const double c = (farZ + nearZ) / (nearZ - farZ);
  const double d = 2 * farZ * nearZ / (nearZ - farZ);
  const double perspective[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, c, -1,
                                  -640 * f / aspect, -360 * f, -zEye * c + d, zEye};
  // zEye = 720 / 1.1566 ≈ 622.514.
  EXPECT_NEAR(director->getZEye(), 622.5142, 1e-3);
  expectMatrixNear(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), perspective, 2e-4);

  // 1.1566 rounds 2 tan 30° up a little, so the window's corner on the
  // plane z = 0 lands just outside the clip square.
  kite::Vec4 clip;
  director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
      .transformVector(kite::Vec4(1280, 720, 0, 1), &clip);
  // The corner lands at 1.1566 / 1.1547 ≈ 1.0016 in normalized device coordinates, rather than 1.
  EXPECT_NEAR(clip.x / clip.w, 1.1566 / 1.15470054, 1e-5f);
  EXPECT_NEAR(clip.y / clip.w, 1.1566 / 1.15470054, 1e-5f);

  director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), base)
      << "only the top was replaced";

  // Custom leaves the matrices to whoever chose it.
  director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, Mat4::ZERO);
  director->setProjection(Director::Projection::CUSTOM);
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), Mat4::ZERO);
  EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
}

TEST_F(DirectorSceneTest, ConvertToGLRoundTripsUnderEveryResolutionPolicy) {
  using kite::ResolutionPolicy;
  // Without a view, conversions and visible sizes fall back to zero.
  EXPECT_EQ(director->convertToGL(Vec2(10, 10)), Vec2(0, 0)) << "no view";
  EXPECT_EQ(director->getVisibleSize(), kite::Size::ZERO);
  EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);

  struct Case {
    ResolutionPolicy policy;
    kite::Size design;  // after the policy
    Vec2 visibleOrigin;
  };
  // An 800 x 600 frame over a 480 x 320 design.
  const Case cases[] = {
      {ResolutionPolicy::EXACT_FIT, {480, 320}, {0, 0}},
      {ResolutionPolicy::NO_BORDER, {480, 320}, {80.0f / 3, 0}},
      {ResolutionPolicy::SHOW_ALL, {480, 320}, {0, 0}},
      {ResolutionPolicy::FIXED_HEIGHT, {427, 320}, {0, 0}},
      {ResolutionPolicy::FIXED_WIDTH, {480, 360}, {0, 0}},
  };
  // The frame is 800 x 600 over a 480 x 320 design, giving scales of 1.667 for x and 1.875 for y.
  // NO_BORDER takes 1.875, so 800 / 1.875 = 426.67 units are visible and the origin is (480 -
  // 426.67) / 2 = 80/3. FIXED_HEIGHT widens the design to about 427, and FIXED_WIDTH raises its
  // height to 600 / 1.667 = 360.
  for (const Case& c : cases) {
    for (Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
      // The trace key is policy × 10 + projection, so a failure names its case.
      SCOPED_TRACE(static_cast<int>(c.policy) * 10 + static_cast<int>(projection));
      attachView(director, 800, 600, 480, 320, c.policy);
      director->setProjection(projection);
      const kite::Size& design = director->getWinSize();
      EXPECT_EQ(design, c.design);
      EXPECT_NEAR(director->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3f);
      EXPECT_EQ(director->getVisibleOrigin().y, c.visibleOrigin.y);
      EXPECT_NEAR(director->getVisibleSize().width, design.width - 2 * c.visibleOrigin.x, 1e-3f);
      // The 3D eye distance only nearly shows the design area edge to edge.
      const float tolerance = projection == Director::Projection::_2D ? 1e-3f : 0.5f;

      Mat4 glToClip;
      director->GLToClipTransform(&glToClip);
      for (const Vec2& point : {Vec2(0, 0), Vec2(design.width, design.height), Vec2(120, 75)}) {
        const Vec2 gl = director->convertToGL(point);
        EXPECT_NEAR(gl.x, point.x, tolerance);
        EXPECT_NEAR(gl.y, design.height - point.y, tolerance);
        // And back: through the projection to the same window point.
        kite::Vec4 clip;
        glToClip.transformVector(kite::Vec4(gl.x, gl.y, 0, 1), &clip);
        // The clip point is mapped from normalized coordinates back to design units with y
        // flipped, so it must return to the window point that convertToGL started from.
        EXPECT_NEAR((clip.x / clip.w + 1) / 2 * design.width, point.x, 1e-2f);
        EXPECT_NEAR((1 - clip.y / clip.w) / 2 * design.height, point.y, 1e-2f);
      }
      // Ending the director drops the view, so each iteration attaches its view to a fresh
      // director.
      director->end();
      director->mainLoop();
      director = Director::getInstance();
    }
  }
}

}  // namespace director_scene_test
