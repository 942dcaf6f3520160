// Armatures loaded from export files with a generated sprite sheet, drawn on
// the offscreen context and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "2d/Layer.h"
#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "ArmatureNodeTestSupport.h"
#include "ArmatureWriter.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/Bone.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"

namespace armature_picture_test {

using editor::Armature;
using kite::Color4B;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

// Black is what the tests expect wherever no skin is drawn; the other three match the sheet's
// cells exactly, so a sampled pixel names the skin that covers it.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// Draws into a 64 x 64 scene; each test writes its sheet and exports into the temporary directory,
// and the paths in `exports` are withdrawn from the shared data manager on teardown.
class ArmaturePictureTest : public kite_test::ScenePictureTest {
 protected:
  ArmaturePictureTest() : ScenePictureTest(64, 64) {}

  // The director goes last: asking for its texture cache after would make
  // a new one.
  void TearDown() override {
    editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
    // The data manager outlives the test, so every export registered here is taken out again or
    // its armatures would still be found by the next test.
    for (const std::string& path : exports) manager->removeArmatureFileInfo(path);
    kite::SpriteFrameCache::destroyInstance();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
  }

  // "parts.png": 8 x 8 cells red, green, blue and white, listed in
  // "parts.plist" as "<colour>.png".
  void writeSheet() {
    const std::vector<std::pair<std::string, Color4B>> cells = {
        {"red", kRed}, {"green", kGreen}, {"blue", kBlue}, {"white", Color4B(255, 255, 255, 255)}};
    // Four 8 x 8 cells side by side in one row. Cell i starts at x = i * 8, so the blue cell's
    // pixel (3, 1) is byte (1 * 32 + 16 + 3) * 4 = 204.
    sheet_fixtures::Canvas canvas(32, 8);
    kite::ValueMap frames;
    for (size_t i = 0; i < cells.size(); ++i) {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          unsigned char* p = &canvas.pixels[static_cast<size_t>((y * 32 + static_cast<int>(i) * 8 + x) * 4)];
          p[0] = cells[i].second.r;
          p[1] = cells[i].second.g;
          p[2] = cells[i].second.b;
          // Alpha is set to 255 whatever the cell's colour says, so every cell is opaque and a
          // sampled pixel shows its colour unblended.
          p[3] = 255;
        }
      }
      const float x = static_cast<float>(i * 8);
      // The frame's rectangle is the same cell: green, for instance, takes x 8 to 16.
      frames[cells[i].first + ".png"] = sheet_fixtures::frameDict(0, {x, 0, 8, 8, false, 0, 0, 8, 8, {}});
    }
    dir.write("parts.png", canvas.png());
    sheet_fixtures::writePlist(dir, "parts.plist", sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0)));
  }

  // Writes the export as JSON beside the sheet and registers it.
  void addExport(aw::Export data, const std::string& name) {
    // Every export points at the one sheet written by writeSheet, replacing whatever sheets the
    // caller gave.
    data.spriteSheets = {"parts.png"};
    std::string json, error;
    ASSERT_TRUE(aw::ArmatureWriter::writeJson(data, &json, &error)) << error;
    const std::string path = dir.write(name + ".json", json);
    // The path is recorded before it is registered, so TearDown withdraws it along with the
    // others.
    exports.push_back(path);
    editor::ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
  }

  // Red at (16, 16); green 16 along it; blue 16 above that, its skin 4
  // further right; a bone without display.
  void addTrio() {
    writeSheet();
    aw::Skin shifted;
    shifted.x = 4;
    aw::Export data;
    // Bone positions add up along the parents: root (16, 16), mid (32, 16), tip (32, 32) and its
    // skin centred at (36, 32); bare sits at (24, 24) with nothing drawn.
    data.armatures = {support::armature(
        "Trio", {support::bone("root", "", 16, 16, {aw::Display::sprite("red.png")}),
                 support::bone("mid", "root", 16, 0, {aw::Display::sprite("green.png")}),
                 support::bone("tip", "mid", 0, 16, {aw::Display::sprite("blue.png", shifted)}),
                 support::bone("bare", "root", 8, 8)})};
    data.animations = {support::showing("Trio", {"root", "mid", "tip", "bare"})};
    addExport(data, "trio");
  }

  kite::testing_support::TempDir dir;
  std::vector<std::string> exports;
};

TEST_F(ArmaturePictureTest, SkinsLandWhereTheirBoneAndSkinTransformsPutThemAndFollowTheNode) {
  addTrio();
  Armature* armature = Armature::create("Trio");
  ASSERT_NE(armature, nullptr);
  scene->addChild(armature);
  renderFrame();
  // The 8-wide blue skin centred at 36 covers x 32 to 40, so x 29 is black only if the skin's
  // shift of 4 was applied; without it the skin would span 28 to 36.
  expectColours({{"root", 16, 16, kRed},
                 {"mid", 32, 16, kGreen},
                 {"tip", 36, 32, kBlue},
                 {"tip's bone without the skin's shift", 29, 32, kBlack},
                 {"bare bone", 24, 24, kBlack}},
                "ArmaturePictureTest-trio");

  // A quarter turn clockwise about the skeleton's origin, then moved.
  armature->setPosition(24, 48);
  // A clockwise quarter turn takes (x, y) to (y, -x) before the move: root (16, 16) goes to (16,
  // -16) + (24, 48) = (40, 32), and tip (36, 32) to (32, -36) + (24, 48) = (56, 12).
  armature->setRotation(90);
  renderFrame();
  expectColours({{"root", 40, 32, kRed},
                 {"mid", 40, 16, kGreen},
                 {"tip", 56, 12, kBlue},
                 {"where root was", 16, 16, kBlack}},
                "ArmaturePictureTest-trio-moved");
}

TEST_F(ArmaturePictureTest, ANestedArmatureDrawsUnderTheOuterOne) {
  addTrio();
  aw::Export outer;
  outer.armatures = {support::armature("Holder", {support::bone("holder", "", 8, 8, {aw::Display::armature("Trio")})})};
  outer.animations = {support::showing("Holder", {"holder"})};
  addExport(outer, "holder");
  Armature* armature = Armature::create("Holder");
  ASSERT_NE(armature, nullptr);
  // The holder bone at (8, 8) plus this position shifts the nested Trio by (12, 8): its root (16,
  // 16) lands at (28, 24).
  armature->setPosition(4, 0);
  scene->addChild(armature);
  renderFrame();
  expectColours({{"root", 28, 24, kRed},
                 {"mid", 44, 24, kGreen},
                 {"tip", 48, 40, kBlue},
                 {"the nested armature's own origin", 16, 16, kBlack}},
                "ArmaturePictureTest-nested");
}

TEST_F(ArmaturePictureTest, PlainAndPremultipliedSkinsBlendAlike) {
  // Half-transparent red, once as it is and once premultiplied.
  support::addWholeFrames(support::solidTexture(8, 8, Color4B(255, 0, 0, 128), false), {"plain.png"});
  // Both skins mean red at alpha 128: the plain one keeps red at 255, the premultiplied one
  // already holds 255 * 128 / 255, about 128.
  support::addWholeFrames(support::solidTexture(8, 8, Color4B(128, 0, 0, 128), true), {"pre.png"});
  aw::Export data;
  data.armatures = {support::armature("Blend", {support::bone("plain", "", 16, 32, {aw::Display::sprite("plain.png")}),
                                                support::bone("pre", "", 48, 32, {aw::Display::sprite("pre.png")})})};
  data.animations = {support::showing("Blend", {"plain", "pre"})};
  addExport(data, "blend");
  Armature* armature = Armature::create("Blend");
  ASSERT_NE(armature, nullptr);
  scene->addChild(kite::LayerColor::create(kBlue));
  scene->addChild(armature);
  renderFrame();
  // Over the blue layer at alpha 128, red gives 255 * 128 / 255 = 128 and blue keeps 255 * 127 /
  // 255 = 127; the tolerance of 2 absorbs rounding between the two forms.
  const Color4B half(128, 0, 127, 255);
  expectColours({{"plain alpha", 16, 32, half}, {"premultiplied", 48, 32, half}}, "ArmaturePictureTest-blend", 2);

  // A bone's own function wins; then an armature's that is not the default.
  struct Case {
    kite::BlendFunc bone, armature, plainSkin, premultipliedSkin;
  };
  const kite::BlendFunc standard = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  const kite::BlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
  const kite::BlendFunc copy = {GL_ONE, GL_ZERO};
  // With only the standard function set, the plain skin gets source-alpha blending because its
  // texture is not premultiplied; an additive armature function reaches both skins; a bone's copy
  // function overrides the armature's.
  const Case cases[] = {
      {standard, standard, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, standard},
      {standard, additive, additive, additive},
      {copy, additive, copy, copy},
  };
  for (const Case& c : cases) {
    armature->getBone("plain")->setBlendFunc(c.bone);
    armature->getBone("pre")->setBlendFunc(c.bone);
    armature->setBlendFunc(c.armature);
    renderFrame();
    auto skinBlend = [armature](const char* bone) {
      // The cast holds because every display of this armature is a sprite frame.
      return static_cast<kite::Sprite*>(armature->getBone(bone)->getDisplayRenderNode())->getBlendFunc();
    };
    EXPECT_EQ(skinBlend("plain"), c.plainSkin);
    EXPECT_EQ(skinBlend("pre"), c.premultipliedSkin);
  }
}

TEST_F(ArmaturePictureTest, TheArmatureStepsItselfOnlyWhileInTheScene) {
  addTrio();
  Armature* armature = Armature::create("Trio");
  ASSERT_NE(armature, nullptr);
  editor::Bone* root = armature->getBone("root");
  scene->addChild(armature);
  renderFrame();  // the scene is entered during its first frame, after the step
  root->setPosition(4, 0);
  // The new position only reaches the world transform once it is marked dirty; the armature's step
  // then moves root from 16 to 20.
  root->setTransformDirty(true);
  renderFrame();
  EXPECT_FLOAT_EQ(root->getWorldInfo()->x, 20);
  expectColours({{"root moved by its own step", 20, 16, kRed}}, "ArmaturePictureTest-stepped");

  // Taking it out of the scene drops the scene's reference, so this one keeps the armature alive
  // until the checks are done.
  armature->retain();
  armature->removeFromParent();
  root->setPosition(8, 0);
  root->setTransformDirty(true);
  renderFrame();
  // Out of the scene the armature takes no step, so the new position of 8 never reaches the world
  // transform and it stays at 20.
  EXPECT_FLOAT_EQ(root->getWorldInfo()->x, 20);
  armature->release();
}

TEST_F(ArmaturePictureTest, TheAnimatedColourTintsAndFadesTheSkin) {
  writeSheet();
  aw::Export data;
  data.armatures = {support::armature("Tint", {support::bone("b", "", 32, 32, {aw::Display::sprite("white.png")})})};
  data.animations = {support::showing("Tint", {"b"})};
  aw::Frame& frame = data.animations[0].movements[0].bones[0].frames[0];
  frame.hasColor = true;
  // Channels are alpha, red, green, blue, as the skin's colour (255, 0, 255) and opacity 128 below
  // bear out.
  frame.color = aw::Color{128, 255, 0, 255};
  addExport(data, "tint");
  Armature* armature = Armature::create("Tint");
  ASSERT_NE(armature, nullptr);
  armature->setColor(kite::Color3B::WHITE);  // passes the displayed colour down
  kite::Node* skin = armature->getBone("b")->getDisplayRenderNode();
  EXPECT_EQ(skin->getColor(), kite::Color3B(255, 0, 255));
  EXPECT_EQ(skin->getOpacity(), 128);
  scene->addChild(armature);
  renderFrame();
  // A white skin tinted (255, 0, 255) at alpha 128 over black gives about (128, 0, 128).
  expectColours({{"tinted", 32, 32, Color4B(128, 0, 128, 255)}}, "ArmaturePictureTest-tint", 2);
}

TEST_F(ArmaturePictureTest, SkinsOfOneTextureShareADrawCallAndAnInvisibleArmatureDrawsNothing) {
  addTrio();
  Armature* armature = Armature::create("Trio");
  ASSERT_NE(armature, nullptr);
  scene->addChild(armature);
  // The index counts of a frame's element draws, the scene's own included.
  auto frameDraws = [this]() {
    kite_test::GLCallRecorder recorder;
    renderFrame();
    std::vector<int64_t> indexCounts;
    for (const kite_test::RecordedGLCall& call : recorder.calls())
      if (call.call == kite_test::GLCall::DrawElements) indexCounts.push_back(call.args[1]);
    return indexCounts;
  };

  // Hidden first, so this frame's draws are the scene's own and serve as the baseline.
  armature->setVisible(false);
  const std::vector<int64_t> withoutArmature = frameDraws();
  expectColours({{"root", 16, 16, kBlack}}, "ArmaturePictureTest-invisible");

  armature->setVisible(true);
  std::vector<int64_t> withArmature = frameDraws();
  // Three quads in one call; the bare bone adds none.
  const auto skins = std::find(withArmature.begin(), withArmature.end(), 18);
  ASSERT_NE(skins, withArmature.end());
  // Three quads of six indices each give the 18; with that one draw removed, what is left must be
  // exactly the baseline's draws.
  withArmature.erase(skins);
  EXPECT_EQ(withArmature, withoutArmature);
}

TEST_F(ArmaturePictureTest, TheContourOutlineIsOneClosedLinePerCollisionBody) {
  writeSheet();
  aw::Texture red;
  red.name = "red";
  // Two contours of three and four vertices; the bare bone has no display and so no collision
  // body.
  red.contours = {aw::Contour{{{0, 0}, {4, 0}, {4, 4}}}, aw::Contour{{{0, 0}, {1, 1}, {2, 0}, {1, -1}}}};
  aw::Export data;
  data.textures = {red};
  data.armatures = {support::armature(
      "Outline", {support::bone("b", "", 16, 16, {aw::Display::sprite("red.png")}), support::bone("bare", "", 0, 0)})};
  data.animations = {support::showing("Outline", {"b"})};
  addExport(data, "outline");
  Armature* armature = Armature::create("Outline");
  ASSERT_NE(armature, nullptr);

  kite_test::GLCallRecorder recorder;
  armature->drawContour();
  std::vector<std::pair<int64_t, int64_t>> lines;  // mode, vertex count
  for (const kite_test::RecordedGLCall& call : recorder.calls())
    if (call.call == kite_test::GLCall::DrawArrays) lines.emplace_back(call.args[0], call.args[2]);
  // One closed loop per contour, each with its own vertex count and in the contours' order.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{GL_LINE_LOOP, 3}, {GL_LINE_LOOP, 4}};
  EXPECT_EQ(lines, expected);
}

}  // namespace armature_picture_test
