/*
 * Tests the plane, box and sphere colliders on single particles, and checks how collider script
 * keywords are translated. ColliderFixture::frame runs one collider step on a fresh particle and
 * reports its position, direction and collided flag, and the table tests compare these against
 * worked values. preUpdateAffector must come before processParticle, because it sets the step's
 * velocity scale. The script cases use the shared affector fixture to compile one affector object
 * and check which keywords set fields and which leave the defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSBoxCollider.h"
#include "particle3d/script/PSCollisionAvoidanceAffector.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DInterParticleCollider.h"
#include "particle3d/script/PSPlaneCollider.h"
#include "particle3d/script/PSSphereCollider.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace ps_collider_test {

// Each component is compared on its own within `tolerance`, and `what` names the failing case.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A particle at `position` moving along `direction`, a cube of `size`.
struct Shot {
  Vec3 position;
  Vec3 direction;
  float size = 1.0f;
};

// What one frame of `dt` does to the particle.
struct Outcome {
  Vec3 position;
  Vec3 direction;
  bool collided;
};

struct ColliderFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ~ColliderFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  // Builds a fresh particle each call, so no state is carried from one case to the next; dt
  // defaults to 0.1 as in the worked tables.
  static Outcome frame(PSBaseCollider* collider, const Shot& shot, float dt = 0.1f) {
    PSParticle3D particle;
    particle.position = shot.position;
    particle.direction = shot.direction;
    particle.width = particle.height = particle.depth = shot.size;
    // Computes the velocity scale that processParticle uses to step the particle back; without
    // this call the step-back distance would differ.
    collider->preUpdateAffector(dt);
    collider->processParticle(&particle, dt, true);
    // A collision is read from the PEF_COLLIDED event bit, not from any change in position.
    return {particle.position, particle.direction, (particle.eventFlags & PSParticle3D::PEF_COLLIDED) != 0};
  }

  static void expectOutcome(const Outcome& actual, const Outcome& expected, const std::string& what) {
    expectNear(actual.position, expected.position, what + ": position");
    expectNear(actual.direction, expected.direction, what + ": direction");
    EXPECT_EQ(actual.collided, expected.collided) << what;
  }
};

TEST_F(ColliderFixture, PlaneBouncesFlowsAndTestsBoxes) {
  struct Case {
    std::string what;
    Vec3 normal;
    uint32_t collision;
    uint32_t intersection;
    Shot shot;
    Outcome expected;
  };
  using C = PSBaseCollider;
  const Vec3 up(0.0f, 1.0f, 0.0f);
  // Worked case one: (0,-1,0) moves back by 0.1 × (3,-4,0) to (-0.3,-0.6,0); the mirrored
  // direction (3,4,0) times bouncyness 0.5 gives (1.5,2,0). Flow moves back the same way, then
  // adds speed 5 × 0.1 along the normal, giving y -0.1. With normal (0,2,0), the mirror (0,-1) −
  // 2(−2)(0,2) = (0,7), halved to (0,3.5).
  const std::vector<Case> cases = {
      {"through: back one step, bounced", up, C::CT_BOUNCE, C::IT_POINT, {Vec3(0, -1, 0), Vec3(3, -4, 0)},
       {Vec3(-0.3f, -0.6f, 0), Vec3(1.5f, 2, 0), true}},
      {"about to cross: bounced in place", up, C::CT_BOUNCE, C::IT_POINT, {Vec3(0, 0.05f, 0), Vec3(0, -1, 0)},
       {Vec3(0, 0.05f, 0), Vec3(0, 0.5f, 0), true}},
      {"above and leaving", up, C::CT_BOUNCE, C::IT_POINT, {Vec3(0, 1, 0), Vec3(0, 1, 0)},
       {Vec3(0, 1, 0), Vec3(0, 1, 0), false}},
      {"flow: pushed along the normal by speed x dt", up, C::CT_FLOW, C::IT_POINT, {Vec3(0, -1, 0), Vec3(3, -4, 0)},
       {Vec3(-0.3f, -0.1f, 0), Vec3(3, -4, 0), true}},
      {"none: only flagged", up, C::CT_NONE, C::IT_POINT, {Vec3(0, -1, 0), Vec3(0, 0, 0)},
       {Vec3(0, -1, 0), Vec3(0, 0, 0), true}},
      // The normal's length scales the distances and the mirror.
      {"unnormalised normal", Vec3(0, 2, 0), C::CT_BOUNCE, C::IT_POINT, {Vec3(0, -1, 0), Vec3(0, -1, 0)},
       {Vec3(0, -0.9f, 0), Vec3(0, 3.5f, 0), true}},
      {"zero normal: always colliding", Vec3(), C::CT_BOUNCE, C::IT_POINT, {Vec3(5, 5, 5), Vec3(1, 0, 0)},
       {Vec3(4.9f, 5, 5), Vec3(0.5f, 0, 0), true}},
      {"point above the plane", up, C::CT_BOUNCE, C::IT_POINT, {Vec3(0, 0.4f, 0), Vec3(), 1.0f},
       {Vec3(0, 0.4f, 0), Vec3(), false}},
      {"its box reaching through", up, C::CT_BOUNCE, C::IT_BOX, {Vec3(0, 0.4f, 0), Vec3(), 1.0f},
       {Vec3(0, 0.4f, 0), Vec3(), true}},
      {"its box clear of the plane", up, C::CT_BOUNCE, C::IT_BOX, {Vec3(0, 0.6f, 0), Vec3(), 1.0f},
       {Vec3(0, 0.6f, 0), Vec3(), false}},
  };
  // Each case gets a new collider, so settings from one case never reach the next.
  for (const Case& c : cases) {
    PSPlaneCollider* plane = PSPlaneCollider::create();
    plane->setNormal(c.normal);
    // Bouncyness 0.5 is what halves the mirrored direction in every bouncing case above.
    plane->setBouncyness(0.5f);
    plane->setCollisionType(c.collision);
    plane->setIntersectionType(c.intersection);
    expectOutcome(frame(plane, c.shot), c.expected, c.what);
  }

  // A plane never given a normal collides every frame.
  PSPlaneCollider* unset = PSPlaneCollider::create();
  // The unset plane still collides on the second frame, so the first frame does not fix this
  // state.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(frame(unset, {Vec3(0, 100, 0), Vec3(0, 1, 0)}).collided);
}

TEST_F(ColliderFixture, PlaneIsPlacedThroughTheAffectorOnlyWhenNormalOrScaleIsSet) {
  PSPlaneCollider* plane = PSPlaneCollider::create();
  plane->setPosition(Vec3(0.0f, 2.0f, 0.0f));
  plane->setNormal(Vec3(0.0f, 1.0f, 0.0f));
  // With normal (0,1,0) through (0,2,0), d = -2.
  EXPECT_FLOAT_EQ(plane->getPlane().d, -2.0f);
  plane->setPosition(Vec3(0.0f, 5.0f, 0.0f));
  // Moving the collider alone leaves the stored plane unchanged.
  EXPECT_FLOAT_EQ(plane->getPlane().d, -2.0f);
  plane->notifyRescaled(Vec3(2.0f, 2.0f, 2.0f));
  // A rescale recomputes the plane from the current position (0,5,0), but the scale itself is not
  // kept as the affector scale.
  EXPECT_FLOAT_EQ(plane->getPlane().d, -5.0f);
  EXPECT_EQ(plane->getAffectorScale(), Vec3(1.0f, 1.0f, 1.0f));
}

TEST_F(ColliderFixture, BoxActsOnTheNearestFace) {
  struct Case {
    std::string what;
    bool inner;
    uint32_t collision;
    uint32_t intersection;
    float friction;
    Shot shot;
    Outcome expected;
  };
  using C = PSBaseCollider;
  // The default box is 100 on each side around the origin, so faces lie at ±50. From (40,0,0), x
  // max is 10 away and its component is flipped: (1,2,0) → (-1,2,0). At the origin all faces are
  // 50 away, and x wins. With friction f, the face component is zeroed and the others are
  // multiplied by −f: 0.5 turns 4 and 5 into -2 and -2.5, and 0 stops the particle.
  const std::vector<Case> cases = {
      {"inside: back, bounced off x max", false, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(40, 0, 0), Vec3(1, 2, 0)},
       {Vec3(39.9f, -0.2f, 0), Vec3(-1, 2, 0), true}},
      {"on a face counts as inside", false, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(0, 50, 0), Vec3(0, 0, 3)},
       {Vec3(0, 50, -0.3f), Vec3(0, 0, 3), true}},
      {"tie goes to the earlier face", false, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(), Vec3(1, 1, 1)},
       {Vec3(-0.1f, -0.1f, -0.1f), Vec3(-1, 1, 1), true}},
      {"entering next step: bounced in place", false, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(60, 0, 0), Vec3(-200, 0, 0)},
       {Vec3(60, 0, 0), Vec3(200, 0, 0), true}},
      {"outside and leaving", false, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(60, 0, 0), Vec3(1, 0, 0)},
       {Vec3(60, 0, 0), Vec3(1, 0, 0), false}},
      {"inner: outside is through", true, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(0, 0, -60), Vec3(0, 0, -1)},
       {Vec3(0, 0, -59.9f), Vec3(0, 0, 1), true}},
      {"inner: inside stays", true, C::CT_BOUNCE, C::IT_POINT, 0, {Vec3(0, 0, 40), Vec3(0, 0, 1)},
       {Vec3(0, 0, 40), Vec3(0, 0, 1), false}},
      {"flow, friction 0: stops", false, C::CT_FLOW, C::IT_POINT, 0, {Vec3(40, 0, 0), Vec3(3, 4, 5)},
       {Vec3(39.7f, -0.4f, -0.5f), Vec3(), true}},
      {"flow, friction 0.5: face axis cut, reversed by friction", false, C::CT_FLOW, C::IT_POINT, 0.5f,
       {Vec3(40, 0, 0), Vec3(3, 4, 5)}, {Vec3(39.7f, -0.4f, -0.5f), Vec3(0, -2, -2.5f), true}},
      {"point outside, its box touching", false, C::CT_BOUNCE, C::IT_BOX, 0, {Vec3(55, 0, 0), Vec3(), 10.0f},
       {Vec3(55, 0, 0), Vec3(), true}},
      {"inner: box still touching", true, C::CT_BOUNCE, C::IT_BOX, 0, {Vec3(55, 0, 0), Vec3(), 10.0f},
       {Vec3(55, 0, 0), Vec3(), false}},
      {"inner: box clear", true, C::CT_BOUNCE, C::IT_BOX, 0, {Vec3(56, 0, 0), Vec3(), 10.0f},
       {Vec3(56, 0, 0), Vec3(), true}},
  };
  for (const Case& c : cases) {
    PSBoxCollider* box = PSBoxCollider::create();
    box->setInnerCollision(c.inner);
    box->setCollisionType(c.collision);
    box->setIntersectionType(c.intersection);
    // Friction matters only in the flow cases, where it sets the factor on the components along
    // the face.
    box->setFriction(c.friction);
    expectOutcome(frame(box, c.shot), c.expected, c.what);
  }

  // The box follows the affector scale.
  PSBoxCollider* scaled = PSBoxCollider::create();
  // Scaling x by 2 moves the x faces to ±100, so (90,0,0) is inside, while the y faces stay at ±50
  // and (0,90,0) is outside.
  scaled->notifyRescaled(Vec3(2.0f, 1.0f, 1.0f));
  EXPECT_TRUE(frame(scaled, {Vec3(90, 0, 0), Vec3()}).collided);
  EXPECT_FALSE(frame(scaled, {Vec3(0, 90, 0), Vec3()}).collided);
}

TEST_F(ColliderFixture, SphereUsesItsScaledRadius) {
  struct Case {
    std::string what;
    bool inner;
    uint32_t collision;
    uint32_t intersection;
    Shot shot;
    Outcome expected;
  };
  using C = PSBaseCollider;
  // The test radius is 100 x 3 x 0.3333 = 99.99.
  const float radius = 99.99f;
  // Inside: -50 moves back by 0.1 × -10 to -49, and the direction is mirrored along the centre
  // offset. Flow from (0,30,40) lands at the unit offset (0,0.6,0.8) × radius. With a box of 10,
  // half 5, the box at 104 spans 99 to 109 and overlaps the surface, while (80,80,0) lies about
  // 113 from the centre and stays clear.
  const std::vector<Case> cases = {
      {"99.995 is outside", false, C::CT_BOUNCE, C::IT_POINT, {Vec3(99.995f, 0, 0), Vec3()},
       {Vec3(99.995f, 0, 0), Vec3(), false}},
      {"99.98 is inside", false, C::CT_BOUNCE, C::IT_POINT, {Vec3(99.98f, 0, 0), Vec3()},
       {Vec3(99.98f, 0, 0), Vec3(), true}},
      {"inside: back, mirrored on the offset", false, C::CT_BOUNCE, C::IT_POINT, {Vec3(-50, 0, 0), Vec3(-10, 0, 0)},
       {Vec3(-49, 0, 0), Vec3(10, 0, 0), true}},
      {"entering next step: mirrored in place", false, C::CT_BOUNCE, C::IT_POINT, {Vec3(110, 0, 0), Vec3(-200, 0, 0)},
       {Vec3(110, 0, 0), Vec3(200, 0, 0), true}},
      {"flow: onto the surface along the offset", false, C::CT_FLOW, C::IT_POINT, {Vec3(0, 30, 40), Vec3(1, 0, 0)},
       {Vec3(0, 0.6f * radius, 0.8f * radius), Vec3(1, 0, 0), true}},
      {"flow at the centre: stays", false, C::CT_FLOW, C::IT_POINT, {Vec3(), Vec3()}, {Vec3(), Vec3(), true}},
      {"inner: outside is through", true, C::CT_BOUNCE, C::IT_POINT, {Vec3(150, 0, 0), Vec3(2, 0, 0)},
       {Vec3(149.8f, 0, 0), Vec3(-2, 0, 0), true}},
      {"its box overlapping", false, C::CT_BOUNCE, C::IT_BOX, {Vec3(104, 0, 0), Vec3(), 10.0f},
       {Vec3(104, 0, 0), Vec3(), true}},
      {"its box clear", false, C::CT_BOUNCE, C::IT_BOX, {Vec3(80, 80, 0), Vec3(), 10.0f},
       {Vec3(80, 80, 0), Vec3(), false}},
      {"inner: box overlapping the surface stays", true, C::CT_BOUNCE, C::IT_BOX, {Vec3(104, 0, 0), Vec3(), 10.0f},
       {Vec3(104, 0, 0), Vec3(), false}},
  };
  for (const Case& c : cases) {
    PSSphereCollider* sphere = PSSphereCollider::create();
    sphere->setInnerCollision(c.inner);
    sphere->setCollisionType(c.collision);
    sphere->setIntersectionType(c.intersection);
    expectOutcome(frame(sphere, c.shot), c.expected, c.what);
  }
}

TEST_F(ColliderFixture, CollisionScalesRotationOfVisualParticlesOnly) {
  PSBoxCollider* box = PSBoxCollider::create();
  // Friction 0.25 gives a factor of ±0.75, so rotation 2 becomes ±1.5 and z rotation 4 becomes ±3.
  box->setFriction(0.25f);
  box->preUpdateAffector(0.1f);
  int negative = 0;
  // The sign is chosen at random; a fixed seed makes the 40 runs repeatable, and both signs are
  // expected to occur.
  std::srand(3);
  for (int i = 0; i < 40; ++i) {
    PSParticle3D particle;
    particle.rotationSpeed = 2.0f;
    particle.zRotationSpeed = 4.0f;
    box->processParticle(&particle, 0.1f, true);
    // Both speeds by the same ±(friction - 1).
    EXPECT_FLOAT_EQ(std::abs(particle.rotationSpeed), 1.5f);
    // Both speeds share one random sign, so their ratio of 2 is kept.
    EXPECT_FLOAT_EQ(particle.zRotationSpeed, 2.0f * particle.rotationSpeed);
    if (particle.rotationSpeed < 0.0f) ++negative;
  }
  EXPECT_GT(negative, 0);
  EXPECT_LT(negative, 40);

  // Particles of technique and emitter type keep their rotation but are still flagged as collided.
  for (uint32_t type : {PSParticle3D::PT_TECHNIQUE, PSParticle3D::PT_EMITTER}) {
    PSParticle3D carrier;
    carrier.particleType = type;
    carrier.rotationSpeed = 2.0f;
    carrier.zRotationSpeed = 4.0f;
    box->processParticle(&carrier, 0.1f, true);
    EXPECT_EQ(carrier.rotationSpeed, 2.0f);
    EXPECT_EQ(carrier.zRotationSpeed, 4.0f);
    EXPECT_NE(carrier.eventFlags & PSParticle3D::PEF_COLLIDED, 0u);
  }
}

TEST_F(ColliderFixture, StepFollowsTheTechniquesVelocityScale) {
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  technique->setScaleVelocity(0.5f);
  PSBoxCollider* box = PSBoxCollider::create();
  // Adding the collider to the technique is what lets preUpdateAffector read the technique's
  // velocity scale.
  technique->addAffector(box);
  // Inside: moved back by dt x 0.5 x direction.
  expectNear(frame(box, {Vec3(40, 0, 0), Vec3(10, 0, 0)}, 0.2f).position, Vec3(39, 0, 0), "moved back");
  // The step's velocity scale is the technique's 0.5 × dt 0.2 = 0.1, so x 40 moves back by 0.1 ×
  // 10 to 39.
  EXPECT_FLOAT_EQ(box->getVelocityScale(), 0.1f);
}

using ColliderScriptFixture = affector_test::AffectorScriptFixture;

TEST_F(ColliderScriptFixture, KeywordsSetTheFieldsAndBadWordsLeaveDefaults) {
  auto* plane = affectorOf<PSPlaneCollider>(
      "affector PlaneCollider { plane_collider_normal 0 2 0\n friction 0.5\n collision_bouncyness 0.25\n"
      " intersection box\n collision_type flow }");
  ASSERT_NE(plane, nullptr);
  // The normal is stored exactly as written in the script; (0,2,0) is not normalised.
  EXPECT_EQ(plane->getNormal(), Vec3(0.0f, 2.0f, 0.0f));
  EXPECT_EQ(plane->getPlane().normal, Vec3(0.0f, 2.0f, 0.0f));
  EXPECT_EQ(plane->getFriction(), 0.5f);
  EXPECT_EQ(plane->getBouncyness(), 0.25f);
  EXPECT_EQ(plane->getIntersectionType(), uint32_t(PSBaseCollider::IT_BOX));
  EXPECT_EQ(plane->getCollisionType(), uint32_t(PSBaseCollider::CT_FLOW));

  auto* box = affectorOf<PSBoxCollider>(
      "affector BoxCollider { box_width 10\n box_collider_height 20\n box_depth 30\n inner_collision true\n"
      " collision_friction 0.3\n collision_intersection box }");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getWidth(), 10.0f);
  EXPECT_EQ(box->getHeight(), 20.0f);
  EXPECT_EQ(box->getDepth(), 30.0f);
  EXPECT_TRUE(box->isInnerCollision());
  EXPECT_EQ(box->getFriction(), 0.3f);
  EXPECT_EQ(box->getIntersectionType(), uint32_t(PSBaseCollider::IT_BOX));

  auto* sphere = affectorOf<PSSphereCollider>(
      "affector SphereCollider { sphere_collider_radius 5\n inner_collision yes\n bouncyness 3 }");
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 5.0f);
  EXPECT_EQ(sphere->getSphere().radius, 5.0f);
  // Only the literal "true" sets inner collision, so "yes" leaves it false.
  EXPECT_FALSE(sphere->isInnerCollision());
  // A bouncyness above 1 is accepted as written.
  EXPECT_EQ(sphere->getBouncyness(), 3.0f);

  // No keyword for "none", unknown words and missing or malformed values.
  for (const char* body : {"collision_type none", "intersection sphere", "collision_type", "friction slippery",
                           "normal 1 2", "radius 1 2 3", "inner_collision"}) {
    // Each body either names no known keyword, gives the wrong number of values or gives a value
    // that does not parse, so the defaults are bounce, point, friction 0 and radius 100.
    auto* defaults = affectorOf<PSSphereCollider>(std::string("affector SphereCollider { ") + body + " }");
    ASSERT_NE(defaults, nullptr) << body;
    EXPECT_EQ(defaults->getCollisionType(), uint32_t(PSBaseCollider::CT_BOUNCE)) << body;
    EXPECT_EQ(defaults->getIntersectionType(), uint32_t(PSBaseCollider::IT_POINT)) << body;
    EXPECT_EQ(defaults->getFriction(), 0.0f) << body;
    EXPECT_EQ(defaults->getRadius(), 100.0f) << body;
  }
}

TEST_F(ColliderScriptFixture, InterParticleAndAvoidanceTakeOnlyTheirOwnKeywords) {
  using Collider = PSParticle3DInterParticleCollider;
  auto* collider = affectorOf<Collider>(
      "affector InterParticleCollider { ip_adjustment 2\n collision_response angle_based_velocity\n friction 9 }");
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->getAdjustment(), 2.0f);
  EXPECT_EQ(collider->getInterParticleCollisionResponse(), uint32_t(Collider::IPCR_ANGLE_BASED_VELOCITY));
  // The generic collider keyword friction is not taken by this affector, so friction stays 0.
  EXPECT_EQ(collider->getFriction(), 0.0f);
  collider = affectorOf<Collider>("affector InterParticleCollider { ip_collision_response sideways }");
  ASSERT_NE(collider, nullptr);
  // An unknown response word leaves the default response, average velocity.
  EXPECT_EQ(collider->getInterParticleCollisionResponse(), uint32_t(Collider::IPCR_AVERAGE_VELOCITY));

  auto* avoidance =
      affectorOf<PSCollisionAvoidanceAffector>("affector CollisionAvoidance { avoidance_radius 7\n radius 3 }");
  ASSERT_NE(avoidance, nullptr);
  EXPECT_EQ(avoidance->getAvoidanceRadius(), 7.0f);

  // Neither touches a particle.
  PSParticle3D particle;
  particle.position = Vec3(1.0f, 2.0f, 3.0f);
  particle.direction = Vec3(4.0f, 5.0f, 6.0f);
  // preUpdateAffector runs before each process, matching the order a technique would use.
  for (PSAffector* affector : {static_cast<PSAffector*>(collider), static_cast<PSAffector*>(avoidance)}) {
    affector->preUpdateAffector(0.1f);
    affector->processParticle(&particle, 0.1f, true);
  }
  EXPECT_EQ(particle.position, Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(particle.direction, Vec3(4.0f, 5.0f, 6.0f));
  // No event bit is set either, so neither affector reports a collision.
  EXPECT_EQ(particle.eventFlags, 0u);
}

}  // namespace ps_collider_test
}  // namespace kite
