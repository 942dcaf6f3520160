// The navigation glue against a real tiled mesh with a tile cache and a
// crowd: agents and obstacles in step with their nodes, and the debug
// picture the mesh collects and draws.
#include "3d/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "3d/NavMeshTestSupport.h"
#include "base/Director.h"
#include "base/Node.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Renderer.h"
#include "support/DirectorEnder.h"

namespace nav_mesh_test {

using kite::NavMeshAgent;
using kite::NavMeshDebugDraw;
using kite::NavMeshObstacle;
using kite::Node;
using kite::Quaternion;
using kite::Vec3;
using kite::Vec4;
using nav_mesh_test_support::TestAgent;
using nav_mesh_test_support::TestNavMesh;
using nav_mesh_test_support::TestObstacle;
using nav_mesh_test_support::TiledSquare;

// Checks each component within tolerance; a tolerance of 0 demands exact equality.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Applies only the rotation to v, through a rotation matrix; the tests use it to see where a
// node's local +z axis points.
Vec3 rotated(const Quaternion& rotation, const Vec3& v) {
  kite::Mat4 matrix;
  kite::Mat4::createRotation(rotation, &matrix);
  Vec3 out;
  matrix.transformVector(v, &out);
  return out;
}

class NavMeshTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  // Each test gets a fresh nav mesh over the fixture's square; square is a member, so it outlives
  // the mesh released in TearDown.
  void SetUp() override { mesh = new TestNavMesh(&square); }
  void TearDown() override {
    // Releases balance the new in SetUp and the reference makeNode keeps for each node, child and
    // parent alike.
    mesh->release();
    for (Node* node : nodes) node->release();
  }

  // The node keeps the reference new gave it, held in nodes until TearDown; a parent is attached
  // before any component is added.
  Node* makeNode(const Vec3& position, Node* parent = nullptr) {
    auto* node = new Node();
    node->setPosition3D(position);
    if (parent != nullptr) parent->addChild(node);
    nodes.push_back(node);
    return node;
  }

  TestAgent* addAgent(Node* node, float x, float z, uint8_t syncFlags) {
    // Adds a crowd agent at (x, z) to the square and wraps its id. Once the node and mesh hold the
    // agent, the creating reference is dropped, so the returned pointer stays valid only while
    // they hold it.
    auto* agent = new TestAgent(&square, square.addCrowdAgent(x, z), syncFlags);
    node->addComponent(agent);
    mesh->add(agent);
    agent->release();
    return agent;
  }

  TiledSquare square;
  TestNavMesh* mesh = nullptr;
  std::vector<Node*> nodes;
};

TEST_F(NavMeshTest, AgentWithAMoveRequestWalksThereAndItsNodeFollowsInItsParentsSpace) {
  Node* parent = makeNode(Vec3(100, 0, 0));
  // Parent at x 100 and child at (-98, 0, 2) put the node in the world at (2, 0, 2), where the
  // crowd agent starts.
  Node* node = makeNode(Vec3(-98, 0, 2), parent);
  TestAgent* agent = addAgent(node, 2, 2, NavMeshAgent::NODE_AND_NODE);
  std::vector<float> callbackTimes;
  agent->setMoveCallback([&](NavMeshAgent* moving, float seconds) {
    EXPECT_EQ(moving, agent);
    callbackTimes.push_back(seconds);
  });
  agent->moveTo(Vec3(16, 0, 16));

  // Ninety frames of 1/30 s give three seconds of updates.
  for (int frame = 0; frame < 90; ++frame) mesh->update(1.0f / 30.0f);

  // The request has been handed to the crowd, so it is no longer pending, and the agent is still
  // walking.
  EXPECT_FALSE(agent->hasMoveRequest());
  EXPECT_EQ(agent->getState(), NavMeshAgent::STATE_WALKING);
  const dtCrowdAgent* crowdAgent = square.crowd->getAgent(agent->getId());
  const Vec3 world(crowdAgent->npos[0], crowdAgent->npos[1], crowdAgent->npos[2]);
  // The start is about 19.8 units from the target (14 along x and 14 along z), so the agent must
  // have closed more than 5 of them.
  EXPECT_LT(world.distance(Vec3(16, 0, 16)), Vec3(2, 0, 2).distance(Vec3(16, 0, 16)) - 5.0f)
      << "three seconds at up to 3.5 units per second";
  // The world position minus the parent's 100 along x is the node's local position.
  expectNear(node->getPosition3D(), world - Vec3(100, 0, 0), 1e-4f, "node follows in its parent's space");
  // The time restarts with the request and then grows every frame.
  ASSERT_EQ(callbackTimes.size(), 90u);
  EXPECT_FLOAT_EQ(callbackTimes[0], 1.0f / 30.0f);
  EXPECT_NEAR(callbackTimes[89], 89.0f / 30.0f, 1e-4f);
}

TEST_F(NavMeshTest, AutoOrientationTurnsOnlyAboveThePointThreeThreshold) {
  struct Case {
    const char* what;
    Vec3 velocity;
    bool turns;
  };
  // The threshold applies to each axis, not to speed. The first case has a speed of about 0.32,
  // yet neither x nor z is above 0.3 in size, so the node keeps its rotation; the third case shows
  // a negative component counts by its size.
  const Case cases[] = {
      {"slow on every axis", Vec3(0.2f, 0, 0.25f), false},
      {"fast along x", Vec3(0.4f, 0, 0), true},
      {"fast along z, backwards", Vec3(0, 0, -0.5f), true},
      {"fast and diagonal", Vec3(-1, 0, 1), true},
  };
  for (const Case& c : cases) {
    Node* node = makeNode(Vec3(5, 0, 5));
    TestAgent* agent = addAgent(node, 5, 5, NavMeshAgent::AGENT_TO_NODE);
    agent->setAutoOrientation(Vec3(0, 0, 2));
    // A known starting rotation about x lets the no-turn cases check that nothing was written to
    // the node.
    const Quaternion before(Vec3(1, 0, 0), 0.3f);
    node->setRotationQuat(before);
    // The velocity is written straight into the crowd agent, so syncToNode sees it without a crowd
    // update.
    float* velocity = square.crowd->getEditableAgent(agent->getId())->vel;
    velocity[0] = c.velocity.x;
    velocity[1] = c.velocity.y;
    velocity[2] = c.velocity.z;

    agent->syncToNode();
    const Quaternion after = node->getRotationQuat();
    if (c.turns) {
      Vec3 direction = c.velocity;
      direction.normalize();
      // A turning node points its local +z along the normalized velocity; e.g. (-1, 0, 1) becomes
      // about (-0.707, 0, 0.707).
      expectNear(rotated(after, Vec3(0, 0, 1)), direction, 1e-4f, c.what);
    } else {
      EXPECT_EQ(after, before) << c.what;
    }
  }
}

TEST_F(NavMeshTest, AnOffMeshAgentKeepsItsMoveRequestUntilItWalksAgain) {
  Node* node = makeNode(Vec3(3, 0, 3));
  TestAgent* agent = addAgent(node, 3, 3, NavMeshAgent::NONE);
  agent->setState(NavMeshAgent::STATE_OFFMESH);
  agent->moveTo(Vec3(10, 0, 10));
  const dtCrowdAgent* crowdAgent = square.crowd->getAgent(agent->getId());

  // Two pre-updates while off the mesh leave the request pending and give the crowd no target.
  agent->preUpdate(0.1f);
  agent->preUpdate(0.1f);
  EXPECT_TRUE(agent->hasMoveRequest());
  EXPECT_EQ(crowdAgent->targetState, DT_CROWDAGENT_TARGET_NONE);

  agent->setState(NavMeshAgent::STATE_WALKING);
  // Once the agent walks again, one pre-update hands the request to the crowd and clears it.
  agent->preUpdate(0.1f);
  EXPECT_FALSE(agent->hasMoveRequest());
  EXPECT_NE(crowdAgent->targetState, DT_CROWDAGENT_TARGET_NONE);
  expectNear(Vec3(crowdAgent->targetPos[0], crowdAgent->targetPos[1], crowdAgent->targetPos[2]), Vec3(10, 0, 10),
             0.3f, "the nearest point of the mesh");
}

TEST_F(NavMeshTest, ObstacleIsReAddedWhenItsNodeMovesAlongAnyAxisOrItsSizeChanges) {
  struct Case {
    const char* what;
    Vec3 move;
    float radius;
    float height;
    bool refreshed;
  };
  // Each row either moves the node or resizes the obstacle. Any move on any axis, or any change of
  // radius or height, gives a new obstacle ref; only the unchanged row keeps the old one.
  const Case cases[] = {
      {"unchanged", Vec3(0, 0, 0), 1.0f, 2.0f, false}, {"along x", Vec3(1, 0, 0), 1.0f, 2.0f, true},
      {"along y", Vec3(0, 0.5f, 0), 1.0f, 2.0f, true}, {"along z", Vec3(0, 0, -1), 1.0f, 2.0f, true},
      {"radius", Vec3(0, 0, 0), 1.5f, 2.0f, true},     {"height", Vec3(0, 0, 0), 1.0f, 3.0f, true},
  };
  for (const Case& c : cases) {
    Node* node = makeNode(Vec3(10, 0, 10));
    auto* obstacle = new TestObstacle(&square, Vec3(10, 0, 10), 1.0f, 2.0f, NavMeshObstacle::NODE_TO_OBSTACLE);
    node->addComponent(obstacle);
    obstacle->release();
    mesh->add(obstacle);
    // The first update creates the obstacle's ref; before is taken only after it.
    mesh->update(0.1f);
    const uint32_t before = obstacle->getObstacleRef();

    node->setPosition3D(Vec3(10, 0, 10) + c.move);
    obstacle->setSize(c.radius, c.height);
    mesh->update(0.1f);
    EXPECT_EQ(obstacle->getObstacleRef() != before, c.refreshed) << c.what;
    // The cylinder under the current ref sits exactly at the node's new position and has the new
    // radius.
    const dtTileCacheObstacle* detour = square.tileCache->getObstacleByRef(obstacle->getObstacleRef());
    ASSERT_NE(detour, nullptr) << c.what;
    expectNear(Vec3(detour->cylinder.pos[0], detour->cylinder.pos[1], detour->cylinder.pos[2]),
               Vec3(10, 0, 10) + c.move, 0.0f, c.what);
    EXPECT_EQ(detour->cylinder.radius, c.radius) << c.what;

    // Out of the way of the next case.
    node->removeComponent(obstacle);
    square.tileCache->removeObstacle(obstacle->getObstacleRef());
    mesh->update(0.1f);
  }
}

TEST_F(NavMeshTest, ObstacleDrivesItsNodeInItsParentsSpace) {
  Node* parent = makeNode(Vec3(1, 0, 0));
  Node* node = makeNode(Vec3(0, 0, 0), parent);
  auto* obstacle = new TestObstacle(&square, Vec3(7, 0, 8), 1.25f, 3.0f, NavMeshObstacle::OBSTACLE_TO_NODE);
  // With OBSTACLE_TO_NODE, the zero size set here does not last: after an update, radius and
  // height read 1.25 and 3 again.
  obstacle->setSize(0, 0);
  node->addComponent(obstacle);
  obstacle->release();
  mesh->add(obstacle);
  mesh->update(0.1f);
  // The obstacle's world (7, 0, 8) minus the parent's 1 along x gives the local (6, 0, 8).
  expectNear(node->getPosition3D(), Vec3(6, 0, 8), 1e-5f, "obstacle position in the parent's space");
  EXPECT_EQ(obstacle->getRadius(), 1.25f);
  EXPECT_EQ(obstacle->getHeight(), 3.0f);
}

TEST_F(NavMeshTest, AgentsAndObstaclesWithoutTheirPartsAreLeftAlone) {
  // An id the crowd does not have, and an agent without a node.
  Node* node = makeNode(Vec3(3, 0, 3));
  TestAgent* orphan = addAgent(node, 3, 3, NavMeshAgent::NODE_AND_NODE);
  // Id 99 names no crowd agent of the square.
  auto* unknown = new TestAgent(&square, 99, NavMeshAgent::NODE_AND_NODE);
  unknown->setAutoOrientation(Vec3(1, 0, 0));
  unknown->moveTo(Vec3(5, 0, 5));
  // orphan is registered with the mesh and then loses its node.
  node->removeComponent(orphan);
  Node* other = makeNode(Vec3(7, 0, 7));
  other->addComponent(unknown);
  mesh->add(unknown);
  unknown->release();
  // loose is added to the mesh but never attached to a node.
  auto* loose = new TestObstacle(&square, Vec3(9, 0, 9), 1.0f, 2.0f, NavMeshObstacle::NODE_AND_NODE);
  mesh->add(loose);
  loose->release();

  mesh->update(0.1f);
  // The unknown agent's node stays put despite its move request and auto orientation.
  expectNear(other->getPosition3D(), Vec3(7, 0, 7), 0.0f, "unknown agent");
  const dtTileCacheObstacle* detour = square.tileCache->getObstacleByRef(loose->getObstacleRef());
  ASSERT_NE(detour, nullptr);
  expectNear(Vec3(detour->cylinder.pos[0], detour->cylinder.pos[1], detour->cylinder.pos[2]), Vec3(9, 0, 9), 0.0f,
             "obstacle without a node stays");
}

// Converts 0–255 channels to 0–1 floats; e.g. 128 gives about 0.50196.
Vec4 rgba(int r, int g, int b, int a) { return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

// A tolerance of 1e-6 is far below one channel step of 1/255, so any byte difference fails.
void expectColour(const Vec4& actual, const Vec4& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
}

TEST_F(NavMeshTest, DebugPictureCollectsObstaclesMeshAgentsAndConnectionsInOrder) {
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  Node* agentNode = makeNode(Vec3(4, 0, 4));
  addAgent(agentNode, 4, 4, NavMeshAgent::NONE);
  Node* obstacleNode = makeNode(Vec3(12, 0, 12));
  auto* obstacle = new TestObstacle(&square, Vec3(12, 0, 12), 1.0f, 2.0f, NavMeshObstacle::NONE);
  obstacleNode->addComponent(obstacle);
  obstacle->release();
  mesh->add(obstacle);
  mesh->addOffMeshConnection(Vec3(1, 0, 1), Vec3(3, 0, 6), 0.5f, true);

  mesh->debugDraw(renderer);
  EXPECT_TRUE(mesh->getDebugDrawer().getPrimitives().empty()) << "nothing while debug drawing is off";

  mesh->setDebugDrawEnable(true);
  mesh->debugDraw(renderer);
  mesh->debugDraw(renderer);  // collected afresh each time, not added to
  renderer->clean();
  const NavMeshDebugDraw& drawer = mesh->getDebugDrawer();
  const std::vector<NavMeshDebugDraw::Primitive>& primitives = drawer.getPrimitives();
  const std::vector<kite::DebugDrawVertex>& vertices = drawer.getVertices();
  // Two obstacle primitives, at least one for the mesh, four for the agent and one for the
  // connections make at least 8.
  ASSERT_GE(primitives.size(), 8u);

  // The obstacle, not yet processed by the tile cache: a body, then its
  // outline in the darkened colour, both writing depth.
  EXPECT_EQ(primitives[0].type, static_cast<GLenum>(GL_TRIANGLES));
  EXPECT_EQ(primitives[1].type, static_cast<GLenum>(GL_LINES));
  EXPECT_EQ(primitives[1].size, 2.0f);
  EXPECT_TRUE(primitives[0].depthMask && primitives[1].depthMask);
  expectColour(vertices[primitives[1].start].color, rgba(127, 127, 0, 128), "darkened processing colour");

  // The mesh starts with depth writing off (its own routines turn it back
  // on part-way).
  EXPECT_FALSE(primitives[2].depthMask);
  bool meshHasTriangles = false;
  // From index 2 on, each primitive starts where the previous one ended. Triangles are looked for
  // only before the last five primitives, which belong to the agent and the connections.
  for (size_t i = 2; i < primitives.size(); ++i) {
    EXPECT_EQ(primitives[i].start, primitives[i - 1].end) << "primitives follow each other";
    meshHasTriangles = meshHasTriangles || (i + 5 < primitives.size() && primitives[i].type == GL_TRIANGLES);
  }
  EXPECT_TRUE(meshHasTriangles);

  // The last five primitives are the agent's four followed by the connections.
  const size_t agentFirst = primitives.size() - 5;
  const GLenum agentTypes[4] = {GL_LINES, GL_TRIANGLES, GL_LINES, GL_LINES};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(primitives[agentFirst + i].type, agentTypes[i]) << "agent " << i;
  expectColour(vertices[primitives[agentFirst].start].color, rgba(0, 0, 0, 32), "ground circle");
  const dtCrowdAgent* crowdAgent = square.crowd->getAgent(0);
  // The ground circle's first vertex sits at crowd agent 0's height.
  EXPECT_EQ(vertices[primitives[agentFirst].start].position.y, crowdAgent->npos[1]);

  const NavMeshDebugDraw::Primitive& connections = primitives.back();
  EXPECT_EQ(connections.type, static_cast<GLenum>(GL_LINES));
  EXPECT_EQ(connections.size, 2.0f);
  // The connections primitive ends at the last collected vertex.
  EXPECT_EQ(connections.end, vertices.size());
  // The first four vertices are the two ends, each at the ground and raised by 0.2; the arc
  // follows them and closes the list in its own colour.
  const Vec3 ends[4] = {Vec3(1, 0, 1), Vec3(1, 0.2f, 1), Vec3(3, 0, 6), Vec3(3, 0.2f, 6)};
  for (int i = 0; i < 4; ++i) {
    const kite::DebugDrawVertex& v = vertices[connections.start + static_cast<uint32_t>(i)];
    expectNear(v.position, ends[i], 1e-6f, "connection end");
    expectColour(v.color, rgba(0, 0, 0, 64), "connection end");
  }
  expectColour(vertices[connections.end - 1].color, rgba(192, 0, 128, 192), "the arc comes last");
}

// The collector alone: what opens, fills and closes a primitive.
TEST(NavMeshDebugDrawTest, CollectsOnlyInsideAPrimitive) {
  NavMeshDebugDraw drawer;
  drawer.vertex(1, 2, 3, 0xFFFFFFFF);
  EXPECT_TRUE(drawer.getVertices().empty()) << "outside begin and end";
  drawer.end();
  EXPECT_TRUE(drawer.getPrimitives().empty());

  struct Case {
    duDebugDrawPrimitives kind;
    GLenum type;
  };
  // DU_DRAW_QUADS has no GL type of its own here and comes out as GL_POINTS.
  for (const Case& c : {Case{DU_DRAW_POINTS, GL_POINTS}, Case{DU_DRAW_LINES, GL_LINES},
                        Case{DU_DRAW_TRIS, GL_TRIANGLES}, Case{DU_DRAW_QUADS, GL_POINTS}}) {
    drawer.begin(c.kind, 3.0f);
    drawer.begin(DU_DRAW_TRIS, 9.0f);  // ignored: one is open
    const float position[3] = {4, 5, 6};
    const float uv[2] = {0.5f, 0.5f};
    // Each of the three vertex forms appends one vertex, with or without uv.
    drawer.vertex(position, duRGBA(10, 20, 30, 40));
    drawer.vertex(position, duRGBA(10, 20, 30, 40), uv);
    drawer.vertex(7, 8, 9, duRGBA(255, 0, 0, 255), 0.1f, 0.2f);
    drawer.end();
    const NavMeshDebugDraw::Primitive& made = drawer.getPrimitives().back();
    EXPECT_EQ(made.type, c.type) << c.kind;
    EXPECT_EQ(made.size, 3.0f);
    EXPECT_EQ(made.end - made.start, 3u);
  }
  expectColour(drawer.getVertices()[0].color, rgba(10, 20, 30, 40), "red in the lowest byte");
  expectNear(drawer.getVertices()[2].position, Vec3(7, 8, 9), 0.0f, "all vertex forms land");

  // The depth setting made between primitives is recorded on the next one begun.
  drawer.depthMask(false);
  drawer.begin(DU_DRAW_LINES);
  // 70000 is past 65535, so start and end must hold more than 16 bits.
  for (int i = 0; i < 70000; ++i) drawer.vertex(0, 0, 0, 0);
  drawer.end();
  EXPECT_FALSE(drawer.getPrimitives().back().depthMask);
  EXPECT_EQ(drawer.getPrimitives().back().end - drawer.getPrimitives().back().start, 70000u)
      << "ranges past 16 bits";

  // clear empties both the vertex list and the primitive list.
  drawer.clear();
  EXPECT_TRUE(drawer.getVertices().empty());
  EXPECT_TRUE(drawer.getPrimitives().empty());
}

// A node that queues the drawer, as the scene does after its camera's visit.
class DebugDrawNode : public Node {
 public:
  // Queues the collected primitives each time the scene draws this node; the transform and flags
  // are unused.
  void draw(kite::Renderer* renderer, const kite::Mat4&, uint32_t) override { drawer.draw(renderer); }
  NavMeshDebugDraw drawer;
};

class NavMeshDebugDrawPictureTest : public kite_test::ScenePictureTest {
 protected:
  // A 32 × 32 pixel scene.
  NavMeshDebugDrawPictureTest() : ScenePictureTest(32, 32) {}
};

TEST_F(NavMeshDebugDrawPictureTest, LinesAndTrianglesLandOnScreen) {
  auto* node = new DebugDrawNode();
  NavMeshDebugDraw& drawer = node->drawer;
  // A red line across the middle row, a green triangle in the lower left.
  drawer.begin(DU_DRAW_LINES, 2.0f);
  // At y 16.5 the 2-pixel line covers the middle rows, and the check samples it at (20, 16).
  drawer.vertex(0, 16.5f, 0, duRGBA(255, 0, 0, 255));
  drawer.vertex(32, 16.5f, 0, duRGBA(255, 0, 0, 255));
  drawer.end();
  drawer.begin(DU_DRAW_TRIS);
  // A right triangle with legs of 12 fills the lower-left corner: (3, 3) lies inside it, and (25,
  // 5) lies outside both shapes.
  drawer.vertex(0, 0, 0, duRGBA(0, 255, 0, 255));
  drawer.vertex(12, 0, 0, duRGBA(0, 255, 0, 255));
  drawer.vertex(0, 12, 0, duRGBA(0, 255, 0, 255));
  drawer.end();
  scene->addChild(node);
  node->release();

  renderFrame();
  expectColours({{"line", 20, 16, kite::Color4B(255, 0, 0, 255)},
                 {"triangle", 3, 3, kite::Color4B(0, 255, 0, 255)},
                 {"nothing", 25, 5, kite::Color4B(0, 0, 0, 255)}},
                "NavMeshDebugDrawPictureTest");
  // One batch for the line and one for the triangle.
  EXPECT_EQ(kite::Director::getInstance()->getRenderer()->getDrawnBatches(), 2u);
}

}  // namespace nav_mesh_test
