// Culling by the renderer's visibility test: only the running scene's
// default camera culls; every other camera sees everything.
#include <gtest/gtest.h>

#include <vector>

#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/Camera.h"
#include "renderer/PictureTestSupport.h"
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

// A 200 × 100 window, one point per pixel.
class RendererVisibilityTest : public kite_test::PictureTest {
 protected:
  RendererVisibilityTest() : PictureTest(200, 100) {}
};

TEST_F(RendererVisibilityTest, OnlyTheDefaultCameraCullsWhatLiesOffScreen) {
  Director* director = Director::getInstance();
  attachView();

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
  runScene(scene);
  director->mainLoop();

  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probes[i]->byDefault, std::vector<bool>{cases[i].seen});
    EXPECT_EQ(probes[i]->byOther, std::vector<bool>{true});
  }
}

TEST_F(RendererVisibilityTest, EachFrameCullsWithWhereTheCameraIsNow) {
  Director* director = Director::getInstance();
  attachView();

  kite::Scene* scene = kite::Scene::create();
  auto* probe = new VisibilityProbe();
  probe->setPosition(50, 50);
  scene->addChild(probe);
  probe->release();
  runScene(scene);
  director->mainLoop();
  // The camera looks a window further right: the probe is behind it now.
  Camera* camera = scene->getDefaultCamera();
  camera->setPositionX(camera->getPositionX() + 200);
  director->mainLoop();
  camera->setPositionX(camera->getPositionX() - 200);
  director->mainLoop();
  EXPECT_EQ(probe->byDefault, (std::vector<bool>{true, false, true}));
}

}  // namespace renderer_visibility_test
