// A particle system drawn by the director into a 64 × 64 view (one point per
// pixel): particles placed by hand land where their quads say, in their
// colours, turned by their rotation.
#include <gtest/gtest.h>

#include "2d/ParticleSystemQuad.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureTestSupport.h"

namespace particle_picture_test {

using kite::Color4B;
using kite::Color4F;
using kite::ParticleSystem;
using kite::ParticleSystemQuad;
using kite::Vec2;

class ParticlePictureTest : public kite_test::PictureTest {
 protected:
  ParticlePictureTest() : PictureTest(64, 64) {}
};

TEST_F(ParticlePictureTest, ParticlesDrawWhereTheirQuadsAre) {
  kite::Director::getInstance()->setContentScaleFactor(1.0f);
  kite::Scene* scene = kite::Scene::create();
  ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(2);
  ASSERT_NE(system, nullptr);
  system->setTexture(texture_test_support::whiteTexture(8, 8));
  system->setPositionType(ParticleSystem::PositionType::GROUPED);
  system->setPosition(4, 2);
  system->setLife(100.0f);
  system->setRandomSource([] { return 1 << 30; });
  ASSERT_TRUE(system->addParticle());
  ASSERT_TRUE(system->addParticle());
  // A red 8 × 8 square centred on (16, 16) in the scene, and a green
  // 12 × 12 one centred on (40, 44) turned by 45 degrees.
  ParticleSystem::Particle* particles = system->getParticles();
  particles[0].pos = Vec2(12, 14);
  particles[0].size = 8;
  particles[0].color = Color4F(1, 0, 0, 1);
  particles[1].pos = Vec2(36, 42);
  particles[1].size = 12;
  particles[1].rotation = 45;
  particles[1].color = Color4F(0, 1, 0, 1);
  system->updateWithNoTime();
  scene->addChild(system);
  renderScene(scene);

  const Color4B red(255, 0, 0, 255);
  const Color4B green(0, 255, 0, 255);
  const Color4B black(0, 0, 0, 255);
  expectProbes(
      {
          {"red centre", 16, 16, red},
          {"red inner corner", 12, 12, red},
          {"red inner corner", 19, 19, red},
          {"left of red", 11, 16, black},
          {"above red", 16, 20, black},
          {"green centre", 40, 44, green},
          {"green diamond's right tip", 47, 44, green},
          {"green diamond's top tip", 40, 51, green},
          {"outside the turned square's corner", 45, 49, black},
          {"outside the turned square's corner", 34, 38, black},
      },
      "particles");
}

}  // namespace particle_picture_test
