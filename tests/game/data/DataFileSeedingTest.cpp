// The first copy of the data file: made when missing or empty, made afresh
// (the old file kept aside, never over an earlier kept copy) when shorter
// than the layout, otherwise left alone.
#include <gtest/gtest.h>

#include "data/LevelModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "game/GameTestSupport.h"
#include "base/AutoreleasePool.h"

namespace data_file_seeding_test {

using game_test_support::DataFileBytes;
using game_test_support::ScratchWritable;
using kite::testing_support::TempDir;

TEST(DataFileSeeding, MissingEmptyAndShortFilesBecomeTheTemplateOthersStay) {
  DataFileBytes seed;
  seed.withCatalogue().withReservedPattern();
  DataFileBytes played = seed;
  played.putI32(data_file_layout::player::kGold, 4321);
  const std::string longer = played.str() + "tail";

  struct Case {
    const char* name;
    const char* before;  // null: no file
    std::string bytes;
    bool replaced;
    bool keptAside;
  };
  const Case cases[] = {
      {"missing", nullptr, "", true, false},
      {"empty", "", "", true, false},
      {"short", "x", played.str().substr(0, 71411), true, true},
      {"one byte short", "x", played.str().substr(0, data_file_layout::kFileSize - 1), true, true},
      {"full length", "x", played.str(), false, false},
      {"longer", "x", longer, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchWritable scratch;
    const std::string templatePath = scratch.dir.write("res/data/data.db", seed.str());
    const std::string path = scratch.dataFile();
    if (c.before) scratch.writeDataFile(c.bytes);

    EXPECT_TRUE(seedDataFile(path, templatePath));
    EXPECT_TRUE(TempDir::read(path) == (c.replaced ? seed.str() : c.bytes));
    const std::string aside = TempDir::read(path + ".bad");
    if (c.keptAside) {
      EXPECT_TRUE(aside == c.bytes);
    } else {
      EXPECT_EQ(aside, "<missing>");
    }
  }
}

TEST(DataFileSeeding, WithoutTheTemplateNothingChanges) {
  ScratchWritable scratch;
  const std::string path = scratch.dataFile();
  const std::string templatePath = scratch.dir / "res/data/data.db";
  EXPECT_FALSE(seedDataFile(path, templatePath));
  EXPECT_EQ(TempDir::read(path), "<missing>");
  // A short file stays where it is: nothing could replace it.
  scratch.writeDataFile("short");
  EXPECT_FALSE(seedDataFile(path, templatePath));
  EXPECT_EQ(TempDir::read(path), "short");
  EXPECT_EQ(TempDir::read(path + ".bad"), "<missing>");
}

// One byte past the layout costs the player nothing: the file stays, its
// tables load, and a save keeps the progress and writes the layout alone.
TEST(DataFileSeeding, ALongerFileIsPlayedOnAndSavedAsTheLayout) {
  DataFileBytes seed;
  seed.withCatalogue().withReservedPattern();
  DataFileBytes played = seed;
  played.putI32(data_file_layout::player::kGold, 4321);
  const size_t level7 = DataFileBytes::record(data_file_layout::kLevelRegion, 7);
  played.putI32(level7 + data_file_layout::level::kStarCount, 3);

  ScratchWritable scratch;
  const std::string templatePath = scratch.dir.write("res/data/data.db", seed.str());
  const std::string path = scratch.writeDataFile(played.str() + "!");
  ASSERT_TRUE(seedDataFile(path, templatePath));
  EXPECT_TRUE(TempDir::read(path) == played.str() + "!");
  EXPECT_EQ(TempDir::read(path + ".bad"), "<missing>");

  PlayerModelBLL* player = PlayerModelBLL::create(path);
  EXPECT_EQ(player->getModel()->Gold, 4321);
  EXPECT_EQ(LevelModelBLL::create(path)->getModel(7)->StarCount, 3);
  player->getModel()->Gold += 1;
  EXPECT_EQ(player->saveData(), 0);

  played.putI32(data_file_layout::player::kGold, 4322);
  EXPECT_TRUE(TempDir::read(path) == played.str());
  EXPECT_EQ(PlayerModelBLL::create(path)->getModel()->Gold, 4322);
  EXPECT_EQ(LevelModelBLL::create(path)->getModel(7)->StarCount, 3);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Each damaged start keeps its file under a name of its own.
TEST(DataFileSeeding, SuccessiveShortFilesAreAllKept) {
  DataFileBytes seed;
  ScratchWritable scratch;
  const std::string templatePath = scratch.dir.write("res/data/data.db", seed.str());
  const std::string path = scratch.dataFile();
  const std::string shortFiles[] = {"first start", "second start", "third start"};
  for (const std::string& bytes : shortFiles) {
    scratch.writeDataFile(bytes);
    ASSERT_TRUE(seedDataFile(path, templatePath)) << bytes;
    EXPECT_TRUE(TempDir::read(path) == seed.str()) << bytes;
  }
  EXPECT_EQ(TempDir::read(path + ".bad"), "first start");
  EXPECT_EQ(TempDir::read(path + ".bad.1"), "second start");
  EXPECT_EQ(TempDir::read(path + ".bad.2"), "third start");
}

}  // namespace data_file_seeding_test
