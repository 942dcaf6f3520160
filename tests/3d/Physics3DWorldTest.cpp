// The 3D physics glue against a real Bullet world: syncing nodes and bodies,
// the fixed-step frame, contact callbacks and the debug drawer.
#include "3d/Physics3DWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "3d/Physics3DConversions.h"
#include "3d/Physics3DTestSupport.h"
#include "base/Node.h"
#include "renderer/GLTestSupport.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "support/DirectorEnder.h"

namespace physics3d_world_test {

using kite::Mat4;
using kite::Node;
using kite::Physics3DComponent;
using kite::Physics3DContact;
using kite::Vec3;
using physics3d_test_support::TestComponent;
using physics3d_test_support::TestRigidBody;
using physics3d_test_support::TestWorld;

// Compares each component within 1e-4 and labels any failure with what.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class Physics3DWorldTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override { world = new TestWorld(); }
  void TearDown() override {
    world->release();
    for (Node* node : nodes) node->release();
  }

  // Each node is kept so TearDown can release it.
  Node* makeNode() {
    nodes.push_back(new Node());
    return nodes.back();
  }

  TestWorld* world = nullptr;
  std::vector<Node*> nodes;
};

// Checks a round trip: a 0.5-radian turn about y plus the translation (1, 2, 3), converted to a
// Bullet transform and read back as an OpenGL matrix, must give the same 16 values.
TEST_F(Physics3DWorldTest, ConvertsMatricesAndVectors) {
  Mat4 matrix;
  Mat4::createRotationY(0.5f, &matrix);
  matrix.m[12] = 1;
  matrix.m[13] = 2;
  matrix.m[14] = 3;
  const btTransform transform = kite::convertMatrixToBulletTransform(matrix);
  Mat4 back;
  transform.getOpenGLMatrix(back.m);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], matrix.m[i], 1e-6f) << i;
  expectNear(kite::convertBulletVector(btVector3(4, 5, 6)), Vec3(4, 5, 6), "vector");
}

// The node's world position is (10, 0, 0) + (1, 2, 3) = (11, 2, 3). The 90-degree turn about z
// swings the offset's up axis into an x direction, and the scale of 2 must not reach the body, so
// the body ends at (10, 2, 3) or (12, 2, 3).
TEST_F(Physics3DWorldTest, NodeDrivesBodyWithoutScaleAndBodyDrivesNodeKeepingScale) {
  // The body sits one unit above the node, in the node's unscaled frame.
  Mat4 offset;
  Mat4::createTranslation(Vec3(0, 1, 0), &offset);
  btRigidBody* box = world->addBox(btVector3(0, 5, 0));
  TestRigidBody* object = world->adopt(box);

  Node* parent = makeNode();
  parent->setPosition3D(Vec3(10, 0, 0));
  Node* node = makeNode();
  parent->addChild(node);
  node->setPosition3D(Vec3(1, 2, 3));
  node->setRotation3D(Vec3(0, 0, 90));
  node->setScale(2.0f);
  auto* component = new TestComponent(object, Physics3DComponent::NODE_TO_PHYSICS, offset);
  node->addComponent(component);
  world->addComponent(component);
  component->release();

  // A step of no time runs no Bullet tick, but the node-to-body sync still happens.
  world->stepSimulate(0.0f);
  const Mat4 bodyTransform = object->getWorldTransform();
  // The node's rotation turns the offset: up becomes one of the x directions.
  const Vec3 up(bodyTransform.m[4], bodyTransform.m[5], bodyTransform.m[6]);
  EXPECT_NEAR(up.length(), 1.0f, 1e-5f) << "no scale in the body's basis";
  expectNear(Vec3(bodyTransform.m[12], bodyTransform.m[13], bodyTransform.m[14]), Vec3(11, 2, 3) + up,
             "node position plus the unscaled offset");
  EXPECT_NEAR(std::fabs(up.x), 1.0f, 1e-5f);

  // A body without a motion state takes the same transform directly.
  auto* bare = new btRigidBody(1.0f, nullptr, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
  world->getBtWorld()->addRigidBody(bare);
  TestRigidBody* bareObject = world->adopt(bare);
  auto* bareComponent = new TestComponent(bareObject, Physics3DComponent::NODE_TO_PHYSICS, offset);
  bareComponent->setName("bare");
  node->addComponent(bareComponent);
  world->addComponent(bareComponent);
  bareComponent->release();
  world->stepSimulate(0.0f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(bareObject->getWorldTransform().m[i], bodyTransform.m[i], 1e-5f) << i;
  // Removed so it drives nothing in the steps below.
  node->removeComponent(bareComponent);

  // The other way: the body's pose comes back into the parent's space.
  auto* back = new TestComponent(object, Physics3DComponent::PHYSICS_TO_NODE, offset);
  // The node-to-physics component goes first, so nothing pushes the node back onto the body.
  node->removeComponent(component);
  node->addComponent(back);
  world->addComponent(back);
  back->release();
  // Body and motion state get the same pose, so the result does not depend on which of the two the
  // sync reads.
  box->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(14, 6, 2)));
  box->setLinearVelocity(btVector3(0, 0, 0));
  box->getMotionState()->setWorldTransform(box->getWorldTransform());
  world->stepSimulate(0.0f);
  // A turn about y leaves the y offset alone, so the node sits at (14, 6, 2) - (0, 1, 0) = (14, 5,
  // 2), minus the parent's (10, 0, 0).
  expectNear(node->getPosition3D(), Vec3(4, 5, 2), "body position minus offset, in the parent's space");
  const kite::Quaternion rotation = node->getRotationQuat();
  const kite::Quaternion expected(Vec3(0, 1, 0), 0.5f);
  // The absolute dot product is compared with 1 because q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(rotation.x * expected.x + rotation.y * expected.y + rotation.z * expected.z +
                        rotation.w * expected.w),
              1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
}

// 0.05 s is three sixtieths, but float rounding can leave it at two ticks. A whole second would be
// 60 ticks, capped at three, and zero time gives none.
TEST_F(Physics3DWorldTest, StepsInAtMostThreeFixedSixtiethsOfASecond) {
  struct Ticks {
    int count = 0;
    float step = 0.0f;
  } ticks;
  // The lambda captures nothing, so it converts to Bullet's function pointer; ticks reaches it as
  // the world's user info.
  world->getBtWorld()->setInternalTickCallback(
      [](btDynamicsWorld* bulletWorld, btScalar step) {
        auto* seen = static_cast<Ticks*>(bulletWorld->getWorldUserInfo());
        ++seen->count;
        seen->step = step;
      },
      &ticks);
  struct Case {
    float dt;
    int minimum;
    int maximum;
  };
  for (const Case& c : {Case{0.05f, 2, 3}, Case{1.0f, 3, 3}, Case{0.0f, 0, 0}}) {
    ticks.count = 0;
    world->stepSimulate(c.dt);
    EXPECT_GE(ticks.count, c.minimum) << c.dt;
    EXPECT_LE(ticks.count, c.maximum) << c.dt;
    if (ticks.count > 0) {
      EXPECT_FLOAT_EQ(ticks.step, 1.0f / 60.0f) << c.dt;
    }
  }
}

// Two boxes on the ground plane, and a third box on top that belongs to the
// Bullet world only.
class ContactTest : public Physics3DWorldTest {
 protected:
  // The ground is adopted so its contacts have a named object. The third box rests on B (B's top
  // is at 1.0) but is never adopted, so contacts with it have no object of this world.
  void SetUp() override {
    Physics3DWorldTest::SetUp();
    groundObject = world->adopt(world->ground);
    boxA = world->adopt(world->addBox(btVector3(-3, 0.5f, 0)));
    boxB = world->adopt(world->addBox(btVector3(3, 0.5f, 0)));
    world->addBox(btVector3(3, 1.5f, 0));
  }

  // Steps until the boxes rest; returns the journal of callback calls.
  void settle(std::vector<std::string>* journal = nullptr, int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      if (journal != nullptr) journal->push_back("frame");
      world->stepSimulate(1.0f / 60.0f);
    }
  }

  std::string nameOf(const kite::Physics3DObject* object) const {
    if (object == groundObject) return "ground";
    if (object == boxA) return "A";
    if (object == boxB) return "B";
    return "?";
  }

  TestRigidBody* groundObject = nullptr;
  TestRigidBody* boxA = nullptr;
  TestRigidBody* boxB = nullptr;
};

TEST_F(ContactTest, OnlyTheObjectWithACallbackHearsOncePerTouchingPairAndStepWithTheFirstBodyFirst) {
  std::vector<std::string> journal;
  std::vector<Physics3DContact> contacts;
  boxB->setCallback([&](const Physics3DContact& contact) {
    journal.push_back(nameOf(contact.objA) + "-" + nameOf(contact.objB));
    contacts.push_back(contact);
  });
  // setCallback alone does not set the flag, so the world must be told before it looks for
  // contacts.
  world->markCallbacksChanged();
  settle(&journal);

  // B touches the ground (and the foreign box, which is skipped): one call
  // per frame once the pair touches.
  ASSERT_FALSE(contacts.empty());
  int callsInLastFrame = 0;
  // Counts the entries after the last frame marker, which are the calls of the final step.
  for (auto it = journal.rbegin(); it != journal.rend() && *it != "frame"; ++it) ++callsInLastFrame;
  EXPECT_EQ(callsInLastFrame, 1);

  // The record follows the manifold's body order, whichever that is.
  btCollisionDispatcher* dispatcher = world->dispatcher;
  bool found = false;
  // Looks for the ground–B manifold with points; the last record must name its body0 as objA and
  // carry its points in order.
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const bool groundAndB = (manifold->getBody0() == world->ground || manifold->getBody1() == world->ground) &&
                            (manifold->getBody0() == boxB->getRigidBody() ||
                             manifold->getBody1() == boxB->getRigidBody());
    if (!groundAndB || manifold->getNumContacts() == 0) continue;
    found = true;
    const Physics3DContact& last = contacts.back();
    EXPECT_EQ(static_cast<TestRigidBody*>(last.objA)->getRigidBody(), manifold->getBody0());
    // One record point for each manifold point.
    ASSERT_EQ(last.contactPoints.size(), static_cast<size_t>(manifold->getNumContacts()));
    const btManifoldPoint& point = manifold->getContactPoint(0);
    expectNear(last.contactPoints[0].worldPositionOnB, kite::convertBulletVector(point.getPositionWorldOnB()),
               "world position on B");
    expectNear(last.contactPoints[0].worldNormalOnB, kite::convertBulletVector(point.m_normalWorldOnB), "normal");
    EXPECT_NEAR(std::fabs(last.contactPoints[0].worldNormalOnB.y), 1.0f, 1e-3f);
  }
  EXPECT_TRUE(found);
}

TEST_F(ContactTest, BothCallbacksHearTheSameRecordTheFirstBodyFirst) {
  struct Heard {
    std::string listener;
    std::string pair;
  };
  std::vector<Heard> heard;
  // Each callback holds its own copy of the listener name, and holds heard and this by reference
  // for nameOf.
  auto listen = [&](const std::string& listener) {
    return [&heard, listener, this](const Physics3DContact& c) {
      heard.push_back({listener, nameOf(c.objA) + "-" + nameOf(c.objB)});
    };
  };
  boxA->setCallback(listen("A"));
  groundObject->setCallback(listen("ground"));
  world->markCallbacksChanged();
  // The first step makes the manifolds; its calls are dropped so that only the second step is
  // judged.
  world->stepSimulate(1.0f / 60.0f);
  heard.clear();
  world->stepSimulate(1.0f / 60.0f);

  // The ground also touches B; only the pair of A and the ground is looked at.
  std::vector<Heard> pairOfA;
  for (const Heard& h : heard) {
    if (h.pair == "A-ground" || h.pair == "ground-A") pairOfA.push_back(h);
  }
  // The A–ground manifold must reach both A's and the ground's callback once, with the same
  // record.
  ASSERT_EQ(pairOfA.size(), 2u);
  EXPECT_EQ(pairOfA[0].pair, pairOfA[1].pair);
  // The name before the dash is objA, the manifold's body0, and its listener must be called first.
  const std::string first = pairOfA[0].pair.substr(0, pairOfA[0].pair.find('-'));
  EXPECT_EQ(pairOfA[0].listener, first) << "the manifold's first body hears first";
  EXPECT_NE(pairOfA[1].listener, first);
}

TEST_F(ContactTest, WithoutCallbacksTheManifoldsAreNeverWalkedUntilTheFlagIsDirtyAgain) {
  // No object has a callback yet, so the world's cached answer is that there is nothing to walk.
  settle();
  // A step of no time runs no Bullet step, so only the contact walk would
  // ask for the manifolds.
  world->dispatcher->manifoldCountCalls = 0;
  world->stepSimulate(0.0f);
  EXPECT_EQ(world->dispatcher->manifoldCountCalls, 0);

  int heard = 0;
  // setCallback leaves the flag as it is, so the world keeps its cached answer.
  boxA->setCallback([&](const Physics3DContact&) { ++heard; });
  world->stepSimulate(0.0f);
  EXPECT_EQ(world->dispatcher->manifoldCountCalls, 0) << "the cached answer stands until marked dirty";

  world->markCallbacksChanged();
  world->stepSimulate(0.0f);
  // The walk asks for the manifold count once. A touches only the ground, so its callback runs
  // once.
  EXPECT_EQ(world->dispatcher->manifoldCountCalls, 1);
  EXPECT_EQ(heard, 1);
}

TEST_F(ContactTest, DebugDrawerUploadsItsWholeArrayAndLeavesDepthTestOff) {
  ASSERT_NE(kite_test::glContext(), nullptr);
  kite::Director::getInstance();
  kite_test::gatherGPUInfo();
  EXPECT_FALSE(world->isDebugDrawEnabled());
  kite::Physics3DDebugDrawer* drawer = world->enableDebugDraw();
  EXPECT_TRUE(world->isDebugDrawEnabled());
  EXPECT_EQ(drawer->getDebugMode(), btIDebugDraw::DBG_DrawWireframe);

  // Draws are counted by the director's renderer.
  kite::Renderer* counting = kite::Director::getInstance()->getRenderer();
  // Baseline of the director renderer's vertex counter, checked after rendering.
  const size_t vertices = counting->getDrawnVertices();
  kite::Renderer renderer;
  renderer.initGLView();
  {
    kite_test::GLCallRecorder recorder;
    world->debugDraw(&renderer);
    ASSERT_GT(drawer->getVertexCount(), 0);
    EXPECT_EQ(drawer->getVertexCount() % 2, 0);
    renderer.render();

    int uploads = 0;
    for (const kite_test::RecordedGLCall& call : recorder.calls()) {
      if (call.call == kite_test::GLCall::BufferData) {
        ++uploads;
        // The upload covers the drawer's whole buffer capacity, not just the vertices in use.
        EXPECT_EQ(call.args[1], 28 * drawer->getBufferCapacity());
        EXPECT_EQ(call.args[3], GL_STREAM_DRAW);
      }
      if (call.call == kite_test::GLCall::DrawArrays) {
        // A single draw of the vertex count as lines, from vertex 0.
        EXPECT_EQ(call.args, (std::vector<int64_t>{GL_LINES, 0, drawer->getVertexCount()}));
      }
    }
    EXPECT_EQ(uploads, 1);
    // The drawer's own last word on depth testing, before the renderer
    // restores its queue's state.
    std::vector<kite_test::GLCall> depthToggles;
    for (const kite_test::RecordedGLCall& call : recorder.calls()) {
      const bool toggle = call.call == kite_test::GLCall::Enable || call.call == kite_test::GLCall::Disable;
      if (toggle && call.args[0] == GL_DEPTH_TEST) depthToggles.push_back(call.call);
      // Clearing at each draw leaves only the toggles recorded after the last draw, and the first
      // of these must switch depth testing off.
      if (call.call == kite_test::GLCall::DrawArrays) depthToggles.clear();
    }
    ASSERT_FALSE(depthToggles.empty());
    EXPECT_EQ(depthToggles.front(), kite_test::GLCall::Disable);
  }
  // The director's renderer counts exactly the drawn line vertices.
  EXPECT_EQ(counting->getDrawnVertices() - vertices, static_cast<size_t>(drawer->getVertexCount()));

  // Collected afresh each time: the same world gives the same lines, and an
  // unchanged buffer is not uploaded again.
  const int lines = drawer->getVertexCount();
  {
    kite_test::GLCallRecorder recorder;
    world->debugDraw(&renderer);
    EXPECT_EQ(drawer->getVertexCount(), lines);
    renderer.render();
    // The second draw uploads once again, even though the lines are the same.
    EXPECT_EQ(recorder.count(kite_test::GLCall::BufferData), 1) << "drawLine marks the buffer dirty";
  }
  // Restores the shared default depth test, vertex attributes and GL state cache so later tests
  // start from them.
  kite::RenderState::StateBlock::getDefaultState()->setDepthTest(true);
  kite::GL::enableVertexAttribs(0);
  kite::GL::invalidateStateCache();
}

}  // namespace physics3d_world_test
