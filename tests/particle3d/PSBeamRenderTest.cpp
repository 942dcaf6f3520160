// The beam renderer: target drawing and approach, beams handed out at
// emission and taken back at expiry, a picture of one beam, and a restart
// of a running system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PSRenderTestSupport.h"
#include "particle3d/script/PSBeamRender.h"
#include "particle3d/script/PSBillboardChain.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DBeamVisualData.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "renderer/Renderer.h"

namespace kite {
namespace {

using namespace ps_render_test_support;

// A prepared technique with a beam renderer and one particle given a beam.
struct BeamTest : GLRenderFixture {
  // The base SetUp can fail fatally; returning early leaves the members null, and gtest then skips
  // the test body.
  void SetUp() override {
    GLRenderFixture::SetUp();
    if (HasFatalFailure()) return;
    technique = PSParticleSystem3D::create();
    // A quota of 3 gives the renderer 3 chains and 3 visual-data slots, which the emission test
    // counts.
    technique->setParticleQuota(3);
    beam = PSBeamRender::create();
    technique->setRender(beam);
    // prepare() runs before any emission, so the renderer already has its chain and visual data
    // when emit() hands a particle over.
    technique->prepare();
    particle = emit(Vec3(30, 0, 0));
  }

  PSParticle3D* emit(const Vec3& position) {
    // Bypasses emitters: it takes a free particle from the pool and passes it to the renderer as
    // an emission would.
    auto* emitted = static_cast<PSParticle3D*>(technique->getParticlePool().activateFirstFree());
    emitted->position = position;
    beam->particleEmitted(technique, emitted);
    return emitted;
  }
  PSParticle3DBeamVisualData* dataOf(PSParticle3D* p) const {
    return static_cast<PSParticle3DBeamVisualData*>(p->visualData);
  }

  PSParticleSystem3D* technique = nullptr;
  PSBeamRender* beam = nullptr;
  PSParticle3D* particle = nullptr;
};

TEST_F(BeamTest, FirstUpdateDrawsTargetsAtThirdsPushedSidewaysByTheDeviation) {
  PSParticle3DBeamVisualData* data = dataOf(particle);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->timeToNextUpdate, 0.0f);
  beam->updateForParticle(particle, 0.1f, true);
  const Vec3 toParticle(30, 0, 0);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // Target k starts from the point (k+1)/3 of the way to the particle, so (10,0,0) for k=0 and
    // (20,0,0) for k=1; the push is what is left after subtracting that point.
    const Vec3 push = data->target[k] - toParticle * ((k + 1) / 3.0f);
    EXPECT_NEAR(push.length(), 300.0f, 1e-3f);       // the deviation
    EXPECT_NEAR(push.dot(toParticle), 0.0f, 1e-2f);  // across the beam
    // Exponential approach: a tenth of the way at dt 0.1.
    EXPECT_NEAR(data->current[k].distance(data->target[k] * 0.1f), 0.0f, 1e-3f);
  }
  // The interval is still zero after the targets are drawn.
  EXPECT_NEAR(data->timeToNextUpdate, 0.0f, 1e-6f);

  // Until the interval has passed the targets stay; points keep approaching.
  data->timeToNextUpdate = 1.0f;
  data->current[0] = Vec3(0, 0, 0);
  data->target[0] = Vec3(10, 0, 0);
  beam->updateForParticle(particle, 0.1f, true);
  EXPECT_EQ(data->target[0], Vec3(10, 0, 0));
  EXPECT_NEAR(data->current[0].x, 1.0f, 1e-6f);
  // With jump on, the points snap straight to their targets.
  beam->setJump(true);
  beam->updateForParticle(particle, 0.1f, true);
  EXPECT_EQ(data->current[0], Vec3(10, 0, 0));
}

TEST_F(BeamTest, BeamsAreGivenAtEmissionAndTakenBackAtExpiry) {
  PSBillboardChain* chain = beam->getChain();
  ASSERT_NE(chain, nullptr);
  // One chain per particle of the quota, with 10 elements in each.
  EXPECT_EQ(chain->getChainCount(), 3u);
  EXPECT_EQ(chain->getElementCount(0), 10u);
  // The particle from SetUp holds one of the three slots.
  EXPECT_EQ(beam->getFreeVisualDataCount(), 2u);
  PSParticle3DBeamVisualData* data = dataOf(particle);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(chain->getElement(data->chainIndex, 9).width, 50.0f);  // the system's default width

  // A particle that is not visual gets no beam.
  auto* carrier = static_cast<PSParticle3D*>(technique->getParticlePool().activateFirstFree());
  // A particle of emitter type is not visual, so no beam is handed to it.
  carrier->particleType = PSParticle3D::PT_EMITTER;
  beam->particleEmitted(technique, carrier);
  EXPECT_EQ(carrier->visualData, nullptr);

  // Expiry clears the pointer, returns the slot (the free count is back to 3) and zeroes every
  // element width of its chain, so that chain draws nothing.
  beam->particleExpired(technique, particle);
  EXPECT_EQ(particle->visualData, nullptr);
  EXPECT_EQ(beam->getFreeVisualDataCount(), 3u);
  for (size_t j = 0; j < 10; ++j) EXPECT_EQ(chain->getElement(data->chainIndex, j).width, 0.0f);
}

TEST_F(BeamTest, DrawLaysTheElementsAlongTheCurveShortOfTheParticle) {
  // Jump with zero deviation makes the curve a straight line from the system at the origin to the
  // particle at (30,0,0).
  beam->setJump(true);
  beam->setDeviation(0.0f);
  // ownDimensions makes the particle's width of 6 be used instead of the system default of 50.
  particle->ownDimensions = true;
  particle->width = 6;
  particle->color = Vec4(0, 1, 0, 1);
  beam->updateForParticle(particle, 0.1f, true);
  beam->render(Director::getInstance()->getRenderer(), Mat4::IDENTITY, technique);
  // render() writes the chain elements; clean() then throws away the queued draw commands, which
  // this test does not need.
  Director::getInstance()->getRenderer()->clean();
  PSBillboardChain* chain = beam->getChain();
  const size_t c = dataOf(particle)->chainIndex;
  EXPECT_EQ(chain->getElement(c, 0).position, Vec3(0, 0, 0));
  // The last element lies at 9/10 of the curve, short of the particle.
  EXPECT_GT(chain->getElement(c, 9).position.x, 25.0f);
  EXPECT_LT(chain->getElement(c, 9).position.x, 29.0f);
  EXPECT_EQ(chain->getElement(c, 5).width, 6.0f);
  EXPECT_EQ(chain->getElement(c, 5).colour, Vec4(0, 1, 0, 1));
}

// The elements hold world positions (the curve is laid relative to the
// system and then placed at it), not positions relative to the system.
TEST_F(BeamTest, ElementsAreWrittenInWorldSpace) {
  beam->setJump(true);
  beam->setDeviation(0.0f);
  // System at (100,50,0) and particle 30 units further along x: element 0 lies on the system and
  // the last element near 127 on x.
  technique->setPosition3D(Vec3(100, 50, 0));
  particle->position = Vec3(130, 50, 0);
  beam->updateForParticle(particle, 0.1f, true);
  beam->render(Director::getInstance()->getRenderer(), Mat4::IDENTITY, technique);
  Director::getInstance()->getRenderer()->clean();
  const size_t c = dataOf(particle)->chainIndex;
  EXPECT_EQ(beam->getChain()->getElement(c, 0).position, Vec3(100, 50, 0));
  const Vec3 last = beam->getChain()->getElement(c, 9).position;
  EXPECT_GT(last.x, 125.0f);
  EXPECT_LT(last.x, 129.0f);
  EXPECT_NEAR(last.y, 50.0f, 1e-4f);
}

class PSBeamPictureTest : public PSRenderPictureFixture {};

// The system away from the world's origin: the beam starts at the system.
TEST_F(PSBeamPictureTest, OneStraightBeamFromTheSystemToItsParticle) {
  material("Beam", "");
  // Zero deviation, jump segments and vertex colours make the beam a straight line in the
  // particle's colour.
  PSParticleSystem3D* system =
      load("Beam", "Beam", "beam_deviation 0\n beam_jump_segments true\n use_vertex_colours true");
  system->setPosition3D(Vec3(20, 64, 0));
  scene->addChild(system);
  PSParticleSystem3D* technique = techniqueOf(system);
  auto* render = dynamic_cast<PSBeamRender*>(technique->getRender());
  ASSERT_NE(render, nullptr);
  PSParticle3D* particle = place(technique, Vec3(108, 64, 0), 8, Vec4(0, 1, 0, 1));
  particle->ownDimensions = true;
  // The script has no emitter, so the particle is emitted and updated by hand before the frame is
  // drawn.
  render->particleEmitted(technique, particle);
  render->updateForParticle(particle, 0.1f, true);
  renderFrame();
  const Color4B green(0, 255, 0, 255);
  // The beam runs from x=20 to the particle at 108, and the last element lies near 20 + 0.9·88 ≈
  // 99, so 96 is green and 104 black; y=72 is 8 off the centre line.
  expectColours({{"near the system", 24, 64, green},
                 {"middle", 60, 66, green},
                 {"last element", 96, 64, green},
                 {"past the last element", 104, 64, kBlack},
                 {"beside the beam", 60, 72, kBlack}},
                "ps_beam");
}

// 40 particles a second living 0.25 s keeps about 10 alive, fewer than the visual quota of 12, so
// every live particle can hold a beam.
TEST_F(PSBeamPictureTest, RestartingARunningSystemGivesFreshBeams) {
  material("Restart", "");
  PSParticleSystem3D* system =
      load("Restart", "Beam", "", "visual_particle_quota 12\n emitter Point { emission_rate 40\n time_to_live 0.25\n velocity 30 }");
  scene->addChild(system);
  PSParticleSystem3D* technique = techniqueOf(system);
  auto* render = dynamic_cast<PSBeamRender*>(technique->getRender());
  ASSERT_NE(render, nullptr);
  for (int restart = 0; restart < 3; ++restart) {
    SCOPED_TRACE(restart);
    // Restarting while particles are live must not leak slots: afterwards every live particle has
    // data, and the free count equals the total minus the live particles.
    technique->startParticleSystem();
    for (int frame = 0; frame < 6; ++frame) {
      technique->update(0.1f);
      renderFrame();
    }
    const size_t live = technique->getParticlePool().getActiveParticleCount();
    // ASSERT so the loop below cannot pass with no particles to check.
    ASSERT_GT(live, 0u);
    for (Particle3D* p = technique->getParticlePool().getFirstActive(); p != nullptr;
         p = ParticlePool::getNextInList(p))
      EXPECT_NE(static_cast<PSParticle3D*>(p)->visualData, nullptr);
    EXPECT_EQ(render->getFreeVisualDataCount(), render->getVisualDataCount() - live);
  }
}

}  // namespace
}  // namespace kite
