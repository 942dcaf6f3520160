// The 2D particle reader: its XML conversion, the system or stand-in node
// it makes, the blend function it sets only on particle systems, and many
// nodes naming one list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "2d/ParticleSystemQuad.h"
#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "base/LoadAllowance.h"
#include "editor-support/ParticleReader.h"
#include "renderer/Texture2D.h"

namespace particle_reader_test {

using widget_reader_test::ConvertedXml;

// Before each test the fixture writes two particle lists into the base fixture's folder.
// `listPath` names a list that builds. `brokenListPath` differs from it only in its emitter type
// of 7, and the broken-list case expects that list to yield no node at all.
class ParticleReaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void SetUp() override {
    WidgetReaderFixture::SetUp();
    // Returns before writing any list when the base setup has already failed fatally.
    if (HasFatalFailure()) return;
    // A gravity list without texture, blending additively.
    kite::ValueMap list;
    list["maxParticles"] = 10;
    list["particleLifespan"] = 1.0f;
    list["emitterType"] = 0;
    list["blendFuncSource"] = 770;
    list["blendFuncDestination"] = 1;
    listPath = sheet_fixtures::writePlist(dir, "sparks.plist", list);
    // The same map is reused with only the emitter type changed, so the two files differ in that
    // one key.
    list["emitterType"] = 7;
    brokenListPath = sheet_fixtures::writePlist(dir, "broken.plist", list);
  }

  // Builds a one-node document and returns what ksb_test::load makes of it. The node is a Particle
  // node named "fx" at (3, 4) with one plain child, naming `path` with `resourceType` and an
  // optional stored blend function. The tests check name, position and children against these
  // fixed values.
  kite::Node* load(const std::string& path, const std::optional<flatbuffers::BlendFunc>& blend,
                   int resourceType = 0) {
    ksbwriter::TreeNode node = ksb_test::node("Particle", "fx");
    node.options.position = flatbuffers::Position(3, 4);
    ksbwriter::ParticleTable table;
    table.fileNameData = ksbwriter::Resource{path, "", resourceType};
    table.blendFunc = blend;
    node.classTable = ksbwriter::particleTable(table);
    node.children.push_back(ksb_test::node("Node", "child"));
    return ksb_test::load(ksb_test::document(node));
  }

  std::string listPath;
  std::string brokenListPath;
};

// The XML has a MarkedSubImage type and a blend with only Src. The expectations show that the
// resource type is stored as 0 anyway, that no sheet is recorded, and that the absent Dst is
// filled in.
TEST_F(ParticleReaderTest, XmlConversionIgnoresTheTypeAndAlwaysStoresTheBlendFunction) {
  const ConvertedXml converted(
      "ParticleReader",
      "<N Name=\"fx\"><FileData Type=\"MarkedSubImage\" Path=\"a.plist\" Plist=\"s.plist\"/>"
      "<BlendFunc Src=\"770\"/></N>");
  const auto* options = converted.as<flatbuffers::ParticleSystemOptions>();
  ASSERT_NE(options->fileNameData(), nullptr);
  EXPECT_EQ(editor::ksb::str(options->fileNameData()->path()), "a.plist");
  EXPECT_EQ(editor::ksb::str(options->fileNameData()->plistFile()), "s.plist");
  EXPECT_EQ(options->fileNameData()->resourceType(), 0);
  EXPECT_TRUE(converted.sheets.empty());
  ASSERT_NE(options->blendFunc(), nullptr);
  EXPECT_EQ(options->blendFunc()->src(), 770);
  // Dst is absent from the XML, so the 771 here comes from the reader's own default.
  EXPECT_EQ(options->blendFunc()->dst(), 771);
  EXPECT_EQ(editor::ksb::str(options->nodeOptions()->name()), "fx");
}

// Without a stored function, the expected pair is 770 and 1, written into the list in SetUp. With
// (1, 771) stored, that pair replaces the list's.
TEST_F(ParticleReaderTest, AnExistingListGivesAGroupedSystem) {
  // Without a stored blend function the list's own stays.
  const struct {
    std::optional<flatbuffers::BlendFunc> stored;
    kite::BlendFunc expected;
  } cases[] = {
      {std::nullopt, {770, 1}},
      {flatbuffers::BlendFunc(1, 771), {1, 771}},
  };
  for (const auto& c : cases) {
    auto* particles = dynamic_cast<kite::ParticleSystemQuad*>(load(listPath, c.stored));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPositionType(), kite::ParticleSystem::PositionType::GROUPED);
    EXPECT_EQ(particles->getBlendFunc(), c.expected);
    EXPECT_EQ(particles->getName(), "fx");
    EXPECT_EQ(particles->getPosition(), kite::Vec2(3, 4));
  }
}

TEST_F(ParticleReaderTest, WithoutAListAPlainNodeStandsInAndABrokenListGivesNothing) {
  for (const auto& [path, type] : {std::pair<std::string, int>{dir / "none.plist", 0}, {listPath, 1}, {"", 0}}) {
    kite::Node* node = load(path, flatbuffers::BlendFunc(1, 1), type);
    ASSERT_NE(node, nullptr) << path;
    EXPECT_EQ(dynamic_cast<kite::ParticleSystem*>(node), nullptr) << path;
    EXPECT_EQ(node->getName(), "fx") << path;
    EXPECT_EQ(node->getPosition(), kite::Vec2(3, 4)) << path;
    // The tree's children still hang under it.
    EXPECT_EQ(node->getChildrenCount(), 1) << path;
  }
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  ksbwriter::TreeNode broken = ksb_test::node("Particle", "fx");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{brokenListPath, "", 0};
  broken.classTable = ksbwriter::particleTable(table);
  root.children.push_back(broken);
  kite::Node* loaded = ksb_test::load(ksb_test::document(root));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getChildrenCount(), 0);
}

// A list nested past what the XML parser reads cannot be read at all: its
// load is refused with one line, in a layout and on its own, where a
// missing list would give an empty system.
TEST_F(ParticleReaderTest, AListNestedPastTheParserRefusesItsLoadWithOneLine) {
  // Writes 100,000 nested dict levels, each opened with a key. The closing tags follow, so the
  // text is well formed and only its depth makes it unreadable.
  std::string text = "<plist>";
  for (int i = 0; i < 100000; ++i) text += "<dict><key>k</key>";
  for (int i = 0; i < 100000; ++i) text += "</dict>";
  text += "</plist>";
  const std::string deepPath = dir.write("deep.plist", text);
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  ksbwriter::TreeNode deep = ksb_test::node("Particle", "fx");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{deepPath, "", 0};
  deep.classTable = ksbwriter::particleTable(table);
  root.children.push_back(deep);
  // Two routes open the same file: a layout whose child is a Particle node, and
  // ParticleSystemQuad::create called directly. Both must return null.
  const struct {
    const char* what;
    std::function<kite::Node*()> open;
  } paths[] = {
      {"in a layout", [&] { return ksb_test::load(ksb_test::document(root)); }},
      {"alone", [&] { return kite::ParticleSystemQuad::create(deepPath); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.what);
    // Stdout is captured around each open, so the newline count covers only that one call's
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(path.open(), nullptr);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find(deepPath + " nests deeper than"), std::string::npos) << logged;
  }
}

// A layout of many Particle nodes naming one list whose picture is embedded
// builds a system for each, all drawing with one texture: the picture is
// decoded (and its pixels drawn) once for the load, the particles of every
// system are drawn.
TEST_F(ParticleReaderTest, ManyNodesNamingOneListShareItsPictureDecodedOnce) {
  // A 6 x 3 canvas with one dot set is encoded to PNG and embedded in the list, so the picture
  // never exists as a file on disk.
  sheet_fixtures::Canvas canvas(6, 3);
  canvas.set(2, 1);
  kite::ValueMap list;
  list["maxParticles"] = 10;
  list["particleLifespan"] = 1.0f;
  list["emitterType"] = 0;
  list["textureFileName"] = "spark.png";
  list["textureImageData"] = sheet_fixtures::embedded(canvas.png());
  const std::string path = sheet_fixtures::writePlist(dir, "embedded.plist", list);
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  ksbwriter::TreeNode fx = ksb_test::node("Particle", "fx");
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{path, "", 0};
  fx.classTable = ksbwriter::particleTable(table);
  // The root gets 32 copies of the same Particle node, all naming one list.
  root.children.assign(32, fx);

  // The scope gathers what this load draws, so the counters read at the end cover this load only.
  kite::LoadAllowance::Scope load("screen.ksb");
  kite::Node* loaded = ksb_test::load(ksb_test::document(root));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->getChildrenCount(), 32);
  kite::Texture2D* shared = nullptr;
  for (kite::Node* child : loaded->getChildren()) {
    auto* particles = dynamic_cast<kite::ParticleSystemQuad*>(child);
    ASSERT_NE(particles, nullptr);
    // The first child's texture becomes the one that every other system must match.
    if (shared == nullptr) shared = particles->getTexture();
    EXPECT_EQ(particles->getTexture(), shared);
  }
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->getPixelsWide(), 6);
  // 6 × 3 = 18 pixels drawn shows the picture was decoded once. 32 systems of 10 maxParticles each
  // give the 320 particles checked next.
  EXPECT_EQ(kite::LoadAllowance::drawn(kite::LoadAllowance::Kind::PIXELS), 6u * 3u);
  EXPECT_EQ(kite::LoadAllowance::drawn(kite::LoadAllowance::Kind::PARTICLES), 32u * 10u);
}

// Applies the reader's properties to a Sprite. The name comes from the node part, but the stored
// blend of (1, 1) leaves the sprite's blend unchanged because the sprite is not a particle system.
TEST_F(ParticleReaderTest, OtherNodesGetOnlyTheNodePart) {
  ksbwriter::TreeNode node = ksb_test::node("Particle", "fx");
  ksbwriter::ParticleTable table;
  table.blendFunc = flatbuffers::BlendFunc(1, 1);
  node.classTable = ksbwriter::particleTable(table);
  const ksb_test::WrittenOptions written(node);
  kite::Sprite* sprite = kite::Sprite::create();
  const kite::BlendFunc before = sprite->getBlendFunc();
  editor::ParticleReader::getInstance()->setPropsWithFlatBuffers(sprite, written.table());
  EXPECT_EQ(sprite->getName(), "fx");
  EXPECT_EQ(sprite->getBlendFunc(), before);
}

}  // namespace particle_reader_test
