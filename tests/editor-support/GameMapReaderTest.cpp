// The tile-map reader: its XML conversion, and which node a stored map
// gives: the map itself, a plain node, or the error node naming the layer
// whose tiles no tile set covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/GameMapReader.h"

namespace game_map_reader_test {

using tmx_fixtures::Encoding;
using tmx_fixtures::layer;
using tmx_fixtures::orthogonal;
using tmx_fixtures::tileset;

constexpr uint32_t kFlippedX = 0x80000000u;

class GameMapReaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void SetUp() override {
    WidgetReaderFixture::SetUp();
    if (HasFatalFailure()) return;
    // 8 × 8 tiles: a 16 × 16 image holds four.
    dir.write("tiles.png", widget_reader_test::solidPng(16, 16, kite::Color4B(255, 0, 0, 255)));
  }

  // The node the reader makes for the file at `path`, named "map" at (3, 4)
  // and scaled by 2.
  kite::Node* created(const std::string& path, int resourceType = 0) {
    ksbwriter::TreeNode node = ksb_test::node("GameMap", "map");
    node.options.position = flatbuffers::Position(3, 4);
    node.options.scale = flatbuffers::Scale(2, 2);
    ksbwriter::GameMapTable table;
    table.fileData = ksbwriter::Resource{path, "", resourceType};
    node.classTable = ksbwriter::gameMapTable(table);
    const ksb_test::WrittenOptions written(node);
    return editor::GameMapReader::getInstance()->createNodeWithFlatBuffers(written.table());
  }

  std::string writeMap(const std::string& name, const std::string& body) {
    return dir.write(name, orthogonal(2, 2, 8, body));
  }
};

// What kind of node came back, as text.
std::string kind(kite::Node* node) {
  if (node == nullptr) return "null";
  if (dynamic_cast<kite::TMXTiledMap*>(node) != nullptr) return "map";
  if (node->getChildrenCount() == 0) return "plain";
  auto* label = dynamic_cast<kite::Label*>(node->getChildren().at(0));
  return label != nullptr ? "error: " + label->getString() : "other";
}

TEST_F(GameMapReaderTest, LayerCheckDecidesTheNode) {
  const std::string tiles1 = tileset(1, 8, 8, "tiles.png");
  // First ids 10 to 13: lower ids belong to no tile set.
  const std::string tiles10 = tileset(10, 8, 8, "tiles.png");
  const struct {
    const char* what;
    std::string body;
    std::string expected;
  } cases[] = {
      {"one tile", tiles1 + layer("ground", 2, 2, {0, 0, 1, 0}), "map"},
      {"all empty", tiles1 + layer("ground", 2, 2, {0, 0, 0, 0}),
       "error: Some error of gid are in TMX Layer 'ground'"},
      {"hidden foreign ids", tiles10 + layer("ghost", 2, 2, {5, 5, 5, 5}, Encoding::BASE64, "visible=\"0\"") +
                                 layer("ground", 2, 2, {0, 11, 0, 0}),
       "map"},
      {"visible foreign ids", tiles10 + layer("ground", 2, 2, {0, 5, 0, 0}),
       "error: Some error of gid are in TMX Layer 'ground'"},
      {"flipped tile reaching the first id", tiles10 + layer("ground", 2, 2, {0, kFlippedX | 10, 0, 0}), "map"},
      // Unmasked, the flip bit alone would reach any first id.
      {"flipped foreign id", tiles10 + layer("ground", 2, 2, {0, kFlippedX | 5, 0, 0}),
       "error: Some error of gid are in TMX Layer 'ground'"},
      {"second layer fails", tiles1 + layer("ground", 2, 2, {1, 1, 1, 1}) + layer("sky", 2, 2, {0, 0, 0, 0}),
       "error: Some error of gid are in TMX Layer 'sky'"},
      {"no layers", tiles1, "error: Some error of gid are in TMX Layer ''"},
      {"no tile sets", layer("ground", 2, 2, {1, 1, 1, 1}), "error: Some error of gid are in TMX Layer 'ground'"},
  };
  for (const auto& c : cases) {
    kite::Node* node = created(writeMap("map.tmx", c.body));
    EXPECT_EQ(kind(node), c.expected) << c.what;
    if (node == nullptr) continue;
    // The node part applies to the map and to the error node, whose scale
    // is then reset to 1.
    EXPECT_EQ(node->getName(), "map") << c.what;
    EXPECT_EQ(node->getPosition(), kite::Vec2(3, 4)) << c.what;
    EXPECT_EQ(node->getScaleX(), kind(node) == "map" ? 2.0f : 1.0f) << c.what;
  }
}

TEST_F(GameMapReaderTest, FilesThatGiveNoMap) {
  const std::string good = writeMap("good.tmx", tileset(1, 8, 8, "tiles.png") + layer("ground", 2, 2, {1, 0, 0, 0}));
  const std::string notXml = dir.write("broken.tmx", "this is not a map");
  EXPECT_EQ(kind(created(dir / "gone.tmx")), "plain");
  EXPECT_EQ(kind(created(good, 1)), "plain");
  EXPECT_EQ(kind(created(notXml)), "error: Some error of gid are in TMX Layer ''");
  kite::Node* plain = created(dir / "gone.tmx");
  EXPECT_EQ(plain->getName(), "map");
  EXPECT_EQ(plain->getScaleX(), 2.0f);

  // A table without its file reads as an empty path.
  ksbwriter::TreeNode bare = ksb_test::node("GameMap", "bare");
  ksbwriter::GameMapTable table;
  table.fileData.reset();
  bare.classTable = ksbwriter::gameMapTable(table);
  const ksb_test::WrittenOptions written(bare);
  EXPECT_EQ(kind(editor::GameMapReader::getInstance()->createNodeWithFlatBuffers(written.table())), "plain");
}

TEST_F(GameMapReaderTest, XmlKeepsTheLastFileAndIgnoresItsType) {
  const widget_reader_test::ConvertedXml converted(
      "GameMapReader", R"(<AbstractNodeData Name="map"><FileData Type="Normal" Path="a.tmx" Plist="" />
                          <FileData Type="PlistSubImage" Path="b.tmx" Plist="p.plist" /></AbstractNodeData>)");
  const auto* options = converted.as<flatbuffers::GameMapOptions>();
  ASSERT_NE(options->fileData(), nullptr);
  EXPECT_EQ(options->fileData()->path()->str(), "b.tmx");
  EXPECT_EQ(options->fileData()->plistFile()->str(), "p.plist");
  EXPECT_EQ(options->fileData()->resourceType(), 0);
  ASSERT_NE(options->nodeOptions(), nullptr);
  EXPECT_EQ(options->nodeOptions()->name()->str(), "map");
  EXPECT_TRUE(converted.sheets.empty());
}

}  // namespace game_map_reader_test
