// Scenes: their default camera, rendering once per visible camera in render
// order, following the director's projection, and the 3D physics and
// navigation steps.
#include "base/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3d/NavMesh.h"
#include "3d/NavMeshTestSupport.h"
#include "3d/Physics3DTestSupport.h"
#include "3d/Physics3DWorld.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/Camera.h"
#include "renderer/GLTestSupport.h"

namespace scene_test {

using kite::Camera;
using kite::Director;
using kite::MATRIX_STACK_TYPE;
using kite::Mat4;
using kite::Node;
using kite::Scene;
using Journal = std::vector<std::string>;

// A node that notes, whenever it is drawn, the name of the camera drawing it.
class CameraProbe : public Node {
 public:
  // The journal is only pointed to, never owned, so it must outlive every draw of this node; here
  // it is the fixture's member.
  explicit CameraProbe(Journal* journal) : _journal(journal) {}
  // Records the camera that is visiting at draw time, or "none" when drawn outside any camera's
  // pass, and snapshots the projection stack top, which the view-projection test compares per
  // camera.
  void draw(kite::Renderer*, const Mat4&, uint32_t) override {
    const Camera* camera = Camera::getVisitingCamera();
    _journal->push_back(camera != nullptr ? camera->getName() : "none");
    projections.push_back(
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
  }
  // One matrix per draw, in the same order as the names pushed to the journal, so index 0 belongs
  // to the first camera that drew the probe.
  std::vector<Mat4> projections;

 private:
  Journal* _journal;
};

// A view without a platform; the director gives it up by ending it.
using glview_test_support::HeadlessView;

// SetUp gives the director a 480 by 320 view before any scene is made, which is why a new scene
// takes that size in the first test.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    // A view without a platform, so the window has a size.
    auto* view = new HeadlessView();
    view->setFrameSize(480, 320);
    view->setDesignResolutionSize(480, 320, kite::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    // The director keeps the view after this release, since later scenes still read its size, so
    // the creation reference is dropped here.
    view->release();
  }

  void TearDown() override {
    // Objects made with create() in the test body are let go here, before the director is ended.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (Director::getInstanceIfExists() != nullptr) {
      // end is followed by a mainLoop pass, as in the other base tests; the guard skips both when
      // no director exists.
      director->end();
      director->mainLoop();
    }
  }

  // A running scene with a probe that every camera sees.
  Scene* runningSceneWithProbe() {
    // The probe's mask of 0xFFFF covers the bit of every camera flag, so any visible camera draws
    // it.
    Scene* scene = Scene::create();
    probe = new CameraProbe(&journal);
    probe->setCameraMask(0xFFFF);
    scene->addChild(probe);
    // After addChild the scene holds the probe, so the fixture's pointer stays valid only while
    // the probe is in the scene.
    probe->release();
    scene->getDefaultCamera()->setName("default");
    director->runWithScene(scene);
    // Makes the scene the running one at once, without a main loop pass; cameras join the scene's
    // camera list only when they enter a running scene.
    director->setNextScene();
    return scene;
  }

  Camera* addCamera(Scene* scene, const std::string& name, int8_t depth) {
    // Field of view 60, aspect 1.5 (480 / 320), near 1, far 1000.
    Camera* camera = Camera::createPerspective(60, 1.5f, 1, 1000);
    camera->setName(name);
    camera->setDepth(depth);
    // USER1 gives these cameras a flag bit other than the default camera's, so a node's mask can
    // hide it from one and not the other.
    camera->setCameraFlag(kite::CameraFlag::USER1);
    scene->addChild(camera);
    return camera;
  }

  // Returns the names of the cameras that drew the probe in one render, one entry per camera pass.
  Journal render(Scene* scene) {
    journal.clear();
    scene->render(director->getRenderer());
    return journal;
  }

  Director* director = nullptr;
  CameraProbe* probe = nullptr;
  Journal journal;
};

TEST_F(SceneTest, NewSceneFillsTheWindowAndHoldsOnlyItsDefaultCamera) {
  Scene* scene = Scene::create();
  EXPECT_EQ(scene->getContentSize().width, 480);
  EXPECT_EQ(scene->getContentSize().height, 320);
  EXPECT_EQ(scene->getAnchorPoint(), kite::Vec2(0.5f, 0.5f));
  EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
  ASSERT_EQ(scene->getChildrenCount(), 1);
  EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
  EXPECT_EQ(scene->getDefaultCamera()->getCameraFlag(), kite::CameraFlag::DEFAULT);
  EXPECT_TRUE(scene->getCameras().empty()) << "cameras join when they enter";

  scene->setPosition(kite::Vec2(10, 20));
  // The scene ignores its anchor for position, so setting position (10, 20) moves the bounding box
  // corner to (10, 20).
  EXPECT_EQ(scene->getBoundingBox().origin, kite::Vec2(10, 20)) << "positioned by its corner";
  scene->setTag(3);
  EXPECT_EQ(scene->getDescription(), "<Scene | tag = 3>");

  scene->addChild(Node::create());
  scene->addChild(Node::create(), 2, "named");
  // Two nodes were added, then all children removed, and one child remains: the default camera is
  // spared.
  scene->removeAllChildren();
  ASSERT_EQ(scene->getChildrenCount(), 1);
  EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
}

TEST_F(SceneTest, CamerasRenderByOrderThenByJoiningAndOnlyWhenVisible) {
  Scene* scene = runningSceneWithProbe();
  addCamera(scene, "front", 1);
  addCamera(scene, "back", -1);
  Camera* tie = addCamera(scene, "tie", 0);  // joined after the default camera, same order
  // Depths are -1, 0, 0 and 1: back first, then the two depth-0 cameras in joining order (default
  // entered with the scene, tie later), then front.
  EXPECT_EQ(render(scene), (Journal{"back", "default", "tie", "front"}));
  // The visiting camera is cleared once the render ends.
  EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

  // Raising tie to depth 2 puts it after front.
  tie->setDepth(2);
  EXPECT_EQ(render(scene), (Journal{"back", "default", "front", "tie"}));

  scene->getDefaultCamera()->setVisible(false);
  // An invisible camera gets no pass at all.
  EXPECT_EQ(render(scene), (Journal{"back", "front", "tie"}));

  // A node outside a camera's mask is not drawn through it.
  probe->setCameraMask(static_cast<unsigned short>(kite::CameraFlag::USER1));
  // The default camera is visible again but now falls outside the probe's USER1-only mask, so the
  // journal still lacks "default".
  scene->getDefaultCamera()->setVisible(true);
  EXPECT_EQ(render(scene), (Journal{"back", "front", "tie"}));

  // A camera leaving the tree leaves the list.
  tie->removeFromParent();
  // The other two cameras keep their order.
  EXPECT_EQ(render(scene), (Journal{"back", "front"}));
}

TEST_F(SceneTest, EachCameraRendersThroughItsViewProjectionAndTheStackIsRestored) {
  Scene* scene = runningSceneWithProbe();
  Camera* second = addCamera(scene, "second", 1);
  // Moves the second camera away from the default's place, so the two recorded matrices can be
  // told apart.
  second->setPosition3D(kite::Vec3(5, 6, 7));
  const Mat4 before = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

  render(scene);
  ASSERT_EQ(probe->projections.size(), 2u);
  EXPECT_EQ(probe->projections[0], scene->getDefaultCamera()->getViewProjectionMatrix());
  EXPECT_EQ(probe->projections[1], second->getViewProjectionMatrix());
  // Each camera's pass leaves the projection stack top as it was before the render.
  EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), before);
}

// The probe here keeps its default mask and the scene was never run, so its camera list is empty
// and nothing draws.
TEST_F(SceneTest, SceneWithoutCamerasRendersNothing) {
  Scene* scene = Scene::create();
  auto* probeNode = new CameraProbe(&journal);
  scene->addChild(probeNode);
  probeNode->release();
  EXPECT_TRUE(render(scene).empty()) << "not running: no camera has joined";
}

TEST_F(SceneTest, ProjectionChangeReconfiguresTheDefaultCameraOfEveryScene) {
  Scene* running = runningSceneWithProbe();
  Scene* idle = Scene::create();
  // The second projection in the loop must also reach both scenes, not only the first setting.
  for (Director::Projection projection : {Director::Projection::_2D, Director::Projection::_3D}) {
    director->setProjection(projection);
    // Read right after setProjection, while this is the matrix the director just set.
    const Mat4& expected = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // idle was never run, yet its default camera follows the director too.
    for (Scene* scene : {running, idle}) {
      const Mat4& viewProjection = scene->getDefaultCamera()->getViewProjectionMatrix();
      // Compared element by element within 1e-4, since the camera's matrix and the director's are
      // computed apart.
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(viewProjection.m[i], expected.m[i], 1e-4f) << i;
    }
  }
}

// Records the calls the scene makes on its world and mesh.
class RecordingWorld : public kite::Physics3DWorld {
 public:
  // Logs each call the scene makes; debugDraws controls what isDebugDrawEnabled reports.
  explicit RecordingWorld(Journal* journal) : _journal(journal) {}
  bool isDebugDrawEnabled() const override { return debugDraws; }
  void debugDraw(kite::Renderer*) override {
    // Captures the projection in force while drawing, to tell which camera the world was drawn
    // through.
    projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _journal->push_back("world debug");
  }
  // std::to_string prints six decimals, so 0.5 logs as "world step 0.500000".
  void stepSimulate(float dt) override { _journal->push_back("world step " + std::to_string(dt)); }

  bool debugDraws = false;
  Mat4 projection;

 private:
  Journal* _journal;
};

class RecordingMesh : public kite::NavMesh {
 public:
  explicit RecordingMesh(Journal* journal) : _journal(journal) {}
  void debugDraw(kite::Renderer*) override { _journal->push_back("mesh debug"); }
  void update(float dt) override { _journal->push_back("mesh update " + std::to_string(dt)); }

 private:
  Journal* _journal;
};

// A scene with a 3D physics world and a navigation mesh attached.
class SceneWithWorlds : public Scene {
 public:
  // Writes the scene's fields directly; worldCamera gets an extra reference here, meshCamera does
  // not.
  void attach(kite::Physics3DWorld* world, kite::NavMesh* mesh, Camera* meshCamera,
              Camera* worldCamera) {
    _physics3DWorld = world;
    _navMesh = mesh;
    _navMeshDebugCamera = meshCamera;
    _physics3dDebugCamera = worldCamera;
    KT_SAFE_RETAIN(worldCamera);
  }
};

TEST_F(SceneTest, AttachedWorldAndMeshStepInOrderAndDrawWithTheirCameras) {
  auto* scene = new SceneWithWorlds();
  scene->init();
  scene->autorelease();
  scene->getDefaultCamera()->setName("default");
  auto* probeNode = new CameraProbe(&journal);
  probeNode->setCameraMask(0xFFFF);
  scene->addChild(probeNode);
  probeNode->release();
  Camera* second = addCamera(scene, "second", 1);
  second->setPosition3D(kite::Vec3(1, 2, 3));
  auto* world = new RecordingWorld(&journal);
  // The mesh is drawn with the camera "second"; the world has no debug camera of its own.
  scene->attach(world, new RecordingMesh(&journal), second, nullptr);
  director->runWithScene(scene);
  director->setNextScene();

  journal.clear();
  scene->stepPhysicsAndNavigation(0.5f);
  // The world steps before the mesh, both with the same dt.
  EXPECT_EQ(journal, (Journal{"world step 0.500000", "mesh update 0.500000"}));

  world->debugDraws = true;
  // The mesh debug draw follows right after its camera's pass, and the world's comes after every
  // camera.
  EXPECT_EQ(render(scene), (Journal{"default", "second", "mesh debug", "world debug"}));
  EXPECT_EQ(world->projection, scene->getDefaultCamera()->getViewProjectionMatrix())
      << "without a debug camera the world is drawn through the default camera";

  // Without a default camera in the render, and no debug camera, it is skipped.
  scene->getDefaultCamera()->setVisible(false);
  // With the default camera hidden and no world camera, the world debug is dropped while the mesh
  // still draws through "second".
  EXPECT_EQ(render(scene), (Journal{"second", "mesh debug"}));
}

// A real world and a real mesh, noting when the scene reaches them.
class ObservedWorld : public physics3d_test_support::TestWorld {
 public:
  explicit ObservedWorld(Journal* journal) : _journal(journal) {}
  void stepSimulate(float dt) override {
    _journal->push_back("world step");
    TestWorld::stepSimulate(dt);
  }
  void debugDraw(kite::Renderer* renderer) override {
    _journal->push_back("world debug");
    TestWorld::debugDraw(renderer);
  }

 private:
  Journal* _journal;
};

class ObservedMesh : public nav_mesh_test_support::TestNavMesh {
 public:
  ObservedMesh(nav_mesh_test_support::TiledSquare* square, Journal* journal) : TestNavMesh(square), _journal(journal) {}
  void update(float dt) override {
    _journal->push_back("mesh update");
    TestNavMesh::update(dt);
  }
  void debugDraw(kite::Renderer* renderer) override {
    _journal->push_back("mesh debug");
    TestNavMesh::debugDraw(renderer);
  }

 private:
  Journal* _journal;
};

TEST_F(SceneTest, RealWorldAndMeshStepOncePerFrameAndDrawTheirPicturesInTurn) {
  // A real GL context is needed, because the world and mesh draw debug geometry here.
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite_test::gatherGPUInfo();
  auto* scene = new SceneWithWorlds();
  scene->init();
  scene->autorelease();
  scene->getDefaultCamera()->setName("default");
  auto* probeNode = new CameraProbe(&journal);
  probeNode->setCameraMask(0xFFFF);
  scene->addChild(probeNode);
  probeNode->release();
  Camera* meshCamera = addCamera(scene, "mesh camera", 1);
  addCamera(scene, "last", 2);

  auto* world = new ObservedWorld(&journal);
  // Starting at height 5, the box shows it fell once its y is below 5.
  btRigidBody* box = world->addBox(btVector3(0, 5, 0));
  kite::Physics3DDebugDrawer* worldDrawer = world->enableDebugDraw();
  nav_mesh_test_support::TiledSquare square;
  auto* mesh = new ObservedMesh(&square, &journal);
  auto* agentNode = new Node();
  // The agent is checked through agentNode's position, so its movement must reach the node.
  auto* agent = new nav_mesh_test_support::TestAgent(&square, square.addCrowdAgent(2, 2), kite::NavMeshAgent::AGENT_TO_NODE);
  agentNode->addComponent(agent);
  mesh->add(agent);
  agent->moveTo(kite::Vec3(15, 0, 15));
  // The node keeps the agent as a component once the creation reference is released here.
  agent->release();
  mesh->setDebugDrawEnable(true);
  scene->attach(world, mesh, meshCamera, nullptr);
  director->runWithScene(scene);
  director->setNextScene();

  // Each frame: world step, mesh update, then the camera passes by depth, the mesh debug after its
  // camera, and the world debug after the last camera.
  const Journal frame{"world step", "mesh update", "default", "mesh camera", "mesh debug", "last", "world debug"};
  for (int i = 0; i < 3; ++i) {
    journal.clear();
    scene->stepPhysicsAndNavigation(1.0f / 30.0f);
    scene->render(director->getRenderer());
    EXPECT_EQ(journal, frame) << "frame " << i;
  }
  EXPECT_LT(box->getWorldTransform().getOrigin().y(), 5.0f) << "the box fell";
  EXPECT_GT(agentNode->getPosition3D().x, 2.0f) << "the agent walked";
  EXPECT_FALSE(mesh->getDebugDrawer().getPrimitives().empty());
  // Both debug drawers collected geometry during the frames.
  EXPECT_GT(worldDrawer->getVertexCount(), 0);

  scene->removeAllChildren();
  // agentNode was made with new and never added to the scene, so the test drops its reference
  // itself.
  agentNode->release();
  // The director is ended inside the test while square, which the mesh and agent were built on,
  // still exists.
  director->end();
  director->mainLoop();
  kite::GL::enableVertexAttribs(0);
  // Puts the shared GL context's attribute state back for the next tests.
  kite::GL::invalidateStateCache();
}

}  // namespace scene_test
