// A skinned 3D sprite played by an animation action, drawn by the director
// through the perspective camera into a 64 × 64 frame; the plane z = 0 is
// one point per pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Bone3D.h"
#include "3d/K3bWriter.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "platform/TempDir.h"
#include "renderer/Image.h"
#include "renderer/PictureTestSupport.h"

namespace sprite3d_picture_test {

using namespace k3b_fixture;
using kite::Color4B;

// An 8 × 8 square from (0, y) on the plane z = 0, texture coordinates and,
// when skinned, fully bound to bone 0.
Mesh squareMesh(const std::string& partId, float y, bool skinned) {
  Mesh mesh;
  mesh.attributes = {{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION"}, {2, "GL_FLOAT", "VERTEX_ATTRIB_TEX_COORD"}};
  if (skinned) {
    mesh.attributes.push_back({4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_WEIGHT"});
    mesh.attributes.push_back({4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_INDEX"});
  }
  const float corners[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  for (const auto& corner : corners) {
    mesh.vertices.insert(mesh.vertices.end(), {corner[0], y + corner[1], 0, corner[0] / 8, corner[1] / 8});
    if (skinned) mesh.vertices.insert(mesh.vertices.end(), {1, 0, 0, 0, 0, 0, 0, 0});
  }
  mesh.parts = {{partId, {0, 1, 2, 0, 2, 3}, {0, y, 0, 8, y + 8, 0}}};
  return mesh;
}

// A body skinned to "hip", a hat carried by "hip", and an animation that
// slides the hip from x = 4 to x = 40.
Model slidingModel() {
  Model model;
  model.meshes = {squareMesh("body", 0, true), squareMesh("hat", 12, false)};
  model.materials = {{"white", {{"t", "white.png", "DIFFUSE", "CLAMP", "CLAMP"}}}};
  Node hip{"hip", true, translationMatrix(4, 0, 0), {{"hat", "white", {}}}, {}};
  Node body{"body", false, identityMatrix(), {{"body", "white", {{"hip", identityMatrix()}}}}, {}};
  model.nodes = {hip, body};
  const Key start{0.0f, 4, {0, 0, 0, 1}, {1, 1, 1}, {4, 0, 0}};
  const Key end{1.0f, 4, {0, 0, 0, 1}, {1, 1, 1}, {40, 0, 0}};
  model.animations = {{"slide", 1.0f, {{"hip", {start, end}}}}};
  return model;
}

class Sprite3DPictureTest : public kite_test::ScenePictureTest {
 protected:
  Sprite3DPictureTest() : ScenePictureTest(64, 64) {}

  void SetUp() override {
    ScenePictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setProjection(kite::Director::Projection::_3D);
    auto* image = new kite::Image();
    const std::vector<unsigned char> white(4, 255);
    ASSERT_TRUE(image->initWithRawData(white.data(), 4, 1, 1, 8, false));
    ASSERT_TRUE(image->saveToFile(files / "white.png", false));
    image->release();
    modelPath = files.write("slider.k3b", K3bWriter::write(slidingModel()));
    sprite = kite::Sprite3D::create(modelPath);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition3D(kite::Vec3(0, 24, 0));
    scene->addChild(sprite);
  }

  void TearDown() override {
    if (action != nullptr) action->stop();
    ScenePictureTest::TearDown();
  }

  kite::testing_support::TempDir files;
  std::string modelPath;
  kite::Sprite3D* sprite = nullptr;
  kite::Animate3D* action = nullptr;
};

TEST_F(Sprite3DPictureTest, SkinAndAttachedModelFollowTheAnimatedBone) {
  kite::Animation3D* animation = kite::Animation3D::create(modelPath, "slide");
  ASSERT_NE(animation, nullptr);
  action = kite::Animate3D::create(animation);
  action->retain();
  action->startWithTarget(sprite);

  const Color4B white(255, 255, 255, 255);
  const Color4B black(0, 0, 0, 255);
  action->step(0.0f);  // the first key: hip at x = 4
  renderFrame();
  expectColours({{"body at the start", 8, 28, white}, {"hat at the start", 8, 40, white},
                 {"body's end place", 44, 28, black}, {"hat's end place", 44, 40, black}},
                "start");

  action->step(1.0f);  // the last key: hip at x = 40, in the same frame for the hat
  renderFrame();
  expectColours({{"body's start place", 8, 28, black}, {"hat's start place", 8, 40, black},
                 {"body at the end", 44, 28, white}, {"hat at the end", 44, 40, white}},
                "end");
  action->stop();
  action->release();
  action = nullptr;
}

TEST_F(Sprite3DPictureTest, SpriteBehindTheCameraLeavesItsBonesAlone) {
  kite::Bone3D* hip = sprite->getSkeleton()->getBoneByName("hip");
  ASSERT_NE(hip, nullptr);
  const float moved[3] = {20, 0, 0};
  sprite->setPositionZ(5000.0f);  // far behind the camera
  hip->setAnimationValue(moved, nullptr, nullptr, this, 1.0f);
  renderFrame();
  EXPECT_EQ(hip->getBlendStates().size(), 1u);  // never blended: no bone update
  expectColours({{"nothing drawn", 8, 28, Color4B(0, 0, 0, 255)}}, "culled");

  sprite->setPositionZ(0.0f);
  renderFrame();
  EXPECT_TRUE(hip->getBlendStates().empty());
  expectColours({{"drawn where the bone was moved", 24, 28, Color4B(255, 255, 255, 255)}}, "visible");
}

}  // namespace sprite3d_picture_test
