#pragma once
// Particle renderers on the offscreen GL context, reached the way a script
// reaches them: a script file, its materials and generated PNG textures in
// a temporary tree, loaded through `initWithFilePath`. Particles are placed
// by hand and the scene is drawn through the director's perspective
// camera, in which the plane z = 0 maps one point to one pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "platform/TempDir.h"
#include "renderer/Image.h"
#include "renderer/PictureTestSupport.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace ps_render_test_support {

// The texels of "atlas.png", a 2 × 2 image: red and green on top, blue
// and yellow below (cells 0 to 3 of a 2 × 2 grid).
inline const Color4B kAtlasRed(255, 0, 0, 255);
inline const Color4B kAtlasGreen(0, 255, 0, 255);
inline const Color4B kAtlasBlue(0, 0, 255, 255);
inline const Color4B kAtlasYellow(255, 255, 0, 255);
inline const Color4B kBlack(0, 0, 0, 255);
inline const Color4B kWhite(255, 255, 255, 255);

class PSRenderPictureFixture : public kite_test::PictureTest {
 protected:
  PSRenderPictureFixture() : PictureTest(128, 128) {}

  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    Director::getInstance()->setContentScaleFactor(1.0f);
    attachView();
    Director::getInstance()->setProjection(Director::Projection::_3D);
    scene = Scene::create();
    runScene(scene);
    root.write("textures/.keep", "");
    savePng("textures/white.png", std::vector<unsigned char>(4 * 4 * 4, 255), 4);
    std::vector<unsigned char> atlas;
    for (const Color4B& c : {kAtlasRed, kAtlasGreen, kAtlasBlue, kAtlasYellow})
      atlas.insert(atlas.end(), {c.r, c.g, c.b, c.a});
    savePng("textures/atlas.png", atlas, 2);
  }

  void savePng(const std::string& path, const std::vector<unsigned char>& rgba, int side) {
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), side, side, 8));
    EXPECT_TRUE(image->saveToFile(root / path, false));
    image->release();
  }

  // Writes a material (its name gets the test's own suffix). The folder is
  // scanned at the first load, so every material comes before that.
  void material(const std::string& name, const std::string& pass, const std::string& texture = "white.png") {
    root.write("materials/" + name + ".material", "material " + name + suffix() + " { technique { pass { " + pass +
                                                      "\n texture_unit { texture " + texture + " } } } }");
  }

  // Writes a script of one technique with the material and the renderer
  // `type` with `properties`, and loads it.
  PSParticleSystem3D* load(const std::string& name, const std::string& type, const std::string& properties = "",
                           const std::string& techniqueBody = "") {
    const std::string script =
        root.write("scripts/" + name + ".pu", "system " + name + " { technique t { material " + name + suffix() +
                                                  "\n " + techniqueBody + "\n renderer " + type + " { " +
                                                  properties + "\n } } }");
    PSParticleSystem3D* system = PSParticleSystem3D::create();
    EXPECT_TRUE(system->initWithFilePath(script));
    return system;
  }

  static PSParticleSystem3D* techniqueOf(PSParticleSystem3D* system) {
    return static_cast<PSParticleSystem3D*>(system->getChildren().at(0));
  }

  // A live particle of the technique, placed by hand.
  static PSParticle3D* place(PSParticleSystem3D* technique, const Vec3& position, float size, const Vec4& colour) {
    technique->prepare();
    auto* particle = static_cast<PSParticle3D*>(technique->getParticlePool().activateFirstFree());
    particle->position = position;
    particle->width = particle->height = particle->depth = size;
    particle->color = colour;
    return particle;
  }

  std::string suffix() const { return root.path().substr(root.path().size() - 7, 6); }

  testing_support::TempDir root;
  Scene* scene = nullptr;
};

// Renderer tests that need GL (programs, buffers) but draw no picture.
struct GLRenderFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
  }
  ~GLRenderFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

}  // namespace ps_render_test_support
}  // namespace kite
