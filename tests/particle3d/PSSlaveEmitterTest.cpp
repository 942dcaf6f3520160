#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSPointEmitter.h"
#include "particle3d/script/PSPositionEmitter.h"
#include "particle3d/script/PSSlaveBehaviour.h"
#include "particle3d/script/PSSlaveEmitter.h"

namespace kite {
namespace {

PSDynamicAttribute* fixedRate(float value) {
  auto* attribute = new PSDynamicAttributeFixed();
  attribute->setValue(value);
  return attribute;
}

std::vector<PSParticle3D*> liveParticles(PSParticleSystem3D* technique) {
  std::vector<PSParticle3D*> particles;
  ParticlePool& pool = technique->getParticlePool();
  for (Particle3D* p = pool.getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p))
    particles.push_back(static_cast<PSParticle3D*>(p));
  return particles;
}

// A system with a master technique whose position emitter emits five
// particles at once, and a slave technique following it.
struct SlaveFixture : ::testing::Test {
  SlaveFixture() {
    system = PSParticleSystem3D::create();
    system->retain();
    master = PSParticleSystem3D::create();
    master->setName("master");
    positions = PSPositionEmitter::create();
    positions->setName("five");
    positions->setRandomized(false);
    for (int i = 0; i < 5; ++i) positions->addPosition(Vec3(float(i), 1.0f, 0.0f));
    positions->setDynEmissionRate(fixedRate(1000.0f));
    master->addEmitter(positions);
    other = PSPointEmitter::create();
    other->setName("other");
    other->setDynEmissionRate(fixedRate(0.0f));
    master->addEmitter(other);
    system->addChild(master);

    slaveTechnique = PSParticleSystem3D::create();
    slaveTechnique->setName("slave");
    slave = PSSlaveEmitter::create();
    slave->setMasterTechniqueName("master");
    slave->setDynEmissionRate(fixedRate(1000.0f));
    slaveTechnique->addEmitter(slave);
    PSSlaveBehaviour* behaviour = PSSlaveBehaviour::create();
    behaviour->setBehaviourType(PSSlaveBehaviour::TYPE);
    slaveTechnique->addBehaviourTemplate(behaviour);
    system->addChild(slaveTechnique);
    system->startParticleSystem();
    // Prepared first, so the slave listens before the master emits.
    slaveTechnique->update(0.0f);
  }
  ~SlaveFixture() override {
    system->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }

  PSParticleSystem3D* system;
  PSParticleSystem3D* master;
  PSParticleSystem3D* slaveTechnique;
  PSPositionEmitter* positions;
  PSPointEmitter* other;
  PSSlaveEmitter* slave;
};

TEST_F(SlaveFixture, OneSlaveParticlePerMasterParticleAtItsPosition) {
  EXPECT_EQ(slave->getMaster(), master);
  EXPECT_FALSE(slave->isEnabled());
  master->update(0.1f);
  const std::vector<PSParticle3D*> masters = liveParticles(master);
  const std::vector<PSParticle3D*> slaves = liveParticles(slaveTechnique);
  ASSERT_EQ(masters.size(), 5u);
  ASSERT_EQ(slaves.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(slaves[i]->initialPosition, masters[i]->initialPosition);
    ASSERT_EQ(slaves[i]->behaviours.size(), 1u);
    EXPECT_EQ(static_cast<PSSlaveBehaviour*>(slaves[i]->behaviours[0])->getMasterParticle(), masters[i]);
  }
  // The slave's own rate never emits.
  slaveTechnique->update(0.1f);
  EXPECT_EQ(liveParticles(slaveTechnique).size(), 5u);
  EXPECT_FALSE(slave->isEnabled());
}

TEST_F(SlaveFixture, MasterEmitterFilterIgnoresOtherEmitters) {
  slave->setMasterEmitterName("other");
  master->update(0.1f);
  EXPECT_EQ(liveParticles(master).size(), 5u);
  EXPECT_TRUE(liveParticles(slaveTechnique).empty());
  other->setDynEmissionRate(fixedRate(20.0f));
  master->update(0.1f);
  EXPECT_EQ(liveParticles(slaveTechnique).size(), 2u);
}

TEST_F(SlaveFixture, EitherTechniqueCanGoFirst) {
  // Unpreparing the slave's technique withdraws the disabled slave.
  slaveTechnique->unprepare();
  EXPECT_EQ(slave->getMaster(), nullptr);
  master->update(0.1f);
  EXPECT_TRUE(liveParticles(slaveTechnique).empty());
  slaveTechnique->prepare();
  ASSERT_EQ(slave->getMaster(), master);
  PoolManager::getInstance()->getCurrentPool()->clear();

  // The slave's technique destroyed while the master goes on emitting.
  system->removeChild(slaveTechnique);
  positions->notifyStart();
  master->update(0.1f);
  EXPECT_EQ(liveParticles(master).size(), 10u);
}

TEST_F(SlaveFixture, TheMasterMayGoFirst) {
  PoolManager::getInstance()->getCurrentPool()->clear();
  slaveTechnique->retain();
  system->removeChild(master);
  // The slave keeps what it registered with until it withdraws.
  EXPECT_EQ(slave->getMaster(), master);
  slaveTechnique->update(0.1f);
  slaveTechnique->release();
  system->removeChild(slaveTechnique);
}

TEST_F(SlaveFixture, SlavesFeedingEachOtherStop) {
  // The master also follows the slave: each emission would call back.
  PSSlaveEmitter* back = PSSlaveEmitter::create();
  back->setName("back");
  back->setMasterTechniqueName("slave");
  master->addEmitter(back);
  back->prepare();
  master->update(0.1f);
  // Each of the five: one slave particle, which gives one master particle
  // that the busy slave does not answer.
  EXPECT_EQ(liveParticles(slaveTechnique).size(), 5u);
  EXPECT_EQ(liveParticles(master).size(), 10u);
  // Two slaves holding each other's masters form a cycle; break it.
  back->unPrepare();
}

}  // namespace
}  // namespace kite
