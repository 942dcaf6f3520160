// Box and sphere renderers on the offscreen GL context, and the renderer
// translator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PSRenderTestSupport.h"
#include "2d/Layer.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "particle3d/script/PSAbstractNode.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DBoxRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRendererTranslator.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSSphereRender.h"
#include "platform/TempDir.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Renderer.h"

namespace kite {
namespace {


// Gives a 128 × 128 picture in which a point on the plane z = 0 lands on one pixel, so particle
// positions below are pixel coordinates.
class PSRenderPictureTest : public ps_render_test_support::PSRenderPictureFixture {};

// A material pass and the colour it should give.
struct MaterialCase {
  const char* name;
  // Text placed inside the material's pass block.
  const char* pass;
  Color4B expected;
};

const Vec4 kRed(1, 0, 0, 1);
const Vec4 kGreen(0, 1, 0, 1);

TEST_F(PSRenderPictureTest, BoxAndSphereDrawTheirParticlesWhereTheyAreInTheirColours) {
  // Both materials are written before either load, because the materials folder is scanned at the
  // first load.
  material("Boxes", "");
  material("Spheres", "");
  PSParticleSystem3D* boxes = load("Boxes", "Box");
  PSParticleSystem3D* spheres = load("Spheres", "Sphere");
  auto* box = dynamic_cast<PSParticle3DBoxRender*>(techniqueOf(boxes)->getRender());
  auto* sphere = dynamic_cast<PSSphereRender*>(techniqueOf(spheres)->getRender());
  ASSERT_NE(box, nullptr);
  ASSERT_NE(sphere, nullptr);
  EXPECT_NE(box->getTexture(), nullptr);
  // The script sits in `scripts/`, so its texture is looked up in the sibling `textures/` folder,
  // the rule checked in `TextureFolderRule`.
  EXPECT_EQ(box->getTextureFile(), root / "textures/white.png");
  EXPECT_EQ(box->getTypeName(), "Box");
  EXPECT_NE(sphere->getTexture(), nullptr);
  place(techniqueOf(boxes), Vec3(32, 40, 0), 16, kRed);
  place(techniqueOf(boxes), Vec3(32, 96, 0), 16, kGreen);
  place(techniqueOf(spheres), Vec3(96, 64, 0), 24, kGreen);
  scene->addChild(boxes);
  scene->addChild(spheres);

  renderFrame();
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), black(0, 0, 0, 255);
  // Boxes of size 16 reach 8 pixels out, so y = 40 ± 8 and y = 96 ± 8 leave y = 68 empty. The
  // sphere's radius is half of 24, which is 12: y = 74 lies 10 from its centre and is inside,
  // while y = 82 lies 18 away and is outside.
  expectColours({{"first box", 32, 40, red},
                 {"second box", 32, 96, green},
                 {"between the boxes", 32, 68, black},
                 {"sphere", 96, 64, green},
                 {"sphere edge inside", 96, 74, green},
                 {"beside the sphere", 96, 82, black},
                 {"empty middle", 64, 64, black}},
                "ps_box_sphere");

  // One draw per renderer: two boxes and a sphere of 16 × 16.
  Renderer* renderer = Director::getInstance()->getRenderer();
  EXPECT_EQ(renderer->getDrawnBatches(), 2u);
  // 36 indices per box (6 faces × 2 triangles × 3) and 1632 for the sphere, which is 16 × 17 × 6.
  EXPECT_EQ(renderer->getDrawnVertices(), 2u * 36 + 1632);
  EXPECT_TRUE(box->getMeshCommand()->isTransparent());
  EXPECT_TRUE(box->getMeshCommand()->isSkipBatching());
}

TEST_F(PSRenderPictureTest, MaterialBlendReachesThePicture) {
  // Half-alpha red over blue gives about 255 × 0.5 = 128 red and 127 blue. Added, red 255 and blue
  // 255 give (255, 0, 255).
  const MaterialCase cases[] = {
      {"AlphaBlend", "scene_blend alpha_blend", Color4B(128, 0, 127, 255)},
      {"AddBlend", "scene_blend add", Color4B(255, 0, 255, 255)},
      // A material without "scene_blend" does not blend.
      {"NoBlend", "", Color4B(255, 0, 0, 255)},
  };
  for (const MaterialCase& c : cases) material(c.name, std::string("depth_check off\n ") + c.pass);
  auto* background = LayerColor::create(Color4B(0, 0, 255, 255));
  // A lower global Z order draws the blue layer first, so each particle blends over blue.
  background->setGlobalZOrder(-1);
  scene->addChild(background);
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.name);
    PSParticleSystem3D* system = load(c.name, "Box");
    // The particle is 40 wide and centred at (64, 64), so it covers (64, 64) and not the
    // background sample at (8, 8).
    place(techniqueOf(system), Vec3(64, 64, 0), 40, Vec4(1, 0, 0, 0.5f));
    scene->addChild(system);
    renderFrame();
    expectColours({{"particle", 64, 64, c.expected}, {"background", 8, 8, Color4B(0, 0, 255, 255)}},
                  std::string("ps_blend_") + c.name, 2);
    // Removed so the next case draws only its own system.
    scene->removeChild(system);
  }
}

TEST_F(PSRenderPictureTest, MaterialDepthCheckDecidesWhichParticleShows) {
  // The far red box is drawn after the near green one (the commands are
  // ordered by their nodes, which stand the other way round): with the
  // depth check on, the nearer green stays in front.
  const MaterialCase cases[] = {
      {"DepthOn", "depth_check on\n depth_write on", Color4B(0, 255, 0, 255)},
      {"DepthOff", "depth_check off\n depth_write on", Color4B(255, 0, 0, 255)},
  };
  // The green box writes depth, so its depth can keep the later red box out when the red pass
  // checks depth.
  material("NearGreen", "depth_check on\n depth_write on");
  for (const MaterialCase& c : cases) material(c.name, c.pass);
  PSParticleSystem3D* nearSystem = load("NearGreen", "Box");
  nearSystem->setPositionZ(-50);
  place(techniqueOf(nearSystem), Vec3(64, 64, 0), 12, kGreen);
  scene->addChild(nearSystem);
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.name);
    PSParticleSystem3D* farSystem = load(c.name, "Box");
    farSystem->setPositionZ(50);
    // The red box is 40 wide and the green 12, so y = 50 lies 14 from the centre: outside green's
    // half-size of 6 but inside red's 20.
    place(techniqueOf(farSystem), Vec3(64, 64, -30), 40, kRed);
    scene->addChild(farSystem);
    renderFrame();
    expectColours({{"centre", 64, 64, c.expected}, {"far box alone", 64, 50, Color4B(255, 0, 0, 255)}},
                  std::string("ps_depth_") + c.name);
    scene->removeChild(farSystem);
  }
}

TEST_F(PSRenderPictureTest, SlotsAreCutToWhatSixteenBitIndicesAddress) {
  struct Case {
    const char* type;
    uint32_t quota;
    int live;
    size_t slots;
    size_t indicesPerSlot;
  };
  // 1820 × 36 = 65520 fits below 65536 while 1821 × 36 = 65556 does not, and 40 × 1632 = 65280
  // fits while 41 × 1632 = 66912 does not; so 1830 live boxes and 45 live spheres are cut to 1820
  // and 40.
  const Case cases[] = {{"Box", 2000, 1830, 1820, 36}, {"Sphere", 50, 45, 40, 1632}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PSParticleSystem3D* system =
        load(std::string("Slots") + c.type, c.type, "", "visual_particle_quota " + std::to_string(c.quota));
    PSParticleSystem3D* technique = techniqueOf(system);
    for (int i = 0; i < c.live; ++i) place(technique, Vec3(64, 64, 0), 4, kRed);
    scene->addChild(system);
    renderFrame();
    auto* render = static_cast<PSParticle3DEntityRender*>(technique->getRender());
    EXPECT_EQ(render->getSlotCount(), c.slots);
    // Only whole slots are drawn, so the live particles past the cut add no indices.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnVertices(), c.slots * c.indicesPerSlot);
    scene->removeChild(system);
  }
}

using RendererTranslationTest = ps_render_test_support::GLRenderFixture;

TEST_F(RendererTranslationTest, TypeNamesAndTheMissingMaterial) {
  PSScriptCompiler compiler;
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  // The translator takes the technique from the parent node's context and attaches the renderer it
  // makes to it.
  PSObjectAbstractNode parent("fire.pu", 1, nullptr);
  parent.context = technique;
  PSRendererTranslator translator;
  // Each call translates a fresh renderer node named `name` under that parent and returns what the
  // translator left in the node's context.
  auto renderer = [&](const std::string& name) {
    PSObjectAbstractNode node("fire.pu", 2, &parent);
    node.cls = "renderer";
    node.name = name;
    translator.translate(&compiler, &node);
    return node.context;
  };

  // Without a material: no texture, no type name, the renderer's defaults.
  auto* sphere = dynamic_cast<PSSphereRender*>(renderer("Sphere"));
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(technique->getRender(), sphere);
  EXPECT_EQ(sphere->getTexture(), nullptr);
  EXPECT_EQ(sphere->getTypeName(), "");
  EXPECT_TRUE(sphere->isDepthTest());
  EXPECT_FALSE(sphere->isDepthWrite());
  // Unknown names make nothing, and so does "Entity" without a "mesh_name".
  for (const char* name : {"Entity", "box", "Ribbontrail", ""}) {
    EXPECT_EQ(renderer(name), nullptr) << name;
    // A failed translation leaves the technique's earlier sphere renderer in place.
    EXPECT_EQ(technique->getRender(), sphere);
  }
  // "Box" is accepted where "box" was not, so the type names match case-sensitively.
  EXPECT_NE(dynamic_cast<PSParticle3DBoxRender*>(renderer("Box")), nullptr);

  // Without a technique around it nothing is made.
  PSObjectAbstractNode orphan("fire.pu", 3, nullptr);
  orphan.name = "Box";
  translator.translate(&compiler, &orphan);
  EXPECT_EQ(orphan.context, nullptr);
}

TEST_F(RendererTranslationTest, CloneOfASphereKeepsItsCountsAndBuildsItsOwnBuffers) {
  PSSphereRender* sphere = PSSphereRender::create();
  sphere->setDepthTest(false);
  sphere->setTypeName("Sphere");
  auto* copy = dynamic_cast<PSSphereRender*>(sphere->clone());
  ASSERT_NE(copy, nullptr);
  // The clone keeps the counts and settings but starts with no slots. 289 vertices is 17 × 17.
  EXPECT_EQ(copy->getRingCount(), 16);
  EXPECT_EQ(copy->getSegmentCount(), 16);
  EXPECT_EQ(copy->verticesPerSphere(), 289u);
  EXPECT_EQ(copy->indicesPerSphere(), 1632u);
  EXPECT_FALSE(copy->isDepthTest());
  EXPECT_EQ(copy->getTypeName(), "Sphere");
  EXPECT_EQ(copy->getSlotCount(), 0u);
}

TEST_F(RendererTranslationTest, BoxAndSphereVerticesAndIndices) {
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  // A quota of 2 sizes the buffers for two slots: 2 × 36 = 72 box indices and 2 × 1632 sphere
  // indices below.
  technique->setParticleQuota(2);
  technique->prepare();
  auto* particle = static_cast<PSParticle3D*>(technique->getParticlePool().activateFirstFree());
  particle->position = Vec3(10, 20, 30);
  particle->width = 2;
  particle->height = 4;
  particle->depth = 6;
  particle->color = Vec4(0.1f, 0.2f, 0.3f, 0.4f);
  Renderer* renderer = Director::getInstance()->getRenderer();

  // Box: corners around the position, the texture turned by z rotation
  // about the view axis ((0, 0, 1) with no camera being visited).
  PSParticle3DBoxRender* box = PSParticle3DBoxRender::create();
  technique->setRender(box);
  struct Corner {
    Vec3 position;
    Vec2 texture;
  };
  // Width 2, height 4 and depth 6 around (10, 20, 30) give x from 9 to 11, y from 18 to 22 and z
  // from 27 to 33.
  const Corner corners[8] = {
      {{9, 18, 33}, {0, 0.75f}},  {{11, 18, 33}, {0, 0.25f}}, {{11, 22, 33}, {0.5f, 0.25f}}, {{9, 22, 33}, {0.5f, 0.75f}},
      {{11, 18, 27}, {0, 0}},     {{9, 18, 27}, {0, 1}},      {{9, 22, 27}, {0.5f, 1}},      {{11, 22, 27}, {0.5f, 0}},
  };
  for (float turn : {0.0f, float(M_PI / 2)}) {
    SCOPED_TRACE(turn);
    particle->zRotation = turn;
    box->render(renderer, Mat4::IDENTITY, technique);
    for (int i = 0; i < 8; ++i) {
      const ParticleVertex& vertex = box->getVertices()[size_t(i)];
      EXPECT_EQ(vertex.position, corners[i].position) << i;
      // A quarter turn maps each texture coordinate (u, v) to (-v, u); for example (0, 0.75)
      // becomes (-0.75, 0).
      const Vec2 expected = turn == 0.0f ? corners[i].texture : Vec2(-corners[i].texture.y, corners[i].texture.x);
      EXPECT_NEAR(vertex.texCoord.x, expected.x, 1e-6f) << i;
      EXPECT_NEAR(vertex.texCoord.y, expected.y, 1e-6f) << i;
      EXPECT_EQ(vertex.colour, particle->color);
    }
  }
  const std::vector<uint16_t>& boxIndices = box->getIndices();
  ASSERT_EQ(boxIndices.size(), 72u);
  EXPECT_EQ(std::vector<uint16_t>(boxIndices.begin(), boxIndices.begin() + 6), (std::vector<uint16_t>{0, 2, 3, 0, 1, 2}));
  // Indices above 7 show that the second slot's indices point past the first box's 8 vertices.
  EXPECT_EQ(std::vector<uint16_t>(boxIndices.end() - 3, boxIndices.end()), (std::vector<uint16_t>{13, 12, 9}));

  // Sphere: the unit sphere scaled by half the width, turned by the
  // orientation and moved to the position; rings start at the pole.
  PSSphereRender* sphere = PSSphereRender::create();
  technique->setRender(sphere);
  particle->zRotation = 0;
  particle->orientation = Quaternion(Vec3(0, 0, 1), float(M_PI / 2));
  sphere->render(renderer, Mat4::IDENTITY, technique);
  const ParticleVertex& pole = sphere->getVertices()[0];
  EXPECT_NEAR(pole.position.x, 9.0f, 1e-5f);  // (0, 1, 0) turned to (-1, 0, 0)
  EXPECT_NEAR(pole.position.y, 20.0f, 1e-5f);
  EXPECT_EQ(pole.texCoord, Vec2(0, 1));
  // With 17 vertices per ring, the index is ring × 17 + segment: ring 8 of 16 and segment 4 of 16.
  const ParticleVertex& equator = sphere->getVertices()[8 * 17 + 4];  // φ = π/2, θ = π/2
  EXPECT_NEAR(equator.position.z, 30.0f, 1e-5f);
  // The radius is half the width, 2 / 2 = 1, so this point sits 1 above the centre's y of 20.
  EXPECT_NEAR(equator.position.y, 21.0f, 1e-5f);
  EXPECT_EQ(sphere->getIndices().size(), 2u * 1632);
  EXPECT_EQ(std::vector<uint16_t>(sphere->getIndices().begin(), sphere->getIndices().begin() + 6),
            (std::vector<uint16_t>{17, 0, 16, 17, 1, 0}));
  // The second sphere's indices are the first sphere's moved on by its 289 vertices: 17 becomes
  // 289 + 17.
  EXPECT_EQ(sphere->getIndices()[1632], 289 + 17);
  renderer->clean();
}

TEST(PSRendererTranslatorTest, TextureFolderRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"fire.pss", "textures/"},
      {"scripts/fire.pss", "textures/"},
      {"/res/scripts/fire.pss", "/res/textures/"},
      {"a/b/c/fire.pss", "a/b/textures/"},
  };
  // The script's own folder is replaced by a sibling `textures/`, and a script without a folder
  // gets `textures/`: for example, `a/b/c/fire.pss` gives `a/b/textures/`.
  for (const auto& c : cases) EXPECT_EQ(PSRendererTranslator::textureFolderFor(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace kite
