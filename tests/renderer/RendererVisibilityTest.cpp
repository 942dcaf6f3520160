// Culling by the renderer's visibility test: only the running scene's
// default camera culls; every other camera sees everything.
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/Camera.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"

namespace renderer_visibility_test {

using kite::Camera;
using kite::Director;
using kite::Mat4;

// Asks the renderer, for each camera that draws it, whether a 10 × 10
// rectangle at the probe's place can be seen.
class VisibilityProbe : public kite::Node {
 public:
  void draw(kite::Renderer* renderer, const Mat4& transform, uint32_t) override {
    const bool defaultCamera = Camera::getVisitingCamera()->getCameraFlag() == kite::CameraFlag::DEFAULT;
    (defaultCamera ? byDefault : byOther).push_back(renderer->checkVisibility(transform, kite::Size(10, 10)));
  }
  std::vector<bool> byDefault;
  std::vector<bool> byOther;
};

using glview_test_support::HeadlessView;

TEST(RendererVisibilityTest, OnlyTheDefaultCameraCullsWhatLiesOffScreen) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  Director* director = Director::getInstance();
  auto* view = new HeadlessView();
  view->setFrameSize(200, 100);
  view->setDesignResolutionSize(200, 100, kite::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  view->release();
  director->setProjection(Director::Projection::_2D);

  kite::Scene* scene = kite::Scene::create();
  Camera* other = Camera::create();
  other->setCameraFlag(kite::CameraFlag::USER1);
  scene->addChild(other);
  struct Case {
    float x;
    float y;
    bool seen;
  };
  // The rectangle's centre (5, 5 from the probe) against the window grown by
  // the half size: -5 to 205 across, -5 to 105 up.
  const Case cases[] = {{50, 50, true}, {-9, 50, true}, {-11, 50, false}, {199, 99, true}, {50, 101, false}};
  std::vector<VisibilityProbe*> probes;
  for (const Case& c : cases) {
    auto* probe = new VisibilityProbe();
    probe->setPosition(c.x, c.y);
    scene->addChild(probe);
    probe->setCameraMask(static_cast<unsigned short>(kite::CameraFlag::DEFAULT) |
                         static_cast<unsigned short>(kite::CameraFlag::USER1));
    probes.push_back(probe);
    probe->release();
  }
  director->runWithScene(scene);
  director->startAnimation();
  director->mainLoop();

  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probes[i]->byDefault, std::vector<bool>{cases[i].seen});
    EXPECT_EQ(probes[i]->byOther, std::vector<bool>{true});
  }

  director->end();
  director->mainLoop();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RendererVisibilityTest, EachFrameCullsWithWhereTheCameraIsNow) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  Director* director = Director::getInstance();
  auto* view = new HeadlessView();
  view->setFrameSize(200, 100);
  view->setDesignResolutionSize(200, 100, kite::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  view->release();
  director->setProjection(Director::Projection::_2D);

  kite::Scene* scene = kite::Scene::create();
  auto* probe = new VisibilityProbe();
  probe->setPosition(50, 50);
  scene->addChild(probe);
  probe->release();
  director->runWithScene(scene);
  director->startAnimation();
  director->mainLoop();
  // The camera looks a window further right: the probe is behind it now.
  Camera* camera = scene->getDefaultCamera();
  camera->setPositionX(camera->getPositionX() + 200);
  director->mainLoop();
  camera->setPositionX(camera->getPositionX() - 200);
  director->mainLoop();
  EXPECT_EQ(probe->byDefault, (std::vector<bool>{true, false, true}));

  director->end();
  director->mainLoop();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace renderer_visibility_test
