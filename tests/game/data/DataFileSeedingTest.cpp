// The first copy of the data file: made when missing or empty, made afresh
// (the old file kept aside) when shorter or longer than the layout,
// otherwise left alone.
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"

namespace data_file_seeding_test {

using game_test_support::DataFileBytes;
using game_test_support::ScratchWritable;
using kite::testing_support::TempDir;

TEST(DataFileSeeding, MissingEmptyShortAndLongFilesBecomeTheTemplateOthersStay) {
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
      {"longer", "x", longer, true, true},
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

}  // namespace data_file_seeding_test
