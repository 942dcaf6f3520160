// Meshes drawn by the director through a perspective camera into a 64 × 64
// frame, read back and probed. The 3D projection puts the camera's plane
// z = 0 one point per pixel, so nodes there land where their coordinates say.
#include <gtest/gtest.h>

#include <cmath>

#include "3d/MeshFixtures.h"
#include "3d/MeshIndexData.h"
#include "3d/MeshSkin.h"
#include "platform/TempDir.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Image.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"

namespace mesh_picture_test {

using namespace mesh_fixtures;
using kite::Color4B;
using kite::Quaternion;

// Single precision, to match the float angles passed to Quaternion and std::cos.
const float kPi = 3.14159265f;

class MeshPictureTest : public kite_test::PictureTest {
 protected:
  // Every frame read back is 64 × 64 pixels.
  MeshPictureTest() : PictureTest(64, 64) {}

  // Base setup must succeed before the director is touched. The scale factor is set before the
  // view is attached, and the 3D projection before the scene runs, so that one point is one pixel
  // on the plane z = 0.
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    attachView();
    kite::Director::getInstance()->setProjection(kite::Director::Projection::_3D);
    scene = LitScene::create();
    runScene(scene);
  }

  // Each call wraps the cached program named by key, so tests can give meshes separate or shared
  // states.
  static kite::GLProgramState* stateOf(const char* key) {
    return kite::GLProgramState::create(kite::GLProgramCache::getInstance()->getGLProgram(key));
  }

  // A PNG written from RGBA rows (bottom row first, as texture coordinates
  // run in the meshes' shaders).
  std::string writePng(const std::vector<unsigned char>& rgba, int width, int height) {
    // The counter gives each image a new name (texture1.png, texture2.png, …) in the test's
    // temporary directory, so the texture cache never returns an earlier file under the same path.
    auto* image = new kite::Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8, false));
    const std::string path = files / ("texture" + std::to_string(++pngCount) + ".png");
    EXPECT_TRUE(image->saveToFile(path, false));
    image->release();
    return path;
  }

  // A node at the position drawing the record's first part with the program.
  MeshNode* addMesh(const kite::MeshData& record, kite::GLProgramState* state, const Vec3& position,
                    kite::MeshSkin* skin = nullptr, kite::Skeleton3D* skeleton = nullptr) {
    // Only the first index list is drawn. The texture comes from texturePath at call time, so
    // tests change texturePath between calls to vary it. meshes keeps insertion order, which later
    // assertions index into.
    kite::MeshVertexData* data = kite::MeshVertexData::create(record);
    vertexData.pushBack(data);  // parts do not keep their owner: the sprite does
    kite::Mesh* mesh = kite::Mesh::create("mesh", data->getIndexData().at(0), nullptr);
    mesh->setSkin(skin);
    mesh->setTexture(texturePath.empty() ? nullptr : kite::Director::getInstance()->getTextureCache()->addImage(texturePath));
    mesh->setGLProgramState(state);
    MeshNode* node = MeshNode::create(mesh, skeleton);
    node->setPosition3D(position);
    scene->addChild(node);
    meshes.push_back(mesh);
    return node;
  }

  // A 1 × 1 opaque white texture leaves the node's colour and the lights as the only source of the
  // final colour.
  std::string whitePng() { return writePng(std::vector<unsigned char>(4, 255), 1, 1); }

  LitScene* scene = nullptr;
  kite::testing_support::TempDir files;
  int pngCount = 0;
  std::string texturePath;
  std::vector<kite::Mesh*> meshes;
  kite::Vector<kite::MeshVertexData*> vertexData;
};

// The stripe texture is 4 × 1 with two red texels and then two blue ones. Across the front face u
// runs from 0 to 1, so the left half is red and the right half blue. x = 22 and x = 42 sit in each
// half either side of the centre at 32, and (3, 3) misses the cube.
TEST_F(MeshPictureTest, TexturedCube) {
  const std::vector<unsigned char> stripes = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  texturePath = writePng(stripes, 4, 1);
  addMesh(cubeRecord(16), stateOf("Shader3DPositionTexture"), Vec3(32, 32, 0));
  renderFrame();
  expectColours({{"left of the front face", 22, 32, Color4B(255, 0, 0, 255)},
                 {"right of the front face", 42, 32, Color4B(0, 0, 255, 255)},
                 {"outside", 3, 3, Color4B(0, 0, 0, 255)}},
                "MeshPictureTest-TexturedCube", 2);
}

// A red 60-wide quad lies behind, at z = -10. An opaque white quad at x = 20 and a half-opaque one
// at x = 44 lie on z = 0. Opacity 128 is 0.502, so white over red gives 255, 0.502 · 255 ≈ 128,
// 128.
TEST_F(MeshPictureTest, HalfTransparentMeshBlendsOverOpaqueOnes) {
  texturePath = whitePng();
  MeshNode* back = addMesh(quadRecord(30), stateOf("Shader3DPositionTexture"), Vec3(32, 32, -10));
  back->setColor(kite::Color3B(255, 0, 0));
  addMesh(quadRecord(8), stateOf("Shader3DPositionTexture"), Vec3(20, 32, 0));
  MeshNode* glass = addMesh(quadRecord(8), stateOf("Shader3DPositionTexture"), Vec3(44, 32, 0));
  glass->setOpacity(128);
  renderFrame();
  expectColours({{"opaque white", 20, 32, Color4B(255, 255, 255, 255)},
                 {"white at 0.5 over red", 44, 32, Color4B(255, 128, 128, 255)},
                 {"red behind", 32, 50, Color4B(255, 0, 0, 255)}},
                "MeshPictureTest-HalfTransparent", 2);
  // meshes holds the back quad, the opaque quad and the glass in the order added, so index 2 is
  // the glass.
  EXPECT_TRUE(meshes[2]->getMeshCommand().isTransparent());
  EXPECT_FALSE(meshes[1]->getMeshCommand().isTransparent());
}

// White texture times the ambient colour gives that colour unchanged.
TEST_F(MeshPictureTest, AmbientLightTintsAnUnlitMesh) {
  texturePath = whitePng();
  addMesh(quadRecord(16), stateOf("Shader3DPositionTexture"), Vec3(32, 32, 0));
  scene->addLight(kite::AmbientLight::create(kite::Color3B(255, 128, 0)));
  renderFrame();
  expectColours({{"tinted", 32, 32, Color4B(255, 128, 0, 255)}}, "MeshPictureTest-Ambient", 1);
}

// The cube is turned 45° about y and the light shines along -x, so two side faces meet the light
// at 45°, one facing it and one facing away.
TEST_F(MeshPictureTest, DirectionalLightOnALitCube) {
  MeshNode* cube = addMesh(cubeRecord(16), stateOf("Shader3DPositionNormal"), Vec3(32, 32, 0));
  cube->setRotationQuat(Quaternion(Vec3(0, 1, 0), kPi / 4));
  auto* light = kite::DirectionLight::create(kite::Color3B(255, 255, 255));
  light->setRotationQuat(Quaternion(Vec3(0, 1, 0), kPi / 2));  // shines along -x
  scene->addLight(light);
  const Vec3 direction = light->getDirectionInWorld();
  EXPECT_NEAR(direction.x, -1.0f, 1e-5f);
  EXPECT_NEAR(direction.z, 0.0f, 1e-5f);
  renderFrame();
  // The face turned towards +x gets cos 45°; the one turned away is black:
  // no ambient light.
  const int lit = static_cast<int>(std::lround(255 * std::cos(kPi / 4)));
  // 255 · cos 45° = 180.3, so lit is 180.
  expectColours({{"lit face", 40, 32, Color4B(lit, lit, lit, 255)}, {"far face", 24, 32, Color4B(0, 0, 0, 255)}},
                "MeshPictureTest-Directional", 3);
}

TEST_F(MeshPictureTest, PointLightWorksInWorldSpace) {
  addMesh(quadRecord(24), stateOf("Shader3DPositionNormal"), Vec3(32, 32, 0));
  auto* light = kite::PointLight::create(kite::Color3B(255, 255, 255), 20);
  light->setPosition3D(Vec3(20, 32, 5));
  scene->addLight(light);
  // At (48, 32, 0) the light is √(28² + 5²) ≈ 28.4 away, beyond range 20, so that pixel stays
  // black; below the light, 255 · 15/16 ≈ 239.
  renderFrame();
  // Straight below the light: distance 5 of range 20, attenuation 1 - 1/16.
  expectColours({{"below the light", 20, 32, Color4B(239, 239, 239, 255)},
                 {"out of range", 48, 32, Color4B(0, 0, 0, 255)}},
                "MeshPictureTest-PointLight", 3);
}

TEST_F(MeshPictureTest, TwoBoneStripBendsWithItsBone) {
  texturePath = whitePng();
  // Two squares side by side: the left one follows bone 0, the right one bone 1.
  kite::MeshData strip;
  // Thirteen floats per vertex: three position, two texture coordinates, four blend weights and
  // four blend indices.
  strip.attributes = {kPosition, kTexCoord, kBlendWeight, kBlendIndex};
  const float corners[2][4][2] = {{{-20, -5}, {0, -5}, {0, 5}, {-20, 5}}, {{0, -5}, {20, -5}, {20, 5}, {0, 5}}};
  strip.indexLists.emplace_back();
  for (int square = 0; square < 2; ++square) {
    for (const auto& corner : corners[square]) {
      // Weights 1, 0, 0, 0 and first index equal to the square number, so each vertex follows
      // exactly one bone: 0 on the left, 1 on the right.
      strip.vertices.insert(strip.vertices.end(),
                            {corner[0], corner[1], 0, 0, 0, 1, 0, 0, 0, static_cast<float>(square), 0, 0, 0});
    }
    // Square 1 uses its own four vertices: indices 4, 5, 6, 4, 6, 7.
    for (int index : {0, 1, 2, 0, 2, 3}) strip.indexLists[0].push_back(static_cast<uint16_t>(square * 4 + index));
  }

  kite::NodeData root;
  root.id = "root";
  root.children.push_back(new kite::NodeData());
  root.children[0]->id = "tip";
  kite::Skeleton3D* skeleton = kite::Skeleton3D::create({&root});
  // Identity inverse bind poses leave vertices where they were written while the bones are at
  // rest.
  kite::MeshSkin* skin = kite::MeshSkin::create(skeleton, {"root", "tip"}, {kite::Mat4::IDENTITY, kite::Mat4::IDENTITY});
  ASSERT_NE(skin, nullptr);
  addMesh(strip, stateOf("Shader3DSkinPositionTexture"), Vec3(32, 32, 0), skin, skeleton);

  renderFrame();
  // Centred at 32, the left square spans x 12 to 32 and the right one 32 to 52, both y 27 to 37; y
  // = 44 is empty.
  expectColours({{"left square", 22, 32, Color4B(255, 255, 255, 255)},
                 {"right square at rest", 42, 32, Color4B(255, 255, 255, 255)},
                 {"above the right square", 42, 44, Color4B(0, 0, 0, 255)}},
                "MeshPictureTest-SkinAtRest", 0);

  const float up[3] = {0, 12, 0};
  // Moving the tip bone 12 up with weight 1 shifts only the right square, to y 39 to 49.
  skeleton->getBoneByName("tip")->setAnimationValue(up, nullptr, nullptr, this, 1.0f);
  renderFrame();
  expectColours({{"left square", 22, 32, Color4B(255, 255, 255, 255)},
                 {"where the right square was", 42, 32, Color4B(0, 0, 0, 255)},
                 {"right square moved up", 42, 44, Color4B(255, 255, 255, 255)}},
                "MeshPictureTest-SkinBent", 0);
}

TEST_F(MeshPictureTest, BatchedMeshesKeepTheirOwnBlend) {
  // Alpha 0.5 (premultiplied on loading): the blend function decides what lands.
  texturePath = writePng({255, 255, 255, 128}, 1, 1);
  kite::GLProgramState* shared = stateOf("Shader3DPositionTexture");
  // One part, one texture, one program state: one material id.
  kite::MeshVertexData* data = kite::MeshVertexData::create(quadRecord(8));
  vertexData.pushBack(data);
  kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(texturePath);
  for (float x : {20.0f, 44.0f}) {
    kite::Mesh* mesh = kite::Mesh::create("quad", data->getIndexData().at(0), nullptr);
    mesh->setTexture(texture);
    mesh->setGLProgramState(shared);
    MeshNode* node = MeshNode::create(mesh);
    node->setPosition3D(Vec3(x, 32, 0));
    scene->addChild(node);
    meshes.push_back(mesh);
  }
  // The assertion below expects the ids to stay equal after one mesh's blend changes.
  meshes[1]->setBlendFunc(kite::BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_EQ(meshes[0]->getMeshCommand().getMaterialID(), meshes[1]->getMeshCommand().getMaterialID());
  renderFrame();
  // Both quads still batch, so each must keep its own blend within the batch.
  EXPECT_FALSE(meshes[0]->getMeshCommand().isSkipBatching());
  // Source-alpha blending scales 128 by 0.502 to 64 over black; premultiplied blending adds 128 as
  // it is.
  expectColours({{"source alpha", 20, 32, Color4B(64, 64, 64, 255)}, {"premultiplied", 44, 32, Color4B(128, 128, 128, 255)}},
                "MeshPictureTest-BatchedBlend", 2);
}

// The unlit quad has a yellow tint and the white texture; the lit one has no texture. The light
// list holds two directional lights, an ambient light with flag 2, a disabled ambient light, an
// orange ambient light, a point light and a spot light. It checks which of them reach the shaders'
// uniforms.
TEST_F(MeshPictureTest, LightUniformsFollowTheSceneList) {
  texturePath = whitePng();
  kite::GLProgramState* unlitState = stateOf("Shader3DPositionTexture");
  kite::GLProgramState* litState = stateOf("Shader3DPositionNormal");
  MeshNode* unlit = addMesh(quadRecord(4), unlitState, Vec3(16, 32, 0));
  texturePath.clear();
  MeshNode* lit = addMesh(quadRecord(4), litState, Vec3(48, 32, 0));
  unlit->setColor(kite::Color3B(255, 255, 0));

  auto* masked = kite::AmbientLight::create(kite::Color3B(255, 255, 255));
  masked->setLightFlag(2);
  auto* disabled = kite::AmbientLight::create(kite::Color3B(255, 255, 255));
  disabled->setEnabled(false);
  auto* point = kite::PointLight::create(kite::Color3B(0, 0, 255), 4);
  point->setPosition3D(Vec3(1, 2, 3));
  point->setIntensity(0.5f);
  auto* spot = kite::SpotLight::create(kite::Color3B(255, 255, 255), 10, 0, kPi / 3);
  spot->setPosition3D(Vec3(4, 5, 6));
  for (kite::Light* light : std::vector<kite::Light*>{kite::DirectionLight::create(kite::Color3B(255, 0, 0)),
                                                      kite::DirectionLight::create(kite::Color3B(0, 255, 0)), masked,
                                                      disabled, kite::AmbientLight::create(kite::Color3B(255, 128, 0)),
                                                      point, spot}) {
    scene->addLight(light);
  }
  // With mask 1, the ambient light with flag 2 takes no part.
  unlit->lightMask = 1;
  lit->lightMask = 1;
  renderFrame();

  // Uses the program and applies the state's uniforms, so GL holds the values that are read back.
  // Rounding to three decimals makes 128/255 = 0.50196 compare equal to 0.502.
  const auto uniform = [](kite::GLProgramState* state, const char* name, int count) {
    kite::GLProgram* program = state->getGLProgram();
    program->use();
    state->applyUniforms();
    std::vector<float> values(static_cast<size_t>(count));
    kite::gl.GetUniformfv(program->getProgram(), program->getUniformLocation(name), values.data());
    for (float& v : values) v = std::round(v * 1000.0f) / 1000.0f;
    return values;
  };
  // Without normals only the ambient lights that take part tint the colour.
  EXPECT_EQ(uniform(unlitState, "u_color", 4), (std::vector<float>{1, 0.502f, 0, 1}));
  // One directional light fits the shader: the first in the list.
  EXPECT_EQ(uniform(litState, "u_DirLightSourceColor", 3), (std::vector<float>{1, 0, 0}));
  // An unrotated light points along -z.
  EXPECT_EQ(uniform(litState, "u_DirLightSourceDirection", 3), (std::vector<float>{0, 0, -1}));
  EXPECT_EQ(uniform(litState, "u_PointLightSourcePosition", 3), (std::vector<float>{1, 2, 3}));
  // Blue times intensity 0.5.
  EXPECT_EQ(uniform(litState, "u_PointLightSourceColor", 3), (std::vector<float>{0, 0, 0.5f}));
  // Range 4 gives 1/4; the spot light's range 10 gives 0.1 below.
  EXPECT_EQ(uniform(litState, "u_PointLightSourceRangeInverse", 1), (std::vector<float>{0.25f}));
  EXPECT_EQ(uniform(litState, "u_AmbientLightSourceColor", 3), (std::vector<float>{1, 0.502f, 0}));
  EXPECT_EQ(uniform(litState, "u_SpotLightSourcePosition", 3), (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(uniform(litState, "u_SpotLightSourceDirection", 3), (std::vector<float>{0, 0, -1}));
  // An inner angle of 0 has cosine 1, and an outer angle of π/3 has cosine 0.5.
  EXPECT_EQ(uniform(litState, "u_SpotLightSourceInnerAngleCos", 1), (std::vector<float>{1}));
  EXPECT_EQ(uniform(litState, "u_SpotLightSourceOuterAngleCos", 1), (std::vector<float>{0.5f}));
  EXPECT_EQ(uniform(litState, "u_SpotLightSourceRangeInverse", 1), (std::vector<float>{0.1f}));
}

}  // namespace mesh_picture_test
