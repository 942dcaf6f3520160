// A map whose tileset file or picture is no regular file, or whose tileset
// files name each other, is refused with one line naming that file and why;
// nothing waits on a pipe or reads a device on. A tileset file naming
// another that holds the tileset is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/TMXFixtures.h"
#include "2d/TMXTiledMap.h"
#include "platform/TempDir.h"
#include "renderer/PictureColours.h"
#include "renderer/TextureTestSupport.h"
#include "support/PipeWatch.h"

namespace tmx_not_files_test {

class TMXNotFilesTest : public texture_test_support::TexturedNodeTest {
 protected:
  // A map of 2 x 2 cells of GID 1 under `tilesets`, read from its file
  // while the pipes are watched; what it logged.
  kite::TMXTiledMap* load(const std::string& tilesets, std::string* log) {
    const std::string map = files.write(
        "map.tmx", tmx_fixtures::orthogonal(2, 2, 16, tilesets + tmx_fixtures::layer("l", 2, 2, {1, 1, 1, 1})));
    testing::internal::CaptureStdout();
    kite::TMXTiledMap* loaded = nullptr;
    {
      kite_test::PipeWatch watch(pipes);
      loaded = kite::TMXTiledMap::create(map);
      EXPECT_FALSE(watch.released()) << "the load waited on the pipe";
    }
    *log = testing::internal::GetCapturedStdout();
    return loaded;
  }

  static std::string external(const std::string& source) {
    return "<tileset firstgid=\"1\" source=\"" + source + "\"/>";
  }

  // From the map's folder to the root, so that "dev/zero" follows.
  std::string toRoot() const {
    std::string up;
    for (size_t i = 1; i < files.path().size(); ++i) {
      if (files.path()[i] == '/') up += "../";
    }
    return up;
  }

  kite::testing_support::TempDir files;
  const std::vector<std::string> pipes = {files / "fifo.tsx", files / "fifo.png"};
};

TEST_F(TMXNotFilesTest, ATilesetFileOrPictureThatIsNoRegularFileRefusesTheMapInOneLine) {
  for (const std::string& pipe : pipes) ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(mkdir((files / "folder.tsx").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((files / "folder.png").c_str(), 0700), 0);
  struct Case {
    std::string tilesets;
    std::string named;
    const char* what;
  };
  const std::string zero = toRoot() + "dev/zero";
  const std::string null = toRoot() + "dev/null";
  const Case cases[] = {
      {external("fifo.tsx"), "fifo.tsx", "a named pipe"},
      {external(zero), zero, "a device"},
      {external(null), null, "a device"},
      {external("folder.tsx"), "folder.tsx", "a folder"},
      {tmx_fixtures::tileset(1, 16, 16, "fifo.png"), "fifo.png", "a named pipe"},
      {tmx_fixtures::tileset(1, 16, 16, zero), zero, "a device"},
      {tmx_fixtures::tileset(1, 16, 16, null), null, "a device"},
      {tmx_fixtures::tileset(1, 16, 16, "folder.png"), "folder.png", "a folder"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(load(c.tilesets, &log), nullptr) << c.named;
    EXPECT_EQ(log, "LoadAllowance: " + (files / "map.tmx") + " refused: " + (files / c.named) + " is " + c.what +
                       ", not a regular file, so it is not read\n")
        << c.named;
  }
}

// However many files a ring runs through, it holds no tileset: the line
// names the file that closes it and what it names.
TEST_F(TMXNotFilesTest, TilesetFilesNamingEachOtherRefuseTheMapInOneLine) {
  const auto naming = [](const std::string& source) { return "<tileset source=\"" + source + "\"/>"; };
  files.write("self.tsx", "<tileset name=\"self\" source=\"self.tsx\" tilewidth=\"16\" tileheight=\"16\">"
                          "<image source=\"self.png\"/></tileset>");
  files.write("self.png", sheet_fixtures::filledCanvas(16, 16, picture_colours::kRed).png());
  files.write("a.tsx", naming("b.tsx"));
  files.write("b.tsx", naming("./a.tsx"));
  files.write("ring/c.tsx", naming("d.tsx"));
  files.write("ring/d.tsx", naming("../e.tsx"));
  files.write("e.tsx", naming("ring/c.tsx"));
  files.write("back.tsx", naming("map.tmx"));
  struct Case {
    const char* source;
    std::string why;
  };
  const Case cases[] = {
      {"self.tsx", files / "self.tsx names itself as its tileset's file"},
      {"a.tsx", (files / "b.tsx") + " and " + (files / "a.tsx") + " name each other as their tilesets' files"},
      {"ring/c.tsx", (files / "e.tsx") + " names " + (files / "ring/c.tsx") +
                         " as its tileset's file, and the 3 files from there name each other in a ring"},
      {"back.tsx", (files / "back.tsx") + " and " + (files / "map.tmx") +
                       " name each other as their tilesets' files"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(load(external(c.source), &log), nullptr) << c.source;
    EXPECT_EQ(log, "LoadAllowance: " + (files / "map.tmx") + " refused: " + c.why + ", so no tileset is read\n")
        << c.source;
  }
}

// A tileset file that names another in its place gives that file's tileset
// at the map's first GID, its picture beside it.
TEST_F(TMXNotFilesTest, ATilesetFileNamingAnotherGivesThatFilesTileset) {
  files.write("link.tsx", "<tileset firstgid=\"9\" source=\"sets/ground.tsx\"/>");
  files.write("sets/ground.tsx",
              "<tileset name=\"ground\" tilewidth=\"16\" tileheight=\"16\"><image source=\"ground.png\"/></tileset>");
  files.write("sets/ground.png", sheet_fixtures::filledCanvas(16, 16, picture_colours::kGreen).png());
  std::string log;
  kite::TMXTiledMap* map = load(external("link.tsx"), &log);
  EXPECT_EQ(log, "");
  ASSERT_NE(map, nullptr);
  kite::TMXLayer* layer = map->getLayer("l");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTileSet()->name, "ground");
  EXPECT_EQ(layer->getTileSet()->firstGid, 1);
  EXPECT_EQ(layer->getTileSet()->sourceImage, files / "sets/ground.png");
}

}  // namespace tmx_not_files_test
