// Cameras: default set-ups for the director's projections, cached view and
// view-projection, projecting points, depth in view, scene membership and
// render order with frame-buffer ids.
#include "renderer/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "3d/AABB.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLTestSupport.h"

namespace camera_test {

using kite::Camera;
using kite::Director;
using kite::Mat4;
using kite::Vec2;
using kite::Vec3;

// A view without a platform that the director gives up by ending it.
using glview_test_support::HeadlessView;

// Each test takes the director. TearDown ends it and runs one main loop when it still exists, the
// same steps the projection loop uses between windows.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { director = Director::getInstance(); }

  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (Director::getInstanceIfExists() != nullptr) {
      director->end();
      director->mainLoop();
    }
  }

  // Frame and design size are equal, so SHOW_ALL scales by 1. The projection is set after the
  // view, and the tests expect matrices built from that window size.
  void attachWindow(float width, float height, Director::Projection projection) {
    auto* view = new HeadlessView();
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(width, height, kite::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    view->release();
    director->setProjection(projection);
  }

  Director* director = nullptr;
};

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, DefaultCameraUnderThe2DProjectionLooksFromTheOrigin) {
  attachWindow(480, 320, Director::Projection::_2D);
  Camera* camera = Camera::create();
  const Mat4& projection = camera->getProjectionMatrix();
  // Orthographic matrix: 2/width and 2/height scale the window to clip space. -1/1024 is -2/(far −
  // near) for a depth range 2048 wide. The -1 translations put the origin at the bottom-left
  // corner.
  EXPECT_FLOAT_EQ(projection.m[0], 2.0f / 480);
  EXPECT_FLOAT_EQ(projection.m[5], 2.0f / 320);
  EXPECT_FLOAT_EQ(projection.m[10], -1.0f / 1024);
  EXPECT_FLOAT_EQ(projection.m[12], -1.0f);
  EXPECT_FLOAT_EQ(projection.m[13], -1.0f);
  EXPECT_EQ(camera->getPosition3D(), Vec3(0, 0, 0));
  EXPECT_EQ(camera->getDepth(), 0);
  EXPECT_EQ(camera->getRenderOrder(), 32512);
  EXPECT_EQ(camera->getViewProjectionMatrix(), projection) << "the view is the identity";
}

TEST_F(CameraTest, DefaultCameraUnderThe3DProjectionStandsAtTheEyeDistance) {
  attachWindow(1280, 720, Director::Projection::_3D);
  Camera* camera = Camera::create();
  // The eye distance is the height over 1.1566: 720 / 1.1566 ≈ 622.51. The far plane is that plus
  // half the height, 622.51 + 360 = 982.51, and the aspect ratio is 1280/720 ≈ 1.7778.
  const float zEye = 720 / 1.1566f;
  EXPECT_NEAR(zEye, 622.51f, 0.01f);
  EXPECT_NEAR(camera->getAspectRatio(), 1.7778f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->getFOV(), 60);
  EXPECT_FLOAT_EQ(camera->getNearPlane(), 10);
  EXPECT_NEAR(camera->getFarPlane(), 982.51f, 0.01f);
  expectNear(camera->getPosition3D(), Vec3(640, 360, zEye), 1e-3f);

  // It sees what the director's projection sees.
  const Mat4& expected = director->getMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(camera->getViewProjectionMatrix().m[i], expected.m[i], 1e-4f) << i;

  const Vec2 centre = camera->projectGL(Vec3(640, 360, 0));
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  EXPECT_NEAR(camera->getDepthInView(Mat4::IDENTITY), zEye, 1e-3f) << "the plane z = 0";

  // A custom projection leaves the camera as it was.
  const Mat4 before = camera->getViewProjectionMatrix();
  // Under a custom projection, initDefault still reports success but leaves the camera's matrices
  // untouched.
  director->setProjection(Director::Projection::CUSTOM);
  EXPECT_TRUE(camera->initDefault());
  EXPECT_EQ(camera->getViewProjectionMatrix(), before);
}

TEST_F(CameraTest, ProjectedPointsComeBackThroughConvertToGL) {
  for (Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
    attachWindow(800, 600, projection);
    Camera* camera = Camera::create();
    for (const Vec3& world : {Vec3(0, 0, 0), Vec3(800, 600, 0), Vec3(123, 456, 0)}) {
      const Vec2 window = camera->projectGL(world);  // origin at the bottom left
      // projectGL has its origin at the bottom left, and convertToGL takes top-left screen
      // coordinates, hence 600 − y. A point at y 456 goes in as 144 and comes back as 456.
      const Vec2 back = director->convertToGL(Vec2(window.x, 600 - window.y));
      EXPECT_NEAR(back.x, world.x, 1e-2f);
      EXPECT_NEAR(back.y, world.y, 1e-2f);
    }
    // Each projection gets its own director, so this one is ended and a new one fetched. TearDown
    // ends the last.
    director->end();
    director->mainLoop();
    director = Director::getInstance();
  }
}

TEST_F(CameraTest, PerspectiveCameraFollowsItsNodeLazily) {
  // A camera standing at the origin has the identity view, so its view-projection is the bare
  // perspective. Its depth of -1 gives render order 32511.
  Camera* camera = Camera::createPerspective(60, 1.5f, 1, 100);
  EXPECT_EQ(camera->getDepth(), -1);
  EXPECT_EQ(camera->getRenderOrder(), 32511);
  EXPECT_EQ(camera->getPosition3D(), Vec3(0, 0, 0));
  Mat4 perspective;
  Mat4::createPerspective(60, 1.5f, 1, 100, &perspective);
  EXPECT_EQ(camera->getViewProjectionMatrix(), perspective);

  const kite::AABB box(Vec3(-1, -1, -11), Vec3(1, 1, -9));
  // The box sits 9 to 11 units down -z, straight ahead. Moved to x 50, the camera's frustum is at
  // most about 8.7 wide at that distance (tan 30° · 10 · 1.5), so the box falls outside.
  EXPECT_TRUE(camera->isVisibleInFrustum(box));
  camera->setPosition3D(Vec3(50, 0, 0));
  EXPECT_FALSE(camera->isVisibleInFrustum(box)) << "the frustum follows the move";
  Mat4 moved;
  Mat4::multiply(perspective, Mat4(1, 0, 0, -50, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), &moved);
  EXPECT_EQ(camera->getViewProjectionMatrix(), moved);

  // Depth is the distance along the view direction, the camera turned or not.
  Mat4 at;
  // The camera is at (50, 0, 0) facing -z, so a point at z -5 is 5 units ahead. After turning to
  // face +z from z 10, points at z 14 and z 6 are 4 ahead and 4 behind.
  Mat4::createTranslation(50, 3, -5, &at);
  EXPECT_FLOAT_EQ(camera->getDepthInView(at), 5);
  camera->setPosition3D(Vec3(50, 3, 10));
  camera->lookAt(Vec3(50, 3, 20));  // turned round: now facing +z
  Mat4::createTranslation(50, 3, 14, &at);
  EXPECT_NEAR(camera->getDepthInView(at), 4, 1e-4f);
  Mat4::createTranslation(50, 3, 6, &at);
  EXPECT_NEAR(camera->getDepthInView(at), -4, 1e-4f) << "behind the camera";
}

TEST_F(CameraTest, CameraBelongsToOneSceneAtATime) {
  kite::Scene* first = kite::Scene::create();
  kite::Scene* second = kite::Scene::create();
  Camera* camera = Camera::createPerspective(60, 1, 1, 10);

  // Setting the same scene twice adds the camera once. Moving it to another scene, or to null,
  // removes it from the one it left.
  camera->setScene(first);
  camera->setScene(first);
  EXPECT_EQ(first->getCameras().size(), 1u);
  EXPECT_EQ(camera->getCameraScene(), first);

  camera->setScene(second);
  EXPECT_TRUE(first->getCameras().empty());
  ASSERT_EQ(second->getCameras().size(), 1u);
  camera->setScene(nullptr);
  EXPECT_TRUE(second->getCameras().empty());

  // Through the tree: joining on enter, leaving on exit.
  first->addChild(camera);
  // onEnter adds the scene's default camera beside the child, making two. onExit empties the list
  // and clears the camera's scene.
  first->onEnter();
  EXPECT_EQ(first->getCameras().size(), 2u) << "with the default camera";
  first->onExit();
  EXPECT_TRUE(first->getCameras().empty());
  EXPECT_EQ(camera->getCameraScene(), nullptr);

  // A scene destroyed while running lets go of the camera that outlives it.
  camera->retain();
  // The two retains keep the camera alive through removeFromParent and through the release that
  // ends the scene. The two releases at the end balance them.
  camera->removeFromParent();
  auto* doomed = new kite::Scene();
  doomed->addChild(camera);
  doomed->onEnter();
  camera->retain();
  doomed->release();
  EXPECT_EQ(camera->getCameraScene(), nullptr);
  camera->setScene(second);
  EXPECT_EQ(second->getCameras().size(), 1u);
  camera->setScene(nullptr);
  camera->release();
  camera->release();
}

TEST_F(CameraTest, RenderOrderComesFromTheFrameBufferIdThenTheDepth) {
  // Creating frame buffers needs a GL context.
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite::experimental::FrameBuffer* low = kite::experimental::FrameBuffer::create(1, 64, 64);
  kite::experimental::FrameBuffer* high = kite::experimental::FrameBuffer::create(200, 64, 64);
  struct Case {
    kite::experimental::FrameBuffer* fbo;
    int8_t depth;
    int order;
  };
  // Render order is the frame buffer id · 256 + depth, and no frame buffer counts as id 127. So
  // 127·256 = 32512 plus depth, 1·256 − 5 = 251, and 200·256 + 3 = 51203.
  const Case cases[] = {
      {nullptr, 0, 32512}, {nullptr, -1, 32511}, {nullptr, 127, 32639}, {nullptr, -128, 32384},
      {low, 0, 256},       {low, -5, 251},       {high, 3, 51203},
  };
  for (const Case& c : cases) {
    Camera* camera = Camera::createPerspective(60, 1, 1, 10);
    camera->setFrameBufferObject(c.fbo);
    camera->setDepth(c.depth);
    EXPECT_EQ(camera->getRenderOrder(), c.order) << int(c.depth);
  }

  // A scene re-sorts its cameras when a frame buffer moves one.
  kite::Scene* scene = kite::Scene::create();
  Camera* onScreen = Camera::createPerspective(60, 1, 1, 10);
  onScreen->setName("screen");
  scene->addChild(onScreen);
  scene->getDefaultCamera()->setName("default");
  scene->onEnter();
  // Rendering sorts the cameras by render order. At first onScreen is 32511 and the default camera
  // 32512. Frame buffer 200 then lifts onScreen to 51199, behind the default.
  scene->render(director->getRenderer());
  ASSERT_EQ(scene->getCameras().size(), 2u);
  EXPECT_EQ(scene->getCameras()[0]->getName(), "screen") << "depth -1 before depth 0";
  onScreen->setFrameBufferObject(high);
  scene->render(director->getRenderer());
  EXPECT_EQ(scene->getCameras()[0]->getName(), "default");
  scene->onExit();
}

}  // namespace camera_test
