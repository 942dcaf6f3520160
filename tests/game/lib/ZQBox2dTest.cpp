// The physics wrapper in real worlds with small recording entities: the
// step's copy-back and destroy queue, contact dispatch gated by the entities'
// flags, the touch drag, the boundary, and an entity's own mouse joint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZQBox2d.h"
#include "entities/EntityBox.h"
#include "game/GameTestSupport.h"
#include "hero/MouseJointBaseObject.h"
#include "stage/GameBLL.h"
#include "base/AutoreleasePool.h"
#include "base/Create.h"
#include "math/Geometry.h"
#include "support/DirectorEnder.h"

namespace zqbox2d_test {

using kite::Vec2;

// One callback seen by a recording entity, in the order the wrapper made it.
struct Call {
  // One of "begin", "end", "pre" or "post".
  std::string what;
  EntityBase* self;
  EntityBase* other;
  // Whether self owns fixture A of the contact.
  bool selfIsA;
};

// Shared by every recording entity; cleared in SetUp and again inside each looped case.
std::vector<Call> g_calls;

// Records what the physics wrapper hands it; flags set per test.
template <class Base>
class Recording : public Base {
 public:
  // The flags are set on the new object inside the callback given to finishCreate, before init
  // runs.
  static Recording* create(bool contact = true, bool solve = false, bool draggable = false) {
    return kite::finishCreate(new Recording(), [&](Recording* entity) {
      entity->_contactEnabled = contact;
      entity->_solveEnabled = solve;
      entity->_draggable = draggable;
      return entity->init();
    });
  }

  // Counts position copies, so a test can show a body without an entity, or one already destroyed,
  // gets none.
  void setPositionFromBody(const Vec2& position) override {
    this->setPosition(position);
    ++positions;
  }
  void setRotationFromBody(float degrees) override { this->setRotation(degrees); }
  // Kept apart from the node's rotation so a test can read the exact value handed over.
  void setAngleFromBody(float degrees) override { angle = degrees; }
  void onBodyStep(b2Body* body) override { steppedBody = body; }
  int getType() override { return 2; }
  // onBegin lets a test act from inside the begin callback, in the middle of a step.
  void beginContact(EntityBase* other, b2Contact* contact) override {
    record("begin", other, contact);
    if (onBegin) onBegin(other);
  }
  void endContact(EntityBase* other, b2Contact* contact) override { record("end", other, contact); }
  void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold*) override {
    record("pre", other, contact);
  }
  void postSolve(EntityBase* other, b2Contact* contact, const b2ContactImpulse*) override {
    record("post", other, contact);
  }

  // A body of its own in the world.
  b2Body* makeBody(b2World* world, b2BodyType type, const b2Vec2& at, float halfWidth, float halfHeight,
                   bool owned = true) {
    b2BodyDef bodyDef;
    bodyDef.type = type;
    bodyDef.position = at;
    // When owned is false, neither the body nor the fixture gets this entity, so the wrapper finds
    // no entity for it.
    if (owned) box2d_compat::setUserEntity(bodyDef, this);
    b2Body* body = world->CreateBody(&bodyDef);
    b2PolygonShape shape;
    shape.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    // Density 1 makes mass equal to area: a box with half sizes 1 and 0.5 is 2 by 1, so its mass
    // is 2.
    fixtureDef.density = 1.0f;
    if (owned) box2d_compat::setUserEntity(fixtureDef, this);
    fixture = body->CreateFixture(&fixtureDef);
    // Stored in the entity's _body as well as returned.
    this->_body = body;
    return body;
  }

  int positions = 0;
  float angle = 0.0f;
  b2Body* steppedBody = nullptr;
  b2Fixture* fixture = nullptr;
  std::function<void(EntityBase*)> onBegin;

 private:
  void record(const char* what, EntityBase* other, b2Contact* contact) {
    // selfIsA compares fixture A's entity with this, so the test can check which side of the
    // contact was called first.
    g_calls.push_back({what, this, other, box2d_compat::userEntity(contact->GetFixtureA()) == this});
  }
};

using Probe = Recording<EntityBase>;

// A box whose drag effects are recorded.
class TestBox : public Recording<EntityBox> {
 public:
  static TestBox* create() {
    return kite::finishCreate(new TestBox(), [](TestBox* box) { return box->init(); });
  }
  b2Body* makeBoxBody(b2World* world, const b2Vec2& at) {
    b2Body* body = makeBody(world, b2_dynamicBody, at, 1.0f, 0.5f);  // 2 m², mass 2
    // The same fixture is also stored in the box's _boxFixture.
    _boxFixture = fixture;
    return body;
  }
  std::vector<bool> effects;
  // Each call is appended, so the vector shows the order of on and off.
  void setDragEffectVisible(bool visible) override { effects.push_back(visible); }
};

class ZQBox2dTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override { g_calls.clear(); }
  // Destroys the game controller singleton, which the mouse-joint test creates, then releases
  // pooled objects.
  void TearDown() override {
    GameBLL::destroyInstance();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  b2World* world() { return box2d.getWorld(); }
  // A static edge from -50 to 50 m on y = 0, registered as the wrapper's ground body; drag joints
  // use it as body A.
  b2Body* ground() {
    b2BodyDef bodyDef;
    b2Body* body = world()->CreateBody(&bodyDef);
    b2EdgeShape edge;
    box2d_compat::setEdge(edge, b2Vec2(-50, 0), b2Vec2(50, 0));
    body->CreateFixture(&edge, 0.0f);
    box2d.setGroundBody(body);
    return body;
  }
  // Walks the world's body list, so a destroyed body is reported as gone.
  bool worldHas(b2Body* wanted) {
    for (b2Body* body = world()->GetBodyList(); body != nullptr; body = body->GetNext())
      if (body == wanted) return true;
    return false;
  }

  game_test_support::ScratchWritable scratch;
  // A fresh wrapper per test, with its own world.
  ZQBox2d box2d;
};

TEST_F(ZQBox2dTest, WorldIsSetUpAndStepCopiesPositionsAndClockwiseAngles) {
  EXPECT_EQ(world()->GetGravity(), b2Vec2(0, -30));
  EXPECT_TRUE(world()->GetAllowSleeping());
  EXPECT_TRUE(world()->GetContinuousPhysics());
  // Gravity is set to zero so the step does not move the body before its position is read.
  world()->SetGravity(b2Vec2(0, 0));

  Probe* probe = Probe::create();
  b2Body* body = probe->makeBody(world(), b2_dynamicBody, b2Vec2(1, 2), 0.5f, 0.5f);
  // A quarter turn, π/2 radians, which Box2D counts counter-clockwise.
  body->SetTransform(body->GetPosition(), b2_pi / 2);
  Probe* unowned = Probe::create();
  unowned->makeBody(world(), b2_dynamicBody, b2Vec2(5, 5), 0.5f, 0.5f, false);

  box2d.step(1.0f / 60);
  // The body at (1, 2) m comes out at (32, 64) in node units, 32 per metre.
  EXPECT_NEAR(probe->getPositionX(), 32, 1e-3);
  EXPECT_NEAR(probe->getPositionY(), 64, 1e-3);
  // The 90° counter-clockwise turn reaches the entity as -90, clockwise.
  EXPECT_NEAR(probe->angle, -90, 1e-3);
  EXPECT_EQ(probe->steppedBody, body);
  // The body without an entity gets no position copy.
  EXPECT_EQ(unowned->positions, 0);
}

TEST_F(ZQBox2dTest, BodyQueuedInAContactCallbackGoesAfterTheStepOnlyOnce) {
  Probe* floor = Probe::create();
  floor->makeBody(world(), b2_staticBody, b2Vec2(0, 0), 5, 0.5f);
  Probe* coin = Probe::create();
  b2Body* coinBody = coin->makeBody(world(), b2_dynamicBody, b2Vec2(0, 1.2f), 0.5f, 0.5f);
  // The coin's bottom is at 0.7 m and the floor's top at 0.5 m, so it falls 0.2 m before the begin
  // contact.
  const int bodiesBefore = world()->GetBodyCount();

  bool stillThere = false;
  floor->onBegin = [&](EntityBase* other) {
    // Queued twice to show a duplicate entry destroys the body only once.
    box2d.addBodyToDestroy(other->getBody());
    box2d.addBodyToDestroy(other->getBody());
    // Destroying inside the callback is deferred, so the body and its fixtures must still be there
    // at this point.
    stillThere = worldHas(coinBody) && coinBody->GetFixtureList() != nullptr;
  };
  // Up to 60 steps, one second, stopping at the first step after which the body count drops.
  for (int i = 0; i < 60 && world()->GetBodyCount() == bodiesBefore; ++i) box2d.step(1.0f / 60);

  EXPECT_TRUE(stillThere) << "the body must survive the callback";
  EXPECT_FALSE(worldHas(coinBody));
  // Exactly one body removed, despite the two queue entries.
  EXPECT_EQ(world()->GetBodyCount(), bodiesBefore - 1);
  const int positions = coin->positions;
  box2d.step(1.0f / 60);
  box2d.step(1.0f / 60);
  // Two more steps add no position copies for the removed body.
  EXPECT_EQ(coin->positions, positions);
}

TEST_F(ZQBox2dTest, ContactsReachOnlyEntitiesThatAskForThemAThenB) {
  const struct {
    // contact gates begin and end, and solve gates pre and post, for each of the two entities.
    bool contactA, solveA, contactB, solveB;
  } cases[] = {{true, false, true, false},
               {false, true, true, false},
               {true, true, false, false},
               {false, false, false, true},
               {false, false, false, false}};
  for (const auto& c : cases) {
    // A separate wrapper per case, so no body or callback carries over between cases.
    ZQBox2d local;
    Probe* floor = Probe::create(c.contactA, c.solveA);
    floor->makeBody(local.getWorld(), b2_staticBody, b2Vec2(0, 0), 5, 0.5f);
    Probe* block = Probe::create(c.contactB, c.solveB);
    b2Body* blockBody = block->makeBody(local.getWorld(), b2_dynamicBody, b2Vec2(0, 1.2f), 0.5f, 0.5f);
    g_calls.clear();
    // Half a second lets the block fall 0.2 m onto the floor and rest there.
    for (int i = 0; i < 30; ++i) local.step(1.0f / 60);
    // Moving the block 20 m up ends the contact on the next step, which brings the end callback.
    blockBody->SetTransform(b2Vec2(0, 20), 0);
    local.step(1.0f / 60);

    // For example "1010" for the first case.
    const std::string label = std::to_string(c.contactA) + std::to_string(c.solveA) +
                              std::to_string(c.contactB) + std::to_string(c.solveB);
    auto count = [](const char* what, EntityBase* self) {
      int n = 0;
      for (const Call& call : g_calls) n += call.what == what && call.self == self;
      return n;
    };
    for (const char* what : {"begin", "end"}) {
      // begin and end come exactly once for an entity that asks for them, and never otherwise.
      EXPECT_EQ(count(what, floor), c.contactA ? 1 : 0) << label << " " << what;
      EXPECT_EQ(count(what, block), c.contactB ? 1 : 0) << label << " " << what;
    }
    for (const char* what : {"pre", "post"}) {
      // pre and post can come on many steps while the bodies touch, so only their presence is
      // compared.
      EXPECT_EQ(count(what, floor) > 0, c.solveA) << label << " " << what;
      EXPECT_EQ(count(what, block) > 0, c.solveB) << label << " " << what;
    }
    for (size_t i = 0; i < g_calls.size(); ++i) {
      const Call& call = g_calls[i];
      EXPECT_EQ(call.other, call.self == floor ? static_cast<EntityBase*>(block) : floor) << label;
      // When both get the same callback, the owner of fixture A comes first.
      if (!call.selfIsA && i > 0 && g_calls[i - 1].what == call.what && g_calls[i - 1].self != call.self) {
        EXPECT_TRUE(g_calls[i - 1].selfIsA) << label;
      }
      // After the owner of fixture A, a second call of the same kind goes to the other entity.
      if (call.selfIsA && i + 1 < g_calls.size() && g_calls[i + 1].what == call.what) {
        EXPECT_NE(g_calls[i + 1].self, call.self) << label;
      }
    }
  }
}

TEST_F(ZQBox2dTest, ContactWithABodyWithoutEntityReachesNobody) {
  Probe* floor = Probe::create(true, true);
  floor->makeBody(world(), b2_staticBody, b2Vec2(0, 0), 5, 0.5f, false);
  Probe* block = Probe::create(true, true);
  block->makeBody(world(), b2_dynamicBody, b2Vec2(0, 1.2f), 0.5f, 0.5f);
  for (int i = 0; i < 30; ++i) box2d.step(1.0f / 60);
  // The bodies do touch, yet neither entity hears of it, because one side has no entity.
  EXPECT_GT(world()->GetContactCount(), 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ZQBox2dTest, DragPicksOnlyDraggableDynamicBodies) {
  // The ground body that a drag joint would be attached to.
  ground();
  world()->SetGravity(b2Vec2(0, 0));
  // Draggable but static, so it is refused like the kinematic one next to it.
  Probe* wall = Probe::create(true, false, true);
  wall->makeBody(world(), b2_staticBody, b2Vec2(0, 10), 1, 1);
  Probe* lift = Probe::create(true, false, true);
  lift->makeBody(world(), b2_kinematicBody, b2Vec2(5, 10), 1, 1);
  Probe* heavy = Probe::create(true, false, false);
  heavy->makeBody(world(), b2_dynamicBody, b2Vec2(10, 10), 1, 1);
  const struct {
    const char* what;
    b2Vec2 point;
  } refused[] = {{"static", {0, 10}}, {"kinematic", {5, 10}}, {"not draggable", {10, 10}}, {"nothing", {20, 20}}};
  for (const auto& r : refused) {
    EXPECT_FALSE(box2d.beginDrag(r.point)) << r.what;
    EXPECT_EQ(box2d.getDragJoint(), nullptr) << r.what;
  }
  EXPECT_EQ(world()->GetJointCount(), 0);
  // Moving and ending without an active drag must create no joint.
  box2d.moveDrag(b2Vec2(1, 1));
  box2d.endDrag();

  // Another draggable entity is moved, without a box's effects.
  Probe* crate = Probe::create(true, false, true);
  crate->makeBody(world(), b2_dynamicBody, b2Vec2(15, 10), 1, 1);
  // 15.5 lies inside the crate's box, which spans 14 to 16 m.
  EXPECT_TRUE(box2d.beginDrag(b2Vec2(15.5f, 10)));
  box2d.endDrag();
  // Ending the drag removes its joint from the world.
  EXPECT_EQ(world()->GetJointCount(), 0);
}

TEST_F(ZQBox2dTest, DraggedBoxIsASensorHeldBy1000TimesItsMass) {
  b2Body* groundBody = ground();
  TestBox* box = TestBox::create();
  ASSERT_TRUE(box->isDraggable());
  b2Body* body = box->makeBoxBody(world(), b2Vec2(0, 0.5f));
  ASSERT_FLOAT_EQ(body->GetMass(), 2);
  // Put to sleep first so the test can see that beginDrag wakes it.
  body->SetAwake(false);

  ASSERT_TRUE(box2d.beginDrag(b2Vec2(0.5f, 0.6f)));
  b2MouseJoint* joint = box2d.getDragJoint();
  ASSERT_NE(joint, nullptr);
  // 1000 times the mass of 2.
  EXPECT_FLOAT_EQ(joint->GetMaxForce(), 2000);
  EXPECT_EQ(joint->GetBodyA(), groundBody);
  EXPECT_EQ(joint->GetBodyB(), body);
  EXPECT_EQ(joint->GetTarget(), b2Vec2(0.5f, 0.6f));
  EXPECT_FALSE(joint->GetCollideConnected());
  // ω = 2π·5 ≈ 31.42; the stiffness is mass·ω² ≈ 2·987 ≈ 1974 and the damping is 2·mass·0.7·ω ≈
  // 87.96.
  const float omega = 2 * b2_pi * 5;
  EXPECT_NEAR(joint->GetStiffness(), 2 * omega * omega, 1e-2);
  EXPECT_NEAR(joint->GetDamping(), 2 * 2 * 0.7f * omega, 1e-3);
  EXPECT_TRUE(body->IsAwake());
  EXPECT_TRUE(box->fixture->IsSensor());
  EXPECT_EQ(box->effects, std::vector<bool>{true});

  // As a sensor it passes down through the ground towards the target.
  box2d.moveDrag(b2Vec2(0.5f, -3));
  EXPECT_EQ(joint->GetTarget(), b2Vec2(0.5f, -3));
  for (int i = 0; i < 60; ++i) box2d.step(1.0f / 60);
  EXPECT_LT(body->GetPosition().y, -1.0f);
  // One metre down is 32 in node units, so the copied position is also below -32.
  EXPECT_LT(box->getPositionY(), -32.0f);

  box2d.endDrag();
  EXPECT_EQ(box2d.getDragJoint(), nullptr);
  EXPECT_EQ(world()->GetJointCount(), 0);
  // Ending the drag makes the fixture solid again and turns the effect off, giving the on/off
  // pair.
  EXPECT_FALSE(box->fixture->IsSensor());
  EXPECT_EQ(box->effects, (std::vector<bool>{true, false}));
}

TEST_F(ZQBox2dTest, BoundaryIsAStaticFrameThatBecomesTheGround) {
  // In metres the rect (32, 64, 320, 160) spans x 1 to 11 and y 2 to 7, the corners of the edges
  // expected below.
  b2Body* frame = box2d.createBoundary(kite::Rect(32, 64, 320, 160));
  EXPECT_EQ(box2d.getGroundBody(), frame);
  EXPECT_EQ(frame->GetType(), b2_staticBody);
  EXPECT_EQ(frame->GetPosition(), b2Vec2(0, 0));
  std::vector<std::pair<b2Vec2, b2Vec2>> edges;
  for (b2Fixture* fixture = frame->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
    ASSERT_EQ(fixture->GetType(), b2Shape::e_edge);
    auto* edge = static_cast<b2EdgeShape*>(fixture->GetShape());
    EXPECT_FLOAT_EQ(edge->m_radius, 0.01f);
    EXPECT_FALSE(edge->m_oneSided);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    // No entity, so contacts with the frame reach nobody.
    EXPECT_EQ(box2d_compat::userEntity(fixture), nullptr);
    edges.emplace_back(edge->m_vertex1, edge->m_vertex2);
  }
  // Box2D lists fixtures newest first: top, right, left, bottom.
  const std::vector<std::pair<b2Vec2, b2Vec2>> expected = {
      {{1, 7}, {11, 7}}, {{11, 2}, {11, 7}}, {{1, 2}, {1, 7}}, {{1, 2}, {11, 2}}};
  EXPECT_EQ(edges, expected);
}

TEST_F(ZQBox2dTest, OwnMouseJointHolds10000TimesTheMassAndSleeps) {
  GameBLL* game = GameBLL::getInstance();
  // The controller has no world until createBox2d makes one.
  EXPECT_EQ(game->getWorld(), nullptr);
  ZQBox2d* physics = game->createBox2d();
  ASSERT_EQ(game->getWorld(), physics->getWorld());
  b2BodyDef groundDef;
  physics->setGroundBody(physics->getWorld()->CreateBody(&groundDef));
  EXPECT_EQ(game->getGroundBody(), physics->getGroundBody());

  Probe* hero = Probe::create();
  b2Body* body = hero->makeBody(physics->getWorld(), b2_dynamicBody, b2Vec2(2, 3), 1, 0.5f);
  // Set only to show that creating the joint zeroes it.
  body->SetLinearVelocity(b2Vec2(4, 4));
  hero->setPosition(Vec2(64, 96));
  MouseJointBaseObject holder(hero);
  holder.createMouseJoint();
  b2MouseJoint* joint = holder.getMouseJoint();
  ASSERT_NE(joint, nullptr);
  // 10000 times the mass: the 2 by 1 box weighs 2, so 20000.
  EXPECT_FLOAT_EQ(joint->GetMaxForce(), 20000);
  EXPECT_EQ(joint->GetBodyA(), physics->getGroundBody());
  // The body's (2, 3) m, which is also (64, 96) divided by 32.
  EXPECT_EQ(joint->GetTarget(), b2Vec2(2, 3));
  EXPECT_FALSE(body->IsAwake());
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0, 0));

  holder.setMouseJointTarget(Vec2(32, -16));
  // The target moves by (32, -16)/32 = (1, -0.5), from (2, 3) to (3, 2.5).
  EXPECT_EQ(joint->GetTarget(), b2Vec2(3, 2.5f));
  holder.setMouseJointPosition(Vec2(160, 32));
  // A position sets the target outright: (160, 32)/32 = (5, 1).
  EXPECT_EQ(joint->GetTarget(), b2Vec2(5, 1));

  holder.createMouseJoint();  // replaces the joint
  // Creating again leaves one joint, not two.
  EXPECT_EQ(physics->getWorld()->GetJointCount(), 1);
  holder.destroyMouseJoint();
  EXPECT_EQ(holder.getMouseJoint(), nullptr);
  EXPECT_EQ(physics->getWorld()->GetJointCount(), 0);
  // Without a joint, setting a position makes one.
  holder.setMouseJointPosition(Vec2(32, 32));
  EXPECT_EQ(physics->getWorld()->GetJointCount(), 1);
  // (32, 32)/32 gives the target (1, 1) of the new joint.
  EXPECT_EQ(holder.getMouseJoint()->GetTarget(), b2Vec2(1, 1));
}

}  // namespace zqbox2d_test
