// The model renderer: one 3D sprite per particle slot, placed, scaled and
// tinted after its particle and culled where it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "3d/K3bWriter.h"
#include "3d/Sprite3D.h"
#include "base/LoadAllowance.h"
#include "PSRenderTestSupport.h"
#include "renderer/Camera.h"
#include "renderer/Renderer.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DModelRender.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {
namespace {

using namespace ps_render_test_support;

// An 8 × 8 square centred on the origin in the plane z = 0: its box has
// no depth.
k3b_fixture::Model squareModel() {
  using k3b_fixture::identityMatrix;
  k3b_fixture::Mesh mesh;
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}, {2, "GL_FLOAT", "VERTEX_ATTRIB_TEX_COORD"}};
  const float corners[4][2] = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}};
  for (const auto& corner : corners)
    mesh.vertices.insert(mesh.vertices.end(), {corner[0], corner[1], 0, (corner[0] + 4) / 8, (corner[1] + 4) / 8});
  mesh.parts = {{"square", {0, 1, 2, 0, 2, 3}, {-4, -4, 0, 4, 4, 0}}};
  k3b_fixture::Model model;
  model.meshes = {mesh};
  model.materials = {{"white", {{"t", "white.png", "DIFFUSE", "CLAMP", "CLAMP"}}}};
  model.nodes = {{"square", false, identityMatrix(), {{"square", "white", {}}}, {}}};
  return model;
}

class PSModelRenderTest : public PSRenderPictureFixture {
 protected:
  // A technique drawing the square model, its particles placed by the test.
  // Its models are loaded with the script, one for each of `quota` slots.
  PSParticleSystem3D* models(const std::string& name, uint32_t quota = 4) {
    root.write("models/square.k3b", k3b_fixture::K3bWriter::write(squareModel()));
    material(name, "");
    system = load(name, "Entity", "mesh_name " + (root / "models/square.mesh"),
                  "visual_particle_quota " + std::to_string(quota));
    scene->addChild(system);
    return techniqueOf(system);
  }
  // A copy of the script's renderer set by code in its place: it loads its
  // models at its first draw.
  static PSParticle3DModelRender* renderSetByCode(PSParticleSystem3D* technique) {
    technique->setRender(renderOf(technique)->clone());
    return renderOf(technique);
  }
  static PSParticle3DModelRender* renderOf(PSParticleSystem3D* technique) {
    return dynamic_cast<PSParticle3DModelRender*>(technique->getRender());
  }
  PSParticle3D* square(PSParticleSystem3D* technique, const Vec3& position, float size, const Vec4& colour) {
    PSParticle3D* particle = place(technique, position, size, colour);
    particle->depth = 3;
    return particle;
  }

  PSParticleSystem3D* system = nullptr;
};

TEST_F(PSModelRenderTest, ParticlesOfTheBoxSizeDrawTheModelAtItsSize) {
  PSParticleSystem3D* technique = models("Models");
  PSParticle3DModelRender* render = renderOf(technique);
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->getModelFile(), root / "models/square.k3b");
  ASSERT_EQ(render->getModels().size(), 4u);
  square(technique, Vec3(32, 64, 0), 8, Vec4(1, 1, 1, 1));
  square(technique, Vec3(96, 64, 0), 16, Vec4(1, 0.5f, 0, 0.25f));
  renderFrame();
  ASSERT_EQ(render->getModels().size(), 4u);
  EXPECT_EQ(render->getModelSize(), Vec3(8, 8, 0));
  expectColours({{"model centre", 32, 64, kWhite},
                 {"inside its corner", 35, 67, kWhite},
                 {"outside its size", 37, 64, kBlack},
                 {"twice the size", 96, 71, Color4B(64, 32, 0, 255)},
                 {"outside twice the size", 96, 73, kBlack}},
                "ps_model_size", 2);
  // Colour and opacity truncated from the particle's colour.
  Sprite3D* tinted = render->getModels()[1];
  EXPECT_EQ(tinted->getDisplayedColor(), Color3B(255, 127, 0));
  EXPECT_EQ(tinted->getDisplayedOpacity(), 63);
  // An axis without extent takes the particle's size as its scale.
  EXPECT_EQ(render->getModels()[0]->getNodeToParentTransform().m[10], 3.0f);
  EXPECT_EQ(render->getModels()[1]->getNodeToParentTransform().m[0], 2.0f);
}

TEST_F(PSModelRenderTest, MoreLiveParticlesThanModelsDrawOnlyTheModels) {
  PSParticleSystem3D* technique = models("Few", 3);
  for (float x : {20.0f, 64.0f, 108.0f}) square(technique, Vec3(x, 64, 0), 8, Vec4(1, 1, 1, 1));
  technique->setParticleQuota(2);
  PSParticle3DModelRender* render = renderSetByCode(technique);
  renderFrame();
  EXPECT_EQ(render->getModels().size(), 2u);
  expectColours({{"first", 20, 64, kWhite}, {"second", 64, 64, kWhite}, {"third", 108, 64, kBlack}}, "ps_model_few");
}

TEST_F(PSModelRenderTest, ModelsShowWhereTheyAreWhenTheSystemsOriginIsOutOfView) {
  PSParticleSystem3D* technique = models("Culled");
  // The camera looks at x = 1000 … 1128: the system, at the origin, is out of view.
  Camera* camera = scene->getDefaultCamera();
  camera->setPositionX(camera->getPositionX() + 1000);
  square(technique, Vec3(1032, 64, 0), 8, Vec4(1, 1, 1, 1));
  square(technique, Vec3(1500, 64, 0), 8, Vec4(1, 1, 1, 1));  // out of view: culled
  renderFrame();
  expectColours({{"model in view", 32, 64, kWhite}, {"beside it", 44, 64, kBlack}}, "ps_model_culling");
  EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
}

// The models a renderer set by code loads at its first draw are one load:
// past its budget none is kept.
TEST_F(PSModelRenderTest, AQuotaOfModelsPastTheBudgetKeepsNone) {
  PSParticleSystem3D* technique = models("Crowd");
  square(technique, Vec3(32, 64, 0), 8, Vec4(1, 1, 1, 1));
  PSParticle3DModelRender* render = renderSetByCode(technique);
  ASSERT_NE(render, nullptr);
  // What each model after the first draws.
  ASSERT_NE(Sprite3D::create(render->getModelFile()), nullptr);
  uint64_t each = 0;
  {
    const LoadAllowance::Scope load("probe");
    ASSERT_NE(Sprite3D::create(render->getModelFile()), nullptr);
    each = LoadAllowance::drawn(LoadAllowance::Kind::NODES);
  }
  {
    // Room for three.
    const LoadAllowance::Scope load("frame");
    ASSERT_TRUE(LoadAllowance::draw(LoadAllowance::Kind::NODES,
                                    LoadAllowance::budget(LoadAllowance::Kind::NODES) - 3 * each));
    testing::internal::CaptureStdout();
    renderFrame();
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find(render->getModelFile()), std::string::npos) << line;
  }
  EXPECT_TRUE(render->getModels().empty());
  EXPECT_FALSE(render->isVisible());
}

// Two renderers whose models each fit the load but not together: the load
// is refused before their bulk is loaded (only the two models that measure
// what one more draws are made), with one line naming the model and the
// budget, and the system loads nothing at its first frames.
TEST_F(PSModelRenderTest, RenderersWhoseModelsPassTheBudgetTogetherAreRefusedAtLoad) {
  root.write("models/square.k3b", k3b_fixture::K3bWriter::write(squareModel()));
  material("Many", "");
  const std::string technique = "{ visual_particle_quota 10000\n material Many" + suffix() +
                                "\n emitter Point { emission_rate 100 }\n renderer Entity { mesh_name " +
                                (root / "models/square.mesh") + " } }";
  const std::string script =
      root.write("scripts/Many.pu", "system Many { technique a " + technique + " technique b " + technique + " }");
  // A model is three nodes: 30,000 for each renderer fit, 60,000 do not.
  const uint64_t nodesPerModel = 3;
  LoadAllowance::setBudget(LoadAllowance::Kind::NODES, 45000);
  uint64_t drawnByModels = 0;
  testing::internal::CaptureStdout();
  {
    LoadAllowance::Scope load("layout");
    system = PSParticleSystem3D::create();
    system->initWithFilePath(script);
    system->startParticleSystem();
    const uint64_t before = LoadAllowance::drawn(LoadAllowance::Kind::NODES);
    EXPECT_FALSE(load.prepareNodes());
    drawnByModels = LoadAllowance::drawn(LoadAllowance::Kind::NODES) - before;
  }
  const std::string log = testing::internal::GetCapturedStdout();
  LoadAllowance::resetLimits();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find(root / "models/square.k3b"), std::string::npos) << log;
  EXPECT_NE(log.find("45000 nodes"), std::string::npos) << log;
  // The two measuring models with the file's records, not the bulk.
  EXPECT_LT(drawnByModels, 4 * nodesPerModel);

  scene->addChild(system);
  for (int i = 0; i < 3; ++i) renderFrame();
  for (Node* child : system->getChildren()) {
    auto* each = static_cast<PSParticleSystem3D*>(child);
    EXPECT_TRUE(each->isInert());
    EXPECT_EQ(each->getAliveParticleCount(), 0);
    EXPECT_TRUE(renderOf(each)->getModels().empty());
  }
}

TEST_F(PSModelRenderTest, AMissingModelMakesTheRendererInvisibleUntilRestarted) {
  material("Missing", "");
  PSParticleSystem3D* missing = load("Missing", "Entity", "mesh_name nowhere.mesh");
  scene->addChild(missing);
  PSParticleSystem3D* technique = techniqueOf(missing);
  square(technique, Vec3(32, 64, 0), 8, Vec4(1, 1, 1, 1));
  PSParticle3DModelRender* render = renderOf(technique);
  ASSERT_NE(render, nullptr);
  renderFrame();
  EXPECT_FALSE(render->isVisible());
  EXPECT_TRUE(render->getModels().empty());
  render->notifyStart();
  EXPECT_TRUE(render->isVisible());

  // A clone keeps both paths and loads its own models.
  auto* copy = dynamic_cast<PSParticle3DModelRender*>(render->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getModelFile(), "nowhere.k3b");
  EXPECT_EQ(copy->getTextureFile(), render->getTextureFile());
  EXPECT_TRUE(copy->getModels().empty());
}

}  // namespace
}  // namespace kite
