/*
 * Tests PSParticle3D's size, bounding radius and velocity, the copying and running of its
 * behaviours, and how PSSlaveBehaviour follows a master particle. RecordingBehaviour logs every
 * updateBehaviour call into a vector shared by the original and its clones, so a test can see
 * which copy ran, in what order and with what arguments. Objects made by create() or autoreleased
 * by clone() are freed by clearing the current autorelease pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "particle3d/script/PSBehaviour.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSSlaveBehaviour.h"

namespace kite {
namespace {

// A zero size is kept as 1, so the edges become 1, 5 and 1, and the radius is half of 5, which is
// 2.5.
TEST(PSParticle3DTest, SetOwnDimensionsKeepsZeroSizesAndSetsTheRadius) {
  PSParticle3D particle;
  particle.setOwnDimensions(0, 5, 0);
  EXPECT_TRUE(particle.ownDimensions);
  EXPECT_FLOAT_EQ(particle.width, 1);
  EXPECT_FLOAT_EQ(particle.height, 5);
  EXPECT_FLOAT_EQ(particle.depth, 1);
  EXPECT_FLOAT_EQ(particle.radius, 2.5f);
  particle.width = 12;
  particle.calculateBoundingSphereRadius();  // half the largest edge, not the diagonal
  // With the width now 12, the radius is 12 / 2 = 6, not half of the box's diagonal.
  EXPECT_FLOAT_EQ(particle.radius, 6);
}

TEST(PSParticle3DTest, CalculateVelocityScalesByTheDirectionLength) {
  PSParticle3D particle;
  particle.initialVelocity = 4;
  particle.direction = Vec3(0, 3, 4);
  // The direction's length is sqrt(9 + 16) = 5, so the velocity is 4 * 5 = 20. Once a scaled
  // length of 10 is set, it becomes 4 * 5 / 10 = 2.
  EXPECT_FLOAT_EQ(particle.calculateVelocity(), 20);  // no scaled length yet
  particle.initialScaledDirectionLength = 10;
  EXPECT_FLOAT_EQ(particle.calculateVelocity(), 2);
}

// Records the calls a particle makes on its behaviours.
struct RecordingBehaviour : PSBehaviour {
  // Each call is appended to the shared vector, so `calls` must be set before any particle updates
  // this behaviour.
  void updateBehaviour(PSParticle3D* particle, float dt) override { calls->push_back({particle, dt, id}); }
  // The copy shares the original's vector and takes id + 10, so a call made by a copy can be told
  // from one made by the original. copyAttributesTo carries the base fields, such as the behaviour
  // type, and autorelease leaves the copy for the pool to free.
  PSBehaviour* clone() override {
    auto* copy = new RecordingBehaviour();
    copy->calls = calls;
    copy->id = id + 10;
    copyAttributesTo(copy);
    copy->autorelease();
    return copy;
  }
  struct Call {
    PSParticle3D* particle;
    float dt;
    int id;
  };
  std::vector<Call>* calls = nullptr;
  int id = 0;
};

TEST(PSParticle3DTest, ProcessSetsTheTimeFractionAndRunsOwnBehaviourCopiesInOrder) {
  std::vector<RecordingBehaviour::Call> calls;
  auto* first = new RecordingBehaviour();
  auto* second = new RecordingBehaviour();
  first->calls = second->calls = &calls;
  first->id = 1;
  second->id = 2;
  first->setBehaviourType("First");

  {
    PSParticle3D particle;
    particle.copyBehaviours({first, second});
    // Clearing the pool drops the clones' autoreleased references, so the count of 1 left is the
    // particle's own.
    PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(particle.behaviours.size(), 2u);
    EXPECT_EQ(particle.behaviours[0]->getReferenceCount(), 1u);  // the particle's own
    EXPECT_EQ(particle.behaviours[0]->getBehaviourType(), "First");

    particle.totalTimeToLive = 4;
    particle.timeToLive = 1;
    // The fraction is (4 - 1) / 4 = 0.75. It comes from timeToLive as set, not from timeToLive
    // less dt.
    particle.process(0.5f);
    EXPECT_FLOAT_EQ(particle.timeFraction, 0.75f);
    ASSERT_EQ(calls.size(), 2u);
    // Ids 11 and 12 show that the particle's copies ran, not `first` and `second`, in the order
    // they were passed.
    EXPECT_EQ(calls[0].id, 11);
    EXPECT_EQ(calls[1].id, 12);
    EXPECT_EQ(calls[0].particle, &particle);
    EXPECT_FLOAT_EQ(calls[1].dt, 0.5f);
  }  // the particle releases its copies (ASan sees a leak otherwise)
  // These drop the references that `new` gave the test.
  first->release();
  second->release();
}

TEST(PSSlaveBehaviourTest, FollowsALiveMasterOnly) {
  PSParticle3D master;
  master.position = Vec3(1, 2, 3);
  master.direction = Vec3(0, 1, 0);
  PSParticle3D slave;
  slave.position = Vec3(9, 9, 9);

  PSSlaveBehaviour* behaviour = PSSlaveBehaviour::create();
  // Without a master, the slave keeps its own position.
  behaviour->updateBehaviour(&slave, 0.1f);  // no master
  EXPECT_EQ(slave.position, Vec3(9, 9, 9));

  behaviour->setMasterParticle(&master);
  master.eventFlags = PSParticle3D::PEF_EXPIRED | PSParticle3D::PEF_COLLIDED;
  // A master flagged as expired and collided is not followed.
  behaviour->updateBehaviour(&slave, 0.1f);
  EXPECT_EQ(slave.position, Vec3(9, 9, 9));

  master.eventFlags = PSParticle3D::PEF_EMITTED;
  behaviour->updateBehaviour(&slave, 0.1f);
  EXPECT_EQ(slave.position, Vec3(1, 2, 3));
  EXPECT_EQ(slave.direction, Vec3(0, 1, 0));
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// The clone takes the behaviour type and scale from the base, and starts with no master.
TEST(PSSlaveBehaviourTest, ACloneCopiesTheBaseFieldsButNotTheMaster) {
  PSParticle3D master;
  PSSlaveBehaviour* behaviour = PSSlaveBehaviour::create();
  behaviour->setBehaviourType("Slave");
  behaviour->notifyRescaled(Vec3(2, 2, 2));
  behaviour->setMasterParticle(&master);
  auto* copy = static_cast<PSSlaveBehaviour*>(behaviour->clone());
  EXPECT_EQ(copy->getMasterParticle(), nullptr);
  EXPECT_EQ(copy->getBehaviourType(), "Slave");
  EXPECT_EQ(copy->getBehaviourScale(), Vec3(2, 2, 2));
  PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace kite
