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
#include "support/DirectorEnder.h"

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

// A technique that counts its destruction.
struct CountedTechnique : PSParticleSystem3D {
  explicit CountedTechnique(int* destroyed) : destroyed(destroyed) { autorelease(); }
  ~CountedTechnique() override { ++*destroyed; }
  int* destroyed;
};

PSSlaveBehaviour* slaveBehaviourOf(PSParticle3D* particle) {
  return particle->behaviours.empty() ? nullptr : static_cast<PSSlaveBehaviour*>(particle->behaviours[0]);
}

PSSlaveBehaviour* newSlaveBehaviour() {
  PSSlaveBehaviour* behaviour = PSSlaveBehaviour::create();
  behaviour->setBehaviourType(PSSlaveBehaviour::TYPE);
  return behaviour;
}

// A system with a master technique whose position emitter emits five
// particles at once, and a slave technique following it.
struct SlaveScene {
  // First, so that it ends the director after the scene is gone.
  kite_test::DirectorEnder directorEnder;
  SlaveScene() {
    system = PSParticleSystem3D::create();
    system->retain();
    master = new CountedTechnique(&destroyed);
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

    slaveTechnique = new CountedTechnique(&destroyed);
    slaveTechnique->setName("slave");
    slave = PSSlaveEmitter::create();
    slave->setMasterTechniqueName("master");
    slave->setDynEmissionRate(fixedRate(1000.0f));
    slaveTechnique->addEmitter(slave);
    slaveTechnique->addBehaviourTemplate(newSlaveBehaviour());
    system->addChild(slaveTechnique);
    system->startParticleSystem();
    // Prepared first, so the slave listens before the master emits.
    slaveTechnique->update(0.0f);
  }
  ~SlaveScene() {
    system->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Makes the master follow the slave technique too, its particles with
  // "Slave" behaviours of their own (before the master's first update).
  PSSlaveEmitter* addBackSlave() {
    PSSlaveEmitter* back = PSSlaveEmitter::create();
    back->setName("back");
    back->setMasterTechniqueName("slave");
    master->addEmitter(back);
    master->addBehaviourTemplate(newSlaveBehaviour());
    back->prepare();
    return back;
  }

  int destroyed = 0;
  PSParticleSystem3D* system;
  PSParticleSystem3D* master;
  PSParticleSystem3D* slaveTechnique;
  PSPositionEmitter* positions;
  PSPointEmitter* other;
  PSSlaveEmitter* slave;
};

struct SlaveFixture : ::testing::Test, SlaveScene {};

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
    EXPECT_EQ(slaveBehaviourOf(slaves[i])->getMasterParticle(), masters[i]);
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

TEST_F(SlaveFixture, AMasterDestroyedFirstIsForgotten) {
  master->update(0.1f);
  ASSERT_EQ(liveParticles(slaveTechnique).size(), 5u);
  PoolManager::getInstance()->getCurrentPool()->clear();
  system->removeChild(master);
  ASSERT_EQ(destroyed, 1);
  EXPECT_EQ(slave->getMaster(), nullptr);
  for (PSParticle3D* particle : liveParticles(slaveTechnique))
    EXPECT_EQ(slaveBehaviourOf(particle)->getMasterParticle(), nullptr);
  // The slave particles live on without reading the deleted masters, and
  // the slave has nothing to withdraw from.
  slaveTechnique->update(0.1f);
  EXPECT_EQ(liveParticles(slaveTechnique).size(), 5u);
  slaveTechnique->unprepare();
}

TEST_F(SlaveFixture, SlavesFeedingEachOtherStop) {
  // The master also follows the slave: each emission would call back.
  addBackSlave();
  master->update(0.1f);
  // Each of the five: one slave particle, which gives one master particle
  // that the busy slave does not answer.
  EXPECT_EQ(liveParticles(slaveTechnique).size(), 5u);
  EXPECT_EQ(liveParticles(master).size(), 10u);
}

// Two techniques slaving each other, their particles following each
// other's: neither keeps the other alive, and the one left behind reads
// nothing of the one destroyed, whichever goes first.
TEST(SlaveEmitterCycle, TechniquesSlavingEachOtherAreDestroyedInEitherOrder) {
  kite_test::DirectorEnder directorEnder;
  for (const bool masterFirst : {true, false}) {
    SCOPED_TRACE(masterFirst ? "master first" : "slave first");
    SlaveScene scene;
    PSSlaveEmitter* back = scene.addBackSlave();
    scene.master->update(0.1f);
    scene.slaveTechnique->update(0.1f);
    PoolManager::getInstance()->getCurrentPool()->clear();

    PSParticleSystem3D* first = masterFirst ? scene.master : scene.slaveTechnique;
    PSParticleSystem3D* survivor = masterFirst ? scene.slaveTechnique : scene.master;
    PSSlaveEmitter* survivorsSlave = masterFirst ? scene.slave : back;
    ASSERT_EQ(survivorsSlave->getMaster(), first);
    scene.system->removeChild(first);
    EXPECT_EQ(scene.destroyed, 1);
    EXPECT_EQ(survivorsSlave->getMaster(), nullptr);
    survivor->update(0.1f);
    EXPECT_FALSE(liveParticles(survivor).empty());
    scene.system->removeChild(survivor);
    EXPECT_EQ(scene.destroyed, 2);
  }
}

}  // namespace
}  // namespace kite
