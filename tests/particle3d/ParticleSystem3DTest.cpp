/*
 * Tests the base 3D particle system through small doubles: a renderer that counts render calls, an
 * affector and an emitter that record each particle handed to them, and a system whose live count
 * is set by hand. Each test opens a DirectorEnder first and releases at its end every object it
 * made with new, so each reference count checked along the way includes one held by the test
 * itself. Update is driven by filling the system's pool directly, and draw by setting the
 * hand-kept live count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "math/Mat4.h"
#include "particle3d/Particle3DAffector.h"
#include "particle3d/Particle3DEmitter.h"
#include "particle3d/Particle3DRender.h"
#include "particle3d/ParticleSystem3D.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

// Counts render calls so a test can see whether draw reached the renderer, without drawing
// anything.
struct CountingRender : Particle3DRender {
  void render(Renderer*, const Mat4&, ParticleSystem3D*) override { ++renders; }
  int renders = 0;
};

struct RecordingAffector : Particle3DAffector {
  void updateAffector(Particle3D* particle, float) override { seen.push_back(particle); }
  std::vector<Particle3D*> seen;
};

// Records every particle passed to updateEmitter, in call order, so a test can compare it with the
// pool's active list.
struct RecordingEmitter : Particle3DEmitter {
  void updateEmitter(Particle3D* particle, float) override { seen.push_back(particle); }
  std::vector<Particle3D*> seen;
};

// A system that counts its live particles, so the base draw reaches the
// renderer.
struct CountingSystem : ParticleSystem3D {
  // Deletes the particles the update test put in the pool; the pool tests show that destroyAll
  // deletes active and free particles alike.
  ~CountingSystem() override { _particlePool.destroyAll(); }
  // Reports the hand-set alive field, so a test decides whether draw sees live particles.
  int getAliveParticleCount() const override { return static_cast<int>(alive); }
  size_t alive = 0;
};

TEST(ParticleSystem3DTest, SetRenderRetainsTheNewAndReleasesTheOld) {
  kite_test::DirectorEnder directorEnder;
  auto* system = new ParticleSystem3D();
  auto* first = new CountingRender();
  auto* second = new CountingRender();
  system->setRender(first);
  system->setRender(first);  // same renderer: no second reference
  // Two references: the test's own from new, plus the one the system took on the first setRender.
  EXPECT_EQ(first->getReferenceCount(), 2u);
  EXPECT_EQ(first->getParticleSystem3D(), system);
  system->setRender(second);
  // Replacing the renderer drops the system's reference to the old one, back to 1, and takes one
  // on the new one, up to 2.
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_EQ(second->getReferenceCount(), 2u);
  system->setRender(nullptr);
  EXPECT_EQ(system->getRender(), nullptr);
  EXPECT_EQ(second->getReferenceCount(), 1u);
  system->release();
  first->release();
  second->release();
}

TEST(ParticleSystem3DTest, AddAffectorKeepsOneEntryAndOneReference) {
  kite_test::DirectorEnder directorEnder;
  auto* system = new ParticleSystem3D();
  auto* affector = new RecordingAffector();
  system->addAffector(affector);
  system->addAffector(affector);
  // A repeated affector is not added again and a null one is ignored, so one entry and one system
  // reference remain.
  system->addAffector(nullptr);
  EXPECT_EQ(system->getAffectors().size(), 1u);
  EXPECT_EQ(affector->getReferenceCount(), 2u);
  EXPECT_EQ(affector->getParticleSystem3D(), system);
  system->release();  // releases the affector too
  EXPECT_EQ(affector->getReferenceCount(), 1u);
  affector->release();
}

TEST(ParticleSystem3DTest, StateMachineFollowsItsTable) {
  kite_test::DirectorEnder directorEnder;
  auto* system = new ParticleSystem3D();
  auto* render = new CountingRender();
  system->setRender(render);
  using State = ParticleSystem3D::State;

  // Pausing only applies to a running system; a stopped one stays stopped.
  system->pauseParticleSystem();
  EXPECT_EQ(system->getState(), State::STOPPED);
  system->startParticleSystem();
  EXPECT_EQ(system->getState(), State::RUNNING);
  EXPECT_TRUE(render->isVisible());
  // Resuming a system that is already running leaves it running.
  system->resumeParticleSystem();
  EXPECT_EQ(system->getState(), State::RUNNING);
  system->pauseParticleSystem();
  EXPECT_EQ(system->getState(), State::PAUSED);
  system->startParticleSystem();  // from paused
  EXPECT_EQ(system->getState(), State::RUNNING);
  system->stopParticleSystem();
  EXPECT_EQ(system->getState(), State::STOPPED);
  // Stopping hides the renderer; it is made visible again so the next stop can show whether the
  // renderer is told a second time.
  EXPECT_FALSE(render->isVisible());
  render->setVisible(true);
  system->stopParticleSystem();  // already stopped: the renderer hears nothing
  EXPECT_TRUE(render->isVisible());
  system->release();
  render->release();
}

TEST(ParticleSystem3DTest, UpdateRunsEmitterAndAffectorsOverLiveParticlesOnlyWhenRunning) {
  kite_test::DirectorEnder directorEnder;
  auto* system = new CountingSystem();
  auto* emitter = new RecordingEmitter();
  auto* affector = new RecordingAffector();
  system->setEmitter(emitter);
  system->addAffector(affector);
  // Three particles go on the free list and only the first two are activated, so update must hand
  // exactly those two, in pool order, to both the emitter and the affector.
  Particle3D* particles[3] = {new Particle3D(), new Particle3D(), new Particle3D()};
  for (Particle3D* particle : particles) system->getParticlePool().addFree(particle);
  system->getParticlePool().activateFirstFree();
  system->getParticlePool().activateFirstFree();

  system->update(0.1f);  // stopped
  EXPECT_TRUE(affector->seen.empty());
  system->startParticleSystem();
  system->update(0.1f);
  const std::vector<Particle3D*> live = {particles[0], particles[1]};
  EXPECT_EQ(emitter->seen, live);
  EXPECT_EQ(affector->seen, live);
  system->stopParticleSystem();
  system->release();
  emitter->release();
  affector->release();
}

TEST(ParticleSystem3DTest, DrawReachesTheRendererOnlyWithLiveParticles) {
  kite_test::DirectorEnder directorEnder;
  auto* system = new CountingSystem();
  auto* render = new CountingRender();
  system->setRender(render);
  // alive is still 0, so draw must not call the renderer; once it is set to 1, one draw gives one
  // render.
  system->draw(nullptr, Mat4(), 0);
  EXPECT_EQ(render->renders, 0);
  system->alive = 1;
  system->draw(nullptr, Mat4(), 0);
  EXPECT_EQ(render->renders, 1);
  system->release();
  render->release();
}

TEST(ParticleSystem3DTest, DefaultsOfSystemAndRenderer) {
  kite_test::DirectorEnder directorEnder;
  auto* system = new ParticleSystem3D();
  // A fresh system blends with non-premultiplied alpha, has a quota of 0 and is enabled.
  EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
  EXPECT_EQ(system->getParticleQuota(), 0u);
  EXPECT_TRUE(system->isEnabled());
  system->release();

  auto* render = new CountingRender();
  // The flags and the block disagree until the setters run.
  EXPECT_TRUE(render->isDepthTest());
  EXPECT_FALSE(render->isDepthWrite());
  EXPECT_FALSE(render->getStateBlock()->isDepthTest());
  EXPECT_FALSE(render->getStateBlock()->isDepthWrite());
  EXPECT_FALSE(render->getStateBlock()->isCullFace());
  EXPECT_TRUE(render->getStateBlock()->isBlend());
  // The setter writes the flag through to the state block, which until now disagreed with it.
  render->setDepthWrite(true);
  EXPECT_TRUE(render->getStateBlock()->isDepthWrite());
  render->release();
}

TEST(ParticleSystem3DTest, RenderCopySharesTheStateBlock) {
  kite_test::DirectorEnder directorEnder;
  auto* source = new CountingRender();
  auto* target = new CountingRender();
  // Gives the source a depth flag, a scale and, through notifyStop, hidden visibility, so the copy
  // can be checked for each.
  source->setDepthTest(false);
  source->notifyRescaled(Vec3(2, 3, 4));
  source->notifyStop();
  PoolManager::getInstance()->getCurrentPool()->clear();  // the blocks' creation references
  // With the autorelease pool cleared, the source is the block's only holder, so the counts below
  // show exactly who shares it.
  RenderState::StateBlock* block = source->getStateBlock();
  source->copyAttributesTo(target);
  EXPECT_EQ(target->getStateBlock(), block);
  // The target shares the source's block instead of getting its own, so the count rises to 2.
  EXPECT_EQ(block->getReferenceCount(), 2u);
  EXPECT_FALSE(target->isDepthTest());
  EXPECT_FALSE(target->isVisible());
  EXPECT_EQ(target->getRendererScale(), Vec3(2, 3, 4));
  source->release();
  // Releasing the source drops its reference, leaving only the target's.
  EXPECT_EQ(block->getReferenceCount(), 1u);
  target->release();
}

}  // namespace
}  // namespace kite
