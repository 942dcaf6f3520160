// The user camera reader: flag, clip planes and faces from the editor's
// XML, and the perspective camera with its sky box from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "3d/Skybox.h"
#include "KsbTestSupport.h"
#include "TextReaderTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "platform/GLViewTestSupport.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/UserCameraReader.h"
#include "renderer/Camera.h"

namespace user_camera_reader_test {

using widget_reader_test::ConvertedXml;

class UserCameraReaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  kite::Camera* load(const ksbwriter::UserCameraTable& table) {
    ksbwriter::TreeNode node = ksb_test::node("UserCamera", "eye");
    node.classTable = ksbwriter::userCameraTable(table);
    return dynamic_cast<kite::Camera*>(ksb_test::load(ksb_test::document(node)));
  }

  // A root holding `content` and then `cameras` cameras, written as a .ksb.
  std::string writeLayout(const ksbwriter::TreeNode& content, int cameras) {
    ksbwriter::TreeNode root = ksb_test::node("Node", "root");
    root.children.push_back(content);
    for (int i = 0; i < cameras; ++i) {
      ksbwriter::TreeNode camera = ksb_test::node("UserCamera", "eye");
      camera.classTable = ksbwriter::userCameraTable(ksbwriter::UserCameraTable{});
      root.children.push_back(camera);
    }
    const std::vector<uint8_t> bytes = ksbwriter::write(ksb_test::document(root));
    return dir.write("cameras.ksb", std::string(bytes.begin(), bytes.end()));
  }
};

// Puts the load limits back when it goes.
struct DefaultLimitsAfter {
  ~DefaultLimitsAfter() { kite::LoadAllowance::resetLimits(); }
};

// The flag comes from CameraFlagData when the element has it, whatever the attribute order: USER1
// alone would give 2, yet both orders give 6. Without it the mode name maps DEFAULT to 1 and USER1
// to USER4 to 2, 4, 8 and 16. The name match is case-sensitive, so "user1" gives 0.
TEST_F(UserCameraReaderTest, CameraFlagFromModeNameOrNumber) {
  const struct {
    const char* attributes;
    int flag;
  } cases[] = {
      {"CameraFlagData=\"6\" UserCameraFlagMode=\"USER1\"", 6},
      {"UserCameraFlagMode=\"USER1\" CameraFlagData=\"6\"", 6},
      {"UserCameraFlagMode=\"DEFAULT\"", 1},
      {"UserCameraFlagMode=\"USER1\"", 2},
      {"UserCameraFlagMode=\"USER2\"", 4},
      {"UserCameraFlagMode=\"USER3\"", 8},
      {"UserCameraFlagMode=\"USER4\"", 16},
      {"UserCameraFlagMode=\"user1\"", 0},
  };
  for (const auto& c : cases) {
    // Each case's attributes are wrapped in a self-closing element named N before conversion.
    const ConvertedXml converted("UserCameraReader", std::string("<N ") + c.attributes + "/>");
    EXPECT_EQ(converted.as<flatbuffers::UserCameraOptions>()->cameraFlag(), c.flag) << c.attributes;
  }
}

// With no ClipPlane element the planes are 1 and 1000, and the fov defaults to 60. A ClipPlane
// element that lacks X or Y gives 0 for that plane: X is near, Y is far. SkyBoxEnabled turns on
// for "True" but stays off for lowercase "true".
TEST_F(UserCameraReaderTest, ClipPlaneFovAndSkyBoxSwitchFromXml) {
  const struct {
    const char* xml;
    float nearClip, farClip, fov;
    bool skyBox;
  } cases[] = {
      {"<N/>", 1, 1000, 60, false},
      {"<N Fov=\"45\" SkyBoxEnabled=\"True\"><ClipPlane X=\"0.5\"/></N>", 0.5f, 0, 45, true},
      {"<N SkyBoxEnabled=\"true\"><ClipPlane/></N>", 0, 0, 60, false},
      {"<N><ClipPlane Y=\"500\" X=\"2\"/></N>", 2, 500, 60, false},
  };
  for (const auto& c : cases) {
    const ConvertedXml converted("UserCameraReader", c.xml);
    const auto* options = converted.as<flatbuffers::UserCameraOptions>();
    EXPECT_EQ(options->nearClip(), c.nearClip) << c.xml;
    EXPECT_EQ(options->farClip(), c.farClip) << c.xml;
    EXPECT_EQ(options->fov(), c.fov) << c.xml;
    EXPECT_EQ(options->skyBoxEnabled(), c.skyBox) << c.xml;
    // The 3D node part is written for every element, even an empty one.
    EXPECT_NE(options->node3DInfo(), nullptr) << c.xml;
  }
}

// A face's Type of MarkedSubImage gives resource type 1. An absent face, right here, reads as an
// empty path. Only a face that names a Plist adds that sheet to the converted sheets.
TEST_F(UserCameraReaderTest, FacesKeepTheirOrderAndFramesAddTheirSheet) {
  const ConvertedXml converted(
      "UserCameraReader",
      "<N><BackImage Type=\"Normal\" Path=\"b.png\"/><LeftImage Type=\"MarkedSubImage\" Path=\"l.png\" "
      "Plist=\"faces.plist\"/><UpImage Path=\"u.png\"/></N>");
  const auto* options = converted.as<flatbuffers::UserCameraOptions>();
  EXPECT_EQ(editor::ksb::str(options->leftFileData()->path()), "l.png");
  EXPECT_EQ(options->leftFileData()->resourceType(), 1);
  EXPECT_EQ(editor::ksb::str(options->upFileData()->path()), "u.png");
  EXPECT_EQ(editor::ksb::str(options->backFileData()->path()), "b.png");
  EXPECT_EQ(editor::ksb::str(options->rightFileData()->path()), "");
  EXPECT_EQ(converted.sheets, std::vector<std::string>{"faces.plist"});
}

// The reader takes the aspect ratio from the window: a 200 × 100 design size gives 2. The view is
// set before the load and cleared right after, so no later test sees it.
TEST_F(UserCameraReaderTest, PerspectiveFromTheTableAndTheWindow) {
  ksbwriter::UserCameraTable table;
  table.fov = 50;
  table.nearClip = 2;
  table.farClip = 300;
  table.cameraFlag = 0x10004;  // only 16 bits are a camera flag
  kite::Director* director = kite::Director::getInstance();
  auto* view = new glview_test_support::HeadlessView();
  view->setFrameSize(200, 100);
  view->setDesignResolutionSize(200, 100, kite::ResolutionPolicy::EXACT_FIT);
  director->setOpenGLView(view);
  view->release();
  kite::Camera* camera = load(table);
  director->setOpenGLView(nullptr);
  ASSERT_NE(camera, nullptr);
  // 200 / 100 is exactly 2, so exact float equality holds.
  EXPECT_EQ(camera->getAspectRatio(), 2.0f);
  EXPECT_EQ(camera->getFOV(), 50);
  EXPECT_EQ(camera->getNearPlane(), 2);
  EXPECT_EQ(camera->getFarPlane(), 300);
  // 0x10004 keeps its low 16 bits, 0x0004, which is USER2.
  EXPECT_EQ(camera->getCameraFlag(), kite::CameraFlag::USER2);
  // A default table leaves the sky box off, so the camera has no child under the sky box name.
  EXPECT_EQ(camera->getChildByName(editor::UserCameraReader::kSkyBoxName), nullptr);
}

// The sky box needs both the switch and all six faces. The first load has the faces but not the
// switch, and the last has the switch but lacks one face.
TEST_F(UserCameraReaderTest, SkyBoxOnlyWhenEnabledWithAllSixFaces) {
  ksbwriter::UserCameraTable table;
  table.cameraFlag = 4;
  // Every face points at the fixture's red image, so only the switch and face count vary.
  for (auto& face : table.faces) face = ksbwriter::Resource{redPath, "", 0};
  EXPECT_EQ(load(table)->getChildByName(editor::UserCameraReader::kSkyBoxName), nullptr);

  table.skyBoxEnabled = true;
  kite::Camera* camera = load(table);
  auto* skybox = dynamic_cast<kite::Skybox*>(camera->getChildByName(editor::UserCameraReader::kSkyBoxName));
  ASSERT_NE(skybox, nullptr);
  // The flag's mask, then the 3D node part's (0 here), which reaches the
  // camera's children too.
  EXPECT_EQ(skybox->getCameraMask(), camera->getCameraMask());
  // The sky box is added at local z order 0.
  EXPECT_EQ(skybox->getLocalZOrder(), 0);

  // Clearing the fourth face leaves five of six, which is enough to drop the sky box.
  table.faces[3].reset();
  EXPECT_EQ(load(table)->getChildByName(editor::UserCameraReader::kSkyBoxName), nullptr);
}

// A scene walks its tree once per camera: each camera a file places draws
// every node of its tree again. A root, 1,000 nodes and c cameras make
// (1,001 + c) × (1 + c) nodes: 60 cameras (64,721) fit the 65,536 nodes of
// a load, 63 (68,096) do not and refuse it with one line.
TEST_F(UserCameraReaderTest, EachCameraDrawsTheNodesOfItsTreeFromTheLoad) {
  // Loads must succeed up to 60 cameras and be refused at 63, per the node count worked in the
  // comment above.
  const struct {
    int cameras;
    bool loads;
  } cases[] = {{2, true}, {60, true}, {63, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cameras);
    ksbwriter::TreeNode root = ksb_test::node("Node", "root");
    for (int i = 0; i < 1000; ++i) root.children.push_back(ksb_test::node("Node", "leaf"));
    for (int i = 0; i < c.cameras; ++i) {
      ksbwriter::TreeNode camera = ksb_test::node("UserCamera", "eye");
      camera.classTable = ksbwriter::userCameraTable(ksbwriter::UserCameraTable{});
      root.children.push_back(camera);
    }
    const std::vector<uint8_t> bytes = ksbwriter::write(ksb_test::document(root));
    // Every case writes the same file name, overwriting the previous case's layout.
    const std::string file = dir.write("cameras.ksb", std::string(bytes.begin(), bytes.end()));

    testing::internal::CaptureStdout();
    kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(file);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.loads) {
      ASSERT_NE(loaded, nullptr) << log;
      // The root's children are the 1,000 leaves plus one per camera; the root itself is not
      // counted.
      EXPECT_EQ(loaded->getChildrenCount(), 1000 + c.cameras);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(loaded, nullptr);
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      // The refusal line starts with the file's path followed by " refused: ".
      EXPECT_NE(log.find(file + " refused: "), std::string::npos) << log;
      EXPECT_NE(log.find("budget of 65536 nodes"), std::string::npos) << log;
    }
    // Clearing the current autorelease pool frees the nodes of this case before the next one
    // loads.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}


namespace {

// A 16 × 16 map of 8 × 8 tiles: 256 cells.
ksbwriter::TreeNode mapOf256Cells(const kite::testing_support::TempDir& dir) {
  // The tileset image is a solid opaque red 16 × 16 picture, cut into 8 × 8 tiles.
  dir.write("tiles.png", widget_reader_test::solidPng(16, 16, kite::Color4B(255, 0, 0, 255)));
  // Every one of the 16 × 16 cells holds tile 1, so all 256 cells are drawn.
  const std::string map = dir.write(
      "map.tmx", tmx_fixtures::orthogonal(16, 16, 8,
                                          tmx_fixtures::tileset(1, 8, 8, "tiles.png") +
                                              tmx_fixtures::layer("ground", 16, 16, std::vector<uint32_t>(256, 1))));
  ksbwriter::TreeNode node = ksb_test::node("GameMap", "map");
  ksbwriter::GameMapTable table;
  table.fileData = ksbwriter::Resource{map, "", 0};
  node.classTable = ksbwriter::gameMapTable(table);
  return node;
}

// A particle system of 256 slots.
ksbwriter::TreeNode systemOf256Particles(const kite::testing_support::TempDir& dir) {
  kite::ValueMap list;
  // maxParticles sets the 256 slots counted against the particle budget.
  list["maxParticles"] = 256;
  list["particleLifespan"] = 1.0f;
  list["emitterType"] = 0;
  ksbwriter::TreeNode node = ksb_test::node("Particle", "fx");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{sheet_fixtures::writePlist(dir, "sparks.plist", list), "", 0};
  node.classTable = ksbwriter::particleTable(table);
  return node;
}

// A character-map text of 256 letters.
ksbwriter::TreeNode textOf256Letters(const kite::testing_support::TempDir& dir) {
  ksbwriter::TextAtlasTable table;
  table.charMapFileData = ksbwriter::Resource{text_reader_test::writeCharMap(dir), "", 0};
  // Each '1' is the second cell, green, because the map starts at '0'.
  table.stringValue = std::string(256, '1');
  table.startCharMap = "0";
  // The item size matches the 8 × 8 cells that writeCharMap draws.
  table.itemWidth = table.itemHeight = text_reader_test::kCell;
  ksbwriter::TreeNode node = ksb_test::node("TextAtlas", "digits");
  node.classTable = ksbwriter::textAtlasTable(table);
  return node;
}

}  // namespace

// A scene renders a map's cells, a system's particles and a text's letters
// once for every camera: each camera a file places draws them again from
// the load. 256 items with c cameras count (1 + c) × 256 against their
// kind's budget, lowered to 768 here: two cameras fit, three refuse the load
// with one line.
TEST_F(UserCameraReaderTest, EachCameraDrawsWhatItsLoadRendersAgain) {
  using Kind = kite::LoadAllowance::Kind;
  // Each row pairs a kind of item with the budget it counts against and the function that builds
  // 256 of them.
  const struct {
    const char* what;
    Kind kind;
    ksbwriter::TreeNode (*content)(const kite::testing_support::TempDir&);
  } cases[] = {{"cells", Kind::CELLS, &mapOf256Cells},
               {"particles", Kind::PARTICLES, &systemOf256Particles},
               {"letters", Kind::LETTERS, &textOf256Letters}};
  // Its destructor resets the limits even when an ASSERT leaves the test early, so a lowered
  // budget never reaches later tests.
  const DefaultLimitsAfter limits;
  for (const auto& c : cases) {
    for (const int cameras : {2, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", cameras: " + std::to_string(cameras));
      kite::LoadAllowance::setBudget(c.kind, 3 * 256);
      // The content is built fresh into the fixture's folder, and the layout overwrites the same
      // cameras.ksb each pass.
      const std::string file = writeLayout(c.content(dir), cameras);
      testing::internal::CaptureStdout();
      kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(file);
      const std::string log = testing::internal::GetCapturedStdout();
      if (cameras == 2) {
        ASSERT_NE(loaded, nullptr) << log;
        // The root holds the content node plus one node per camera.
        EXPECT_EQ(loaded->getChildrenCount(), 1 + cameras);
        EXPECT_EQ(log, "");
      } else {
        EXPECT_EQ(loaded, nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // The line names the file twice: once as the refused load, and once as the file that
        // passes the budget, followed by the kind's unit word from noun().
        EXPECT_NE(log.find(file + " refused: " + file + " passes the load's budget of 768 " +
                           kite::LoadAllowance::noun(c.kind)),
                  std::string::npos)
            << log;
      }
      kite::LoadAllowance::resetLimits();
      // Emptying the autorelease pool frees this pass's loaded nodes before the next pass.
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }
  }
}

}  // namespace user_camera_reader_test
