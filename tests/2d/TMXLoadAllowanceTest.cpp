// A map read on its own is one load with its layers and tilesets: past a
// budget it is refused whole, with one line, and keeps nothing; within the
// budgets every layer is made.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "platform/TempDir.h"
#include "renderer/ImageFixtures.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureTestSupport.h"

namespace tmx_load_allowance_test {

using kite::LoadAllowance;
using kite::TMXTiledMap;

constexpr int kTile = 16;

class TMXLoadAllowanceTest : public texture_test_support::TexturedNodeTest {
 protected:
  void TearDown() override {
    LoadAllowance::resetLimits();
    TexturedNodeTest::TearDown();
  }

  // A black picture of side x side pixels, one bit a pixel: a few
  // kilobytes of file for what decodes to side² texture pixels.
  std::string writePicture(const std::string& name, int side) {
    const image_fixtures::Bytes rows(static_cast<size_t>(side / 8) * static_cast<size_t>(side), 0);
    const image_fixtures::Bytes bytes = image_fixtures::encodePng(side, side, PNG_COLOR_TYPE_GRAY, 1, rows);
    return files.write(name, std::string(bytes.begin(), bytes.end()));
  }

  // A map of `layers` layers of 2 x 2 cells, each drawn from a tileset of
  // its own, a side x side picture; writes the pictures.
  std::string mapText(int layers, int side) {
    const int tilesPerSet = (side / kTile) * (side / kTile);
    std::string tilesets, body;
    for (int i = 0; i < layers; ++i) {
      const std::string picture = "set" + std::to_string(i) + ".png";
      pictures.push_back(writePicture(picture, side));
      const int firstGid = 1 + i * tilesPerSet;
      tilesets += tmx_fixtures::tileset(firstGid, kTile, kTile, picture);
      body += tmx_fixtures::layer("l" + std::to_string(i), 2, 2,
                                  std::vector<uint32_t>(4, static_cast<uint32_t>(firstGid)));
    }
    return tmx_fixtures::orthogonal(2, 2, kTile, tilesets + body);
  }

  std::string folder() const { return files.path().substr(0, files.path().size() - 1); }

  // The map read from a file or from text, with what it logged.
  TMXTiledMap* read(bool fromFile, const std::string& text, std::string* log) {
    testing::internal::CaptureStdout();
    TMXTiledMap* map = fromFile ? TMXTiledMap::create(files.write("map.tmx", text))
                                : TMXTiledMap::createWithXML(text, folder());
    *log = testing::internal::GetCapturedStdout();
    return map;
  }

  // Whether the texture cache still holds any of the map's pictures.
  bool anyPictureCached() const {
    kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
    for (const std::string& picture : pictures) {
      if (cache->getTextureForKey(picture) != nullptr) return true;
    }
    return false;
  }

  kite::testing_support::TempDir files;
  std::vector<std::string> pictures;
};

// Four layers, each with a 4096 x 4096 tileset, are twice the pictures one
// load may decode: read on its own the map is refused at the third, not
// made with layers missing, and keeps none of them.
TEST_F(TMXLoadAllowanceTest, AMapPastThePixelBudgetIsRefusedWholeWithOneLine) {
  std::string log;
  TMXTiledMap* map = read(true, mapText(4, 4096), &log);
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(log.rfind("LoadAllowance: " + files.path() + "map.tmx refused: " + pictures[2] +
                          " passes the load's budget of ",
                      0),
            0u)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_FALSE(anyPictureCached());
}

// The layers' pictures draw from the map's own load, whether it is read
// from a file or from text: at a budget of three pictures, three layers are
// made and four refuse the map.
TEST_F(TMXLoadAllowanceTest, TheLayersPicturesDrawFromTheMapsOwnLoad) {
  constexpr int kSide = 64;
  struct Case {
    int layers;
    bool made;
  };
  for (const Case& c : {Case{3, true}, Case{4, false}}) {
    for (const bool fromFile : {true, false}) {
      SCOPED_TRACE(std::to_string(c.layers) + (fromFile ? " layers from a file" : " layers from text"));
      LoadAllowance::setBudget(LoadAllowance::Kind::PIXELS, 3 * kSide * kSide);
      std::string log;
      TMXTiledMap* map = read(fromFile, mapText(c.layers, kSide), &log);
      if (c.made) {
        ASSERT_NE(map, nullptr) << log;
        EXPECT_EQ(map->getChildrenCount(), 3);
        EXPECT_EQ(log, "");
      } else {
        EXPECT_EQ(map, nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("passes the load's budget of " + std::to_string(3 * kSide * kSide) + " texture pixels"),
                  std::string::npos)
            << log;
      }
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
      for (const std::string& picture : pictures) {
        kite::Director::getInstance()->getTextureCache()->removeTextureForKey(picture);
      }
      pictures.clear();
    }
  }
}

// A layer past what its cells hold refuses the whole map with one line in
// every path: read on its own from a file or from text, or inside a load
// that names it (a layout), which is refused with it.
TEST_F(TMXLoadAllowanceTest, ALayerPastItsCellsRefusesTheMapInEveryPath) {
  using tmx_fixtures::layer;
  writePicture("tiles.png", 2 * kTile);
  const std::string tiles = tmx_fixtures::tileset(1, kTile, kTile, "tiles.png");
  const std::string good = layer("good", 2, 2, {1, 1, 1, 1});
  std::string halves;
  for (const char* name : {"a", "b"}) halves += layer(name, 512, 512, {1}, tmx_fixtures::Encoding::XML);
  struct Case {
    const char* name;
    std::string body;
    std::string line;
  };
  const Case cases[] = {
      {"plain base64 past its cells' bytes",
       good + tmx_fixtures::layerWith("bad", 2, 2, tmx_fixtures::dataOfBytes(std::string(4129, '\1'),
                                                                             tmx_fixtures::Encoding::BASE64)),
       "holds layer \"bad\" whose data passes the budget of 4128 bytes"},
      {"CSV past its cells' digits and commas",
       good + tmx_fixtures::layerWith("bad", 2, 2, "<data encoding=\"csv\">" + std::string(4141, '1') + "</data>"),
       "holds layer \"bad\" whose CSV data passes the budget of 4140 digits and commas"},
      {"visible layers past the views they may fill",
       good + tmx_fixtures::tileset(2, 2048, 2048, "tiles.png") + layer("bad", 9, 9, std::vector<uint32_t>(81, 2)),
       "holds layer \"bad\" past the budget of 64 views"},
      {"more cells than a layer draws", good + layer("bad", 1025, 1024, {1}, tmx_fixtures::Encoding::XML),
       "holds layer \"bad\" of 1025 x 1024 tiles, not a whole count of at most 1048576 cells"},
      {"past the map's cells", halves + layer("bad", 1, 1, {1}), "passes the load's budget of 524288 cells"},
  };
  enum class Path { FILE, TEXT, IN_A_LOAD };
  for (const Case& c : cases) {
    for (const Path path : {Path::FILE, Path::TEXT, Path::IN_A_LOAD}) {
      SCOPED_TRACE(testing::Message() << c.name << ", path " << static_cast<int>(path));
      const std::string text = tmx_fixtures::orthogonal(2, 2, kTile, tiles + c.body);
      std::string log;
      if (path == Path::IN_A_LOAD) {
        const LoadAllowance::Scope load("screen");
        const std::string file = files.write("map.tmx", text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(TMXTiledMap::create(file), nullptr);
        EXPECT_FALSE(load.ok());
        log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.rfind("LoadAllowance: screen refused: " + file, 0), 0u) << log;
      } else {
        EXPECT_EQ(read(path == Path::FILE, text, &log), nullptr);
      }
      EXPECT_NE(log.find(c.line), std::string::npos) << log;
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }
  }
  // Within its cells the same map is made.
  std::string log;
  TMXTiledMap* map = read(true, tmx_fixtures::orthogonal(2, 2, kTile, tiles + good), &log);
  ASSERT_NE(map, nullptr) << log;
  EXPECT_EQ(map->getChildrenCount(), 1);
  EXPECT_EQ(log, "");
}

}  // namespace tmx_load_allowance_test
