// Skyboxes and cube textures on the offscreen context: which face a camera
// sees, tinting, the state left behind, and faces that cannot be used.
#include "3d/Skybox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3d/TextureCube.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/Camera.h"
#include "renderer/CustomCommand.h"
#include "renderer/ImageFixtures.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"

namespace skybox_test {

using image_fixtures::Bytes;
using kite::Color4B;
using kite::Vec3;

// One colour per face, in face order +X, -X, +Y, -Y, +Z, -Z.
const Color4B kFaceColours[6] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {200, 100, 50, 255}, {0, 255, 255, 255},
};
// Indexes kFaceColours and the six path lists in the same face order.
enum Face { PX, NX, PY, NY, PZ, NZ };

// A size × size PNG of one colour: RGBA (alpha 255) or RGB without alpha.
std::string facePng(const Color4B& colour, bool withAlpha, int width, int height) {
  // Packs 3 bytes per pixel, or 4 when alpha is wanted, with 8 bits per channel.
  Bytes rows;
  for (int i = 0; i < width * height; ++i) {
    rows.insert(rows.end(), {colour.r, colour.g, colour.b});
    if (withAlpha) rows.push_back(colour.a);
  }
  const Bytes png = image_fixtures::encodePng(width, height, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                                              8, rows);
  return std::string(png.begin(), png.end());
}

class SkyboxTest : public kite_test::ScenePictureTest {
 protected:
  SkyboxTest() : ScenePictureTest(32, 32) {}

  // Returns early if the base setup failed fatally, so no camera is added to a broken scene.
  void SetUp() override {
    ScenePictureTest::SetUp();
    if (HasFatalFailure()) return;
    // Skyboxes and probes get the USER1 mask, so only this camera draws them.
    camera = kite::Camera::createPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
    camera->setCameraFlag(kite::CameraFlag::USER1);
    scene->addChild(camera);
  }

  // Six faces of kFaceColours written as files; with alpha or without.
  std::vector<std::string> writeFaces(bool withAlpha, int size = 4) {
    // The "a" suffix keeps the alpha and non-alpha sets apart in the same directory.
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
      paths.push_back(dir.write("face" + std::to_string(i) + (withAlpha ? "a" : "") + ".png",
                                facePng(kFaceColours[i], withAlpha, size, size)));
    }
    return paths;
  }

  kite::Skybox* addSkybox(const std::vector<std::string>& p) {
    kite::Skybox* skybox = kite::Skybox::create(p[0], p[1], p[2], p[3], p[4], p[5]);
    EXPECT_NE(skybox, nullptr);
    skybox->setCameraMask(static_cast<unsigned short>(kite::CameraFlag::USER1));
    scene->addChild(skybox);
    return skybox;
  }

  Color4B centre() const { return pixel(frameWidth / 2, frameHeight / 2); }

  kite::testing_support::TempDir dir;
  kite::Camera* camera = nullptr;
};

// Only rotation picks the face: moving the camera to (300, -40, 500) still shows +Z. Turning 90
// degrees about x looks at −Y, and turning −90 degrees about x looks at +Y.
TEST_F(SkyboxTest, CameraRotationAloneChoosesTheFace) {
  struct Case {
    const char* what;
    Vec3 rotation;
    Vec3 position;
    Face face;
  };
  const Case cases[] = {
      {"unrotated", Vec3(0, 0, 0), Vec3(0, 0, 0), PZ},
      {"moved, not turned", Vec3(0, 0, 0), Vec3(300, -40, 500), PZ},
      {"turned 90 about y", Vec3(0, 90, 0), Vec3(0, 0, 0), PX},
      {"turned -90 about y", Vec3(0, -90, 0), Vec3(0, 0, 0), NX},
      {"turned 180 about y", Vec3(0, 180, 0), Vec3(0, 0, 0), NZ},
      {"turned 90 about x", Vec3(90, 0, 0), Vec3(0, 0, 0), NY},
      {"turned -90 about x", Vec3(-90, 0, 0), Vec3(0, 0, 0), PY},
  };
  // Each skybox is removed at the end of its pass, so the next format is drawn alone.
  for (bool withAlpha : {false, true}) {
    kite::Skybox* skybox = addSkybox(writeFaces(withAlpha));
    for (const Case& c : cases) {
      camera->setRotation3D(c.rotation);
      camera->setPosition3D(c.position);
      renderFrame();
      const Color4B want = kFaceColours[c.face];
      // The face fills the middle of the view, not only its centre.
      expectProbes({{c.what, 16, 16, want}, {c.what, 16, 22, want}, {c.what, 22, 16, want}},
                   std::string("SkyboxTest-") + c.what);
    }
    skybox->removeFromParent();
  }
}

// The red node colour multiplies the +Z face (200, 100, 50) down to (200, 0, 0). Opacity 10 leaves
// alpha at 255.
TEST_F(SkyboxTest, NodeColourTintsAndOpacityIsIgnored) {
  kite::Skybox* skybox = addSkybox(writeFaces(false));
  skybox->setColor(kite::Color3B(255, 0, 0));
  skybox->setOpacity(10);
  renderFrame();
  expectProbes({{"red node", 16, 16, Color4B(200, 0, 0, 255)}}, "SkyboxTest-tint");
}

// Reads the default state block when its command runs, right after the
// skybox's (the renderer restores its queue's state only at the end).
class StateProbe : public kite::Node {
 public:
  void draw(kite::Renderer* renderer, const kite::Mat4&, uint32_t) override {
    _command.init(_globalZOrder);
    // The lambda captures this and writes the public fields, which the test reads after
    // renderFrame.
    _command.func = [this] {
      kite::RenderState::StateBlock* defaults = kite::RenderState::StateBlock::getDefaultState();
      depthTest = defaults->isDepthTest();
      depthFunction = defaults->getDepthFunction();
      cullFace = defaults->isCullFace();
      cullFaceSide = defaults->getCullFaceSide();
    };
    renderer->addCommand(&_command);
  }
  // If the command never runs, these initial values fail the test's checks for true and for
  // GL_LEQUAL and GL_FRONT.
  bool depthTest = false;
  GLenum depthFunction = 0;
  bool cullFace = false;
  GLenum cullFaceSide = 0;

 private:
  kite::CustomCommand _command;
};

TEST_F(SkyboxTest, DrawRecordsItsStateInTheDefaultBlockAndCountsOneBatch) {
  addSkybox(writeFaces(true));
  auto* probe = new StateProbe();
  probe->setCameraMask(static_cast<unsigned short>(kite::CameraFlag::USER1));
  scene->addChild(probe);
  probe->release();
  kite::RenderState::StateBlock* defaults = kite::RenderState::StateBlock::getDefaultState();
  ASSERT_NE(defaults, nullptr);
  // Setting GL_BACK and GL_LESS first means that GL_FRONT and GL_LEQUAL in the probe can only have
  // come from the skybox's draw.
  defaults->setCullFaceSide(GL_BACK);
  defaults->setDepthFunction(GL_LESS);

  renderFrame();
  EXPECT_TRUE(probe->depthTest);
  EXPECT_EQ(probe->depthFunction, static_cast<GLenum>(GL_LEQUAL));
  EXPECT_TRUE(probe->cullFace);
  EXPECT_EQ(probe->cullFaceSide, static_cast<GLenum>(GL_FRONT));
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
  EXPECT_EQ(renderer->getDrawnVertices(), 8u);
}

// The recorder collects GL calls made while it exists, so each pass sees only that cube's uploads.
TEST_F(SkyboxTest, FacesUploadInFaceOrderAsRgbaWithAlphaAndRgbWithout) {
  for (bool withAlpha : {true, false}) {
    const std::vector<std::string> p = writeFaces(withAlpha);
    kite_test::GLCallRecorder recorder;
    kite::TextureCube* cube = kite::TextureCube::create(p[0], p[1], p[2], p[3], p[4], p[5]);
    ASSERT_NE(cube, nullptr);
    const GLenum format = withAlpha ? GL_RGBA : GL_RGB;
    std::vector<std::vector<int64_t>> uploads;
    for (const kite_test::RecordedGLCall& call : recorder.calls()) {
      if (call.call != kite_test::GLCall::TexImage2D) continue;
      // Target, internal format, format and type.
      uploads.push_back({call.args[0], call.args[2], call.args[6], call.args[7]});
    }
    ASSERT_EQ(uploads.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      // The cube-map face targets are consecutive in GL, from +X through −Z, so +X plus i names
      // face i.
      EXPECT_EQ(uploads[i], (std::vector<int64_t>{GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, format, format, GL_UNSIGNED_BYTE}))
          << "face " << i << (withAlpha ? " with alpha" : " without");
    }
  }
}

TEST_F(SkyboxTest, GreyFacesAreWidenedToRgb) {
  std::vector<std::string> paths = writeFaces(false);
  // Sixteen one-byte grey pixels of value 90 form a 4 × 4 image, which replaces +Z and is expected
  // to draw as (90, 90, 90).
  const Bytes grey = image_fixtures::encodePng(4, 4, PNG_COLOR_TYPE_GRAY, 8, Bytes(16, 90));
  paths[PZ] = dir.write("grey.png", std::string(grey.begin(), grey.end()));
  addSkybox(paths);
  renderFrame();
  expectProbes({{"grey +Z", 16, 16, Color4B(90, 90, 90, 255)}}, "SkyboxTest-grey");
}

TEST_F(SkyboxTest, UnusableFacesGiveNoTextureAndASkyboxThatDrawsNothing) {
  const std::vector<std::string> good = writeFaces(false);
  const std::string oblong = dir.write("oblong.png", facePng(kFaceColours[PZ], false, 4, 2));
  const std::string larger = dir.write("larger.png", facePng(kFaceColours[PZ], false, 8, 8));
  const std::string broken = dir.write("broken.png", "not an image");
  struct Case {
    const char* what;
    Face face;
    std::string path;
  };
  const Case cases[] = {
      {"missing", NY, dir / "missing.png"}, {"not square", PZ, oblong}, {"another size", NZ, larger},
      {"undecodable", PX, broken},          {"empty path", PY, ""},
  };
  for (const Case& c : cases) {
    // Each case starts from the good set, so exactly one face is unusable.
    std::vector<std::string> p = good;
    p[c.face] = c.path;
    // The faces that fail are: a file that does not exist, a 4 × 2 image, an 8 × 8 image among 4 ×
    // 4 ones, bytes that are not an image, and an empty path.
    EXPECT_EQ(kite::TextureCube::create(p[0], p[1], p[2], p[3], p[4], p[5]), nullptr) << c.what;

    kite::Skybox* skybox = addSkybox(p);
    EXPECT_EQ(skybox->getTexture(), nullptr) << c.what;
    EXPECT_EQ(skybox->getGLProgramState(), nullptr) << c.what;
    renderFrame();
    // A skybox without a texture or program state draws no batch, leaving the centre black.
    EXPECT_EQ(kite::Director::getInstance()->getRenderer()->getDrawnBatches(), 0u) << c.what;
    expectProbes({{c.what, 16, 16, Color4B(0, 0, 0, 255)}}, std::string("SkyboxTest-") + c.what);
    skybox->removeFromParent();
  }

  kite::TextureCube* cube = kite::TextureCube::create(good[0], good[1], good[2], good[3], good[4], good[5]);
  ASSERT_NE(cube, nullptr);
  // After all the failures, the good set still makes a cube with a nonzero GL texture name that
  // keeps its paths in face order.
  EXPECT_NE(cube->getName(), 0u);
  EXPECT_EQ(cube->getImagePaths(), good);
}

// A cube made on its own is one load: its six faces add up against one
// pixel budget. Five faces' worth refuses it with one line naming its
// first face; six faces' worth makes it.
TEST_F(SkyboxTest, ACubeMadeOnItsOwnDrawsAllItsFacesFromOneLoad) {
  const std::vector<std::string> p = writeFaces(false);
  constexpr uint64_t kFacePixels = 4 * 4;
  for (const uint64_t faces : {uint64_t{5}, uint64_t{6}}) {
    // With 5 faces the budget is 80 pixels. The sixth face, −Z, would bring the load to 96, so the
    // log names −Z. With 6 faces the budget is exactly 96.
    kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind::PIXELS, faces * kFacePixels);
    // Stdout is captured so that the single refusal line can be compared whole, and so that no
    // output at all can be checked when the cube is made.
    testing::internal::CaptureStdout();
    kite::TextureCube* cube = kite::TextureCube::create(p[0], p[1], p[2], p[3], p[4], p[5]);
    const std::string log = testing::internal::GetCapturedStdout();
    if (faces == 6) {
      EXPECT_NE(cube, nullptr) << log;
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(cube, nullptr);
      EXPECT_EQ(log, "LoadAllowance: " + p[PX] + " refused: " + p[NZ] + " passes the load's budget of " +
                         std::to_string(faces * kFacePixels) + " texture pixels\n");
    }
  }
  // Restores the limits, so the pixel budget does not carry over into later tests.
  kite::LoadAllowance::resetLimits();
}

}  // namespace skybox_test
