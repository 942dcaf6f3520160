// The ribbon trail following nodes, and the ribbon-trail renderer that
// gives every particle a node: element spacing, the kept length, fading
// per trail, fresh trails for re-emitted particles, a picture, a restart
// of a running system, and the holder node leaving with the renderer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PSRenderTestSupport.h"
#include "base/Node.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRibbonTrail.h"
#include "particle3d/script/PSRibbonTrailRender.h"
#include "particle3d/script/PSRibbonTrailVisualData.h"

namespace kite {
namespace {

using namespace ps_render_test_support;

// A trail of ten elements 40 apart, following one node from the origin.
struct RibbonTrailTest : GLRenderFixture {
  void SetUp() override {
    GLRenderFixture::SetUp();
    if (HasFatalFailure()) return;
    trail = std::make_unique<PSRibbonTrail>("t", "", 10, 2);
    trail->setTrailLength(400);
    node = Node::create();
    node->retain();
    trail->addNode(node);
    chain = trail->getChainIndexOfNode(node);
  }
  void TearDown() override { node->release(); }

  float xOf(size_t i) const { return trail->getElement(chain, i).position.x; }

  std::unique_ptr<PSRibbonTrail> trail;
  Node* node = nullptr;
  size_t chain = 0;
};

TEST_F(RibbonTrailTest, ElementsFollowInStepsOfTheElementLength) {
  EXPECT_EQ(trail->getElementLength(), 40.0f);
  EXPECT_EQ(trail->getElementCount(chain), 2u);  // a fresh trail: two elements at the node
  node->setPositionX(30);
  trail->followNode(chain, node);
  EXPECT_EQ(trail->getElementCount(chain), 2u);  // only the head moved
  EXPECT_EQ(xOf(0), 30.0f);
  node->setPositionX(45);
  trail->followNode(chain, node);
  ASSERT_EQ(trail->getElementCount(chain), 3u);
  EXPECT_EQ(xOf(0), 45.0f);
  EXPECT_NEAR(xOf(1), 40.0f, 1e-4f);

  // Three element lengths from the element after the head in one update:
  // the old head goes to the first, two new elements are pushed.
  node->setPositionX(40 + 120);
  trail->followNode(chain, node);
  ASSERT_EQ(trail->getElementCount(chain), 5u);
  EXPECT_NEAR(xOf(0), 160.0f, 1e-4f);
  EXPECT_NEAR(xOf(1), 120.0f, 1e-4f);
  EXPECT_NEAR(xOf(2), 80.0f, 1e-4f);
  EXPECT_NEAR(xOf(3), 40.0f, 1e-4f);
}

TEST_F(RibbonTrailTest, FullTrailKeepsItsLength) {
  for (int step = 1; step <= 100; ++step) {
    node->setPositionX(7.0f * step);
    trail->followNode(chain, node);
  }
  ASSERT_EQ(trail->getElementCount(chain), 10u);
  EXPECT_NEAR(xOf(0) - xOf(9), 320.0f, 1e-2f);
  EXPECT_NEAR((xOf(0) - xOf(1)) + (xOf(8) - xOf(9)), 40.0f, 1e-2f);
  for (size_t i = 1; i < 8; ++i) EXPECT_NEAR(xOf(i) - xOf(i + 1), 40.0f, 1e-2f) << i;
}

TEST_F(RibbonTrailTest, LengthlessOrFarJumpsEndTheirStep) {
  node->setPositionX(1e9f);
  trail->followNode(chain, node);  // would take 25 million steps
  EXPECT_EQ(xOf(0), 1e9f);
  EXPECT_EQ(trail->getElementCount(chain), 10u);
  trail->setTrailLength(0);
  node->setPositionX(5);
  trail->followNode(chain, node);
  EXPECT_EQ(xOf(0), 5.0f);
}

TEST_F(RibbonTrailTest, EachTrailFadesByItsOwnGatheredTime) {
  EXPECT_FALSE(trail->isFadeEnabled());  // no change set: no fading
  trail->setColourChange(chain, 0.5f, 0, 0, 0);
  trail->setWidthChange(chain, 10);
  EXPECT_TRUE(trail->isFadeEnabled());
  PSRibbonTrail other("o", "", 10, 1);
  other.setWidthChange(0, 1);
  node->setPositionX(50);
  trail->followNode(chain, node);  // a second element to fade
  for (int frame = 0; frame < 4; ++frame) {
    trail->update(0.125f);
    other.update(0.125f);  // another trail's time is its own
  }
  EXPECT_EQ(trail->getElement(chain, 1).colour.x, 1.0f);
  trail->update(0.125f);  // 0.625 s gathered: faded by 0.625 s
  EXPECT_NEAR(trail->getElement(chain, 1).colour.x, 1.0f - 0.5f * 0.625f, 1e-5f);
  EXPECT_NEAR(trail->getElement(chain, 1).width, 10.0f - 10 * 0.625f, 1e-5f);
  EXPECT_EQ(trail->getElement(chain, 0).colour.x, 1.0f);  // the head keeps its colour
}

TEST_F(RibbonTrailTest, ChainsAreTakenFromTheBackAndGivenBack) {
  EXPECT_EQ(chain, 0u);
  EXPECT_EQ(trail->getFreeChains(), (std::vector<size_t>{1}));
  trail->removeNode(node);
  EXPECT_EQ(trail->getChainIndexOfNode(node), PSRibbonTrail::EMPTY);
  EXPECT_EQ(trail->getElementCount(0), 0u);
  EXPECT_EQ(trail->getFreeChains(), (std::vector<size_t>{1, 0}));
  trail->setChainCount(4);
  EXPECT_EQ(trail->getFreeChains(), (std::vector<size_t>{3, 2, 1, 0}));
  trail->setChainCount(1);
  EXPECT_EQ(trail->getFreeChains(), (std::vector<size_t>{0}));
}

class PSRibbonTrailPictureTest : public PSRenderPictureFixture {
 protected:
  PSParticleSystem3D* trails(const std::string& name, const std::string& properties) {
    material(name, "");
    PSParticleSystem3D* system = load(name, "RibbonTrail", properties);
    scene->addChild(system);
    return techniqueOf(system);
  }
  static PSRibbonTrailRender* renderOf(PSParticleSystem3D* technique) {
    return dynamic_cast<PSRibbonTrailRender*>(technique->getRender());
  }
};

TEST_F(PSRibbonTrailPictureTest, OneTrailBehindAMovingParticle) {
  PSParticleSystem3D* technique =
      trails("Trail", "max_elements 10\n ribbontrail_length 400\n ribbontrail_width 8\n"
                      " random_initial_colour false\n colour_change 0 0 0 0");
  PSParticle3D* particle = place(technique, Vec3(20, 64, 0), 4, Vec4(1, 1, 1, 1));
  PSRibbonTrailRender* render = renderOf(technique);
  ASSERT_NE(render, nullptr);
  ASSERT_NE(render->getHolderNode(), nullptr);
  EXPECT_EQ(render->getHolderNode()->getParent(), technique->getParent());
  for (float x = 20; x <= 100; x += 20) {
    particle->position.x = x;
    renderFrame();  // moves the particle's node
    render->updateForParticle(particle, 0.1f, true);
  }
  renderFrame();
  expectColours({{"trail start", 24, 64, kWhite},
                 {"trail middle", 60, 66, kWhite},
                 {"at the particle", 98, 64, kWhite},
                 {"beside the trail", 60, 72, kBlack},
                 {"ahead of the particle", 110, 64, kBlack}},
                "ps_ribbon_trail");
}

TEST_F(PSRibbonTrailPictureTest, TrailsUpdateOncePerFrameAndRestartForReemittedParticles) {
  PSParticleSystem3D* technique = trails("Fading", "colour_change 1 0 0 0\n random_initial_colour false");
  PSRibbonTrailRender* render = renderOf(technique);
  ASSERT_NE(render, nullptr);
  std::vector<PSParticle3D*> particles;
  for (int i = 0; i < 5; ++i) particles.push_back(place(technique, Vec3(20, 20.0f + 20 * i, 0), 4, Vec4(1, 1, 1, 1)));
  renderFrame();  // every particle gets a node and a fresh trail
  PSRibbonTrail* trail = render->getTrail();
  ASSERT_NE(trail, nullptr);
  auto* data = static_cast<PSRibbonTrailVisualData*>(particles[0]->visualData);
  ASSERT_NE(data, nullptr);
  const size_t chain = trail->getChainIndexOfNode(data->node);
  ASSERT_NE(chain, PSRibbonTrail::EMPTY);

  // The system calls every live particle each frame; only the first one
  // steps the trail.
  particles[0]->position.x = 80;
  renderFrame();
  for (int frame = 0; frame < 4; ++frame) {
    for (size_t i = 0; i < particles.size(); ++i) render->updateForParticle(particles[i], 0.125f, i == 0);
  }
  EXPECT_EQ(trail->getElement(chain, 1).colour.x, 1.0f);  // 0.5 s: not yet
  for (size_t i = 0; i < particles.size(); ++i) render->updateForParticle(particles[i], 0.125f, i == 0);
  EXPECT_NEAR(trail->getElement(chain, 1).colour.x, 0.375f, 1e-5f);  // 1 per second for 0.625 s

  // Expiry ends the trail; the particle keeps its object and a later
  // emission starts a fresh trail where it is then.
  render->particleExpired(technique, particles[0]);
  EXPECT_EQ(trail->getChainIndexOfNode(data->node), PSRibbonTrail::EMPTY);
  EXPECT_EQ(particles[0]->visualData, data);
  particles[0]->position = Vec3(100, 100, 0);
  renderFrame();
  const size_t fresh = trail->getChainIndexOfNode(data->node);
  ASSERT_NE(fresh, PSRibbonTrail::EMPTY);
  EXPECT_EQ(trail->getElementCount(fresh), 2u);
  EXPECT_EQ(trail->getElement(fresh, 0).position, Vec3(100, 100, 0));
  EXPECT_EQ(trail->getElement(fresh, 1).position, Vec3(100, 100, 0));
}

TEST_F(PSRibbonTrailPictureTest, OwnWidthGoesToTheChainOfTheParticlesNode) {
  PSParticleSystem3D* technique = trails("Widths", "ribbontrail_width 3");
  PSRibbonTrailRender* render = renderOf(technique);
  PSParticle3D* particle = place(technique, Vec3(20, 20, 0), 4, Vec4(1, 1, 1, 1));
  particle->ownDimensions = true;
  particle->width = 12;
  renderFrame();
  auto* data = static_cast<PSRibbonTrailVisualData*>(particle->visualData);
  ASSERT_NE(data, nullptr);
  const size_t chain = render->getTrail()->getChainIndexOfNode(data->node);
  // The node's chain is the last free one, the object the last made.
  ASSERT_NE(chain, data->index);
  EXPECT_EQ(render->getTrail()->getInitialWidth(chain), 12.0f);
  EXPECT_EQ(render->getTrail()->getInitialWidth(data->index), 3.0f);
}

TEST_F(PSRibbonTrailPictureTest, RestartingARunningSystemGivesFreshTrails) {
  material("Restart", "");
  PSParticleSystem3D* system =
      load("Restart", "RibbonTrail", "", "visual_particle_quota 12\n emitter Point { emission_rate 40\n time_to_live 0.25\n velocity 30 }");
  scene->addChild(system);
  PSParticleSystem3D* technique = techniqueOf(system);
  PSRibbonTrailRender* render = renderOf(technique);
  ASSERT_NE(render, nullptr);
  for (int restart = 0; restart < 3; ++restart) {
    SCOPED_TRACE(restart);
    // The system restarts its techniques while walking its children, the
    // holder node among them.
    system->startParticleSystem();
    for (int frame = 0; frame < 6; ++frame) {
      technique->update(0.1f);
      renderFrame();
    }
    ASSERT_GT(technique->getParticlePool().getActiveParticleCount(), 0u);
    ASSERT_NE(render->getTrail(), nullptr);
    // Every live particle is followed by a chain of the current trail.
    for (Particle3D* p = technique->getParticlePool().getFirstActive(); p != nullptr;
         p = ParticlePool::getNextInList(p)) {
      auto* data = static_cast<PSRibbonTrailVisualData*>(static_cast<PSParticle3D*>(p)->visualData);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->trail, render->getTrail());
      EXPECT_NE(render->getTrail()->getChainIndexOfNode(data->node), PSRibbonTrail::EMPTY);
    }
    EXPECT_EQ(render->getHolderNode()->getParent(), system);
    // The holders of the earlier runs are gone.
    EXPECT_EQ(system->getChildrenCount(), 2) << "the technique and one holder";
  }
  // A renderer that goes takes its holder out at the end of the frame.
  Node* holder = render->getHolderNode();
  holder->retain();
  technique->setRender(nullptr);
  EXPECT_EQ(holder->getParent(), system);
  EXPECT_EQ(holder->getChildrenCount(), 0);
  renderFrame();
  EXPECT_EQ(holder->getParent(), nullptr);
  EXPECT_EQ(holder->getReferenceCount(), 1u);
  EXPECT_EQ(system->getChildrenCount(), 1);
  holder->release();
}

// The system drops the technique, and the renderer with it, while it takes
// the technique out of the child list that holds the holder: that list is
// left alone until the frame has ended.
TEST_F(PSRibbonTrailPictureTest, TechniqueRemovedFromItsSystemLeavesNoHolder) {
  material("Removed", "");
  PSParticleSystem3D* system =
      load("Removed", "RibbonTrail", "", "emitter Point { emission_rate 40\n time_to_live 0.25\n velocity 30 }");
  scene->addChild(system);
  PSParticleSystem3D* technique = techniqueOf(system);
  system->startParticleSystem();
  technique->update(0.1f);
  renderFrame();
  ASSERT_NE(renderOf(technique)->getHolderNode(), nullptr);
  ASSERT_EQ(system->getChildrenCount(), 2);
  system->removeChild(technique);
  renderFrame();
  EXPECT_EQ(system->getChildrenCount(), 0);
}

}  // namespace
}  // namespace kite
