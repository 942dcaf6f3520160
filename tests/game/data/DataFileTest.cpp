// The data file's table loaders: every field at its offset, whole regions
// byte for byte, saves that keep other regions, and files that are missing or
// cut short.
#include <gtest/gtest.h>

#include <random>

#include "data/DialogModelBLL.h"
#include "data/EntityModelBLL.h"
#include "data/HeroModelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "data/SkillModelBLL.h"
#include "data/SpriteModelBLL.h"
#include "game/GameTestSupport.h"
#include "base/AutoreleasePool.h"

namespace data_file_test {

using game_test_support::DataFileBytes;
using game_test_support::ScratchWritable;
namespace layout = data_file_layout;

// A fresh ScratchWritable comes with each test, so the data file one test writes and saves is not
// the one the next test loads.
class DataFileTest : public ::testing::Test {
 protected:
  // Clearing the current autorelease pool after every test lets whatever the test left in it go
  // before the next test starts.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  ScratchWritable scratch;
};

TEST_F(DataFileTest, PathIsTheVersionFolderOfTheWritablePathCreatedOnDemand) {
  const std::string folder = scratch.dir / "2.03";
  // The folder must not exist yet, so the check after the call shows dataFilePath made it rather
  // than finding it there.
  EXPECT_FALSE(kite::FileUtils::getInstance()->isDirectoryExist(folder));
  // The version string becomes a folder under the writable path, and the data file is data.zqm
  // inside it.
  EXPECT_EQ(dataFilePath("2.03"), folder + "/data.zqm");
  EXPECT_TRUE(kite::FileUtils::getInstance()->isDirectoryExist(folder));
}

// Each field written at its layout offset comes out in the field of that name.
TEST_F(DataFileTest, EveryFieldIsReadFromItsOffset) {
  // Each block below writes its own distinct values into one region, so a field read from a
  // neighbour's offset would not match what is expected of it.
  DataFileBytes file;
  {
    namespace f = layout::player;
    // Player fields are placed at the region's offset plus each field's offset, with no record
    // index.
    const size_t at = layout::kPlayerRegion.offset;
    file.putI32(at + f::kReserved0, -1);
    file.putI32(at + f::kDiamond, 12);
    // 4000000000 does not fit in an int32, so this checks that ActionPointTime is read as
    // unsigned.
    file.putU32(at + f::kActionPointTime, 4000000000u);
    // A negative gold value checks that the sign survives the load.
    file.putI32(at + f::kGold, -34);
    file.putI32(at + f::kReserved16, 56);
    file.putI32(at + f::kSpriteIndex, 3);
  }
  {
    namespace f = layout::hero;
    const size_t at = layout::kHeroRegion.offset;
    file.putI32(at + f::kReserved0, 7);
    file.putText(at + f::kHeroName, "Vimo");
    file.putI32(at + f::kHeroLevel, 8);
    file.putI32(at + f::kReserved40, 9);
    file.putI32(at + f::kHp, 10);
    file.putI32(at + f::kMaxHp, 11);
    const size_t floats[] = {f::kSp,   f::kStrength,  f::kSpeed,      f::kIntelligence, f::kJump,
                             f::kJumpDist, f::kJumpHeight, f::kMoveSpeed, f::kDownSpeed,    f::kUpSpeed};
    // The fields get 0.5, 1.5 … 9.5 in list order; halves are exact in float, so EXPECT_EQ needs
    // no tolerance, and two swapped offsets would fail.
    for (size_t i = 0; i < 10; ++i) file.putF32(at + floats[i], 0.5f + static_cast<float>(i));
  }
  {
    namespace f = layout::sprite;
    const size_t at = DataFileBytes::record(layout::kSpriteRegion, 2);
    file.putI32(at + f::kSpriteIndex, 2);
    // Reserved byte fields get short text so their raw bytes can be compared after the load.
    file.putText(at + f::kReserved4, "r4");
    file.putI32(at + f::kHp, 20);
    file.putText(at + f::kReserved428, "r428");
    file.putI32(at + f::kSpriteLevel, 21);
    file.putText(at + f::kReserved440, "r440");
    file.putF32(at + f::kEnergy, 22.5f);
    file.putF32(at + f::kMaxEnergy, 23.5f);
    file.putF32(at + f::kSpeed, 24.5f);
    file.putI32(at + f::kLocked, 1);
    file.putText(at + f::kDesc, "fairy");
    file.putF32(at + f::kPower, 25.5f);
    file.putF32(at + f::kSpiritual, 26.5f);
    file.putF32(at + f::kJump, 27.5f);
    file.putI32(at + f::kHeart, 28);
    file.putI32(at + f::kLuck, 29);
    file.putF32(at + f::kSpBonus, 30.5f);
  }
  {
    namespace f = layout::level;
    // The last record of the level, skill and dialog regions (95, 19, 28) is used, so records at
    // the far end of each region are read from the right place.
    const size_t at = DataFileBytes::record(layout::kLevelRegion, 95);
    const size_t ints[] = {f::kLevelIndex,  f::kParentIndex, f::kLevelState, f::kAreaIndex,  f::kReserved400,
                           f::kActionPointCost, f::kStarCount, f::kTimeLimit, f::kDifficulty, f::kBaseScore,
                           f::kReserved680, f::kGoldScore,   f::kStarScore,  f::kNoHurtScore, f::kGrade};
    // The fifteen ints get 100 to 114 in list order, one distinct value each.
    for (size_t i = 0; i < 15; ++i) file.putI32(at + ints[i], 100 + static_cast<int32_t>(i));
    file.putText(at + f::kLevelName, "name");
    file.putText(at + f::kMapFile, "map.ksb");
    file.putText(at + f::kLevelFile, "level.plist");
    file.putText(at + f::kStageImage, "stage.png");
    file.putText(at + f::kTitleImage, "title.png");
  }
  {
    namespace f = layout::skill;
    const size_t at = DataFileBytes::record(layout::kSkillRegion, 19);
    file.putText(at + f::kReserved0, "r0");
    file.putI32(at + f::kSpriteIndex, 3);
    file.putI32(at + f::kSkillLevel, 4);
    file.putI32(at + f::kUpgradeCost, 500);
    file.putText(at + f::kIconPath, "icon.png");
    file.putText(at + f::kAltIconPath, "alt.png");
    file.putText(at + f::kDesc, "skill");
  }
  {
    namespace f = layout::dialog;
    const size_t at = DataFileBytes::record(layout::kDialogRegion, 28);
    file.putI32(at + f::kDialogIndex, 28);
    file.putI32(at + f::kLevelIndex, 40);
    file.putI32(at + f::kSpeaker, 2);
    file.putI32(at + f::kReserved12, 41);
    file.putI32(at + f::kIsShown, 1);
    file.putText(at + f::kContent, "hello");
  }
  // The entity records checked below come from withCatalogue, since no put above writes the entity
  // region.
  file.withCatalogue();
  const std::string path = scratch.writeDataFile(file.str());

  const PlayerModel& p = *PlayerModelBLL::create(path)->getModel();
  EXPECT_EQ(p.Reserved0, -1);
  EXPECT_EQ(p.Diamond, 12);
  EXPECT_EQ(p.ActionPointTime, 4000000000u);
  EXPECT_EQ(p.Gold, -34);
  EXPECT_EQ(p.Reserved16, 56);
  EXPECT_EQ(p.SpriteIndex, 3);

  const HeroModel& h = *HeroModelBLL::create(path)->getModel();
  EXPECT_EQ(h.Reserved0, 7);
  EXPECT_STREQ(h.HeroName, "Vimo");
  EXPECT_EQ(h.HeroLevel, 8);
  EXPECT_EQ(h.Reserved40, 9);
  EXPECT_EQ(h.Hp, 10);
  EXPECT_EQ(h.MaxHp, 11);
  const float heroFloats[] = {h.Sp,       h.Strength,   h.Speed,     h.Intelligence, h.Jump,
                              h.JumpDist, h.JumpHeight, h.MoveSpeed, h.DownSpeed,    h.UpSpeed};
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(heroFloats[i], 0.5f + static_cast<float>(i)) << "hero float " << i;

  SpriteModelBLL* sprites = SpriteModelBLL::create(path);
  // Record counts per region are 4 sprites, 96 levels, 29 entities, 20 skills and 29 dialogs;
  // asserting them keeps each getModel index below in range.
  ASSERT_EQ(sprites->getModelCount(), 4);
  const SpriteModel& s = *sprites->getModel(2);
  EXPECT_EQ(s.SpriteIndex, 2);
  // Reserved byte arrays are compared over exactly the written length, without relying on a NUL
  // after the text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Reserved4), 2), "r4");
  EXPECT_EQ(s.Hp, 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Reserved428), 4), "r428");
  EXPECT_EQ(s.SpriteLevel, 21);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Reserved440), 4), "r440");
  EXPECT_EQ(s.Energy, 22.5f);
  EXPECT_EQ(s.MaxEnergy, 23.5f);
  EXPECT_EQ(s.Speed, 24.5f);
  EXPECT_EQ(s.Locked, 1);
  EXPECT_STREQ(s.Desc, "fairy");
  EXPECT_EQ(s.Power, 25.5f);
  EXPECT_EQ(s.Spiritual, 26.5f);
  EXPECT_EQ(s.Jump, 27.5f);
  EXPECT_EQ(s.Heart, 28);
  EXPECT_EQ(s.Luck, 29);
  EXPECT_EQ(s.SpBonus, 30.5f);

  LevelModelBLL* levels = LevelModelBLL::create(path);
  ASSERT_EQ(levels->getModelCount(), 96);
  const LevelModel& l = *levels->getModel(95);
  const int32_t levelInts[] = {l.LevelIndex,  l.ParentIndex, l.LevelState, l.AreaIndex,  l.Reserved400,
                               l.ActionPointCost, l.StarCount, l.TimeLimit, l.Difficulty, l.BaseScore,
                               l.Reserved680, l.GoldScore,   l.StarScore,  l.NoHurtScore, l.Grade};
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(levelInts[i], 100 + static_cast<int32_t>(i)) << "level int " << i;
  EXPECT_STREQ(l.LevelName, "name");
  EXPECT_STREQ(l.MapFile, "map.ksb");
  EXPECT_STREQ(l.LevelFile, "level.plist");
  EXPECT_STREQ(l.StageImage, "stage.png");
  EXPECT_STREQ(l.TitleImage, "title.png");

  EntityModelBLL* entities = EntityModelBLL::create(path);
  ASSERT_EQ(entities->getModelCount(), 29);
  const EntityModel& e = *entities->getModel(28);
  EXPECT_EQ(e.EntityIndex, 28);
  // EntityIceLand, name28 and the two sizes are the catalogue's values for record 28, not anything
  // written in this test.
  EXPECT_STREQ(e.EntityClassName, "EntityIceLand");
  EXPECT_STREQ(e.EntityName, "name28");
  EXPECT_STREQ(e.IconPath, "icon28.png");
  EXPECT_EQ(e.EntitySizeWidth, 60.0f);
  EXPECT_EQ(e.EntitySizeHeigth, 3.5f);

  SkillModelBLL* skills = SkillModelBLL::create(path);
  ASSERT_EQ(skills->getModelCount(), 20);
  const SkillModel& k = *skills->getModel(19);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(k.Reserved0), 2), "r0");
  EXPECT_EQ(k.SpriteIndex, 3);
  EXPECT_EQ(k.SkillLevel, 4);
  EXPECT_EQ(k.UpgradeCost, 500);
  EXPECT_STREQ(k.IconPath, "icon.png");
  EXPECT_STREQ(k.AltIconPath, "alt.png");
  EXPECT_STREQ(k.Desc, "skill");

  DialogModelBLL* dialogs = DialogModelBLL::create(path);
  ASSERT_EQ(dialogs->getModelCount(), 29);
  const DialogModel& d = *dialogs->getModel(28);
  EXPECT_EQ(d.DialogIndex, 28);
  EXPECT_EQ(d.LevelIndex, 40);
  EXPECT_EQ(d.Speaker, 2);
  EXPECT_EQ(d.Reserved12, 41);
  EXPECT_EQ(d.IsShown, 1);
  EXPECT_STREQ(d.Content, "hello");
  // An index past the last record or below zero gives null rather than a record.
  EXPECT_EQ(dialogs->getModel(29), nullptr);
  EXPECT_EQ(dialogs->getModel(-1), nullptr);
}

// Random bytes (odd floats, text without NULs, reserved bytes) survive a
// load and a save of every savable table unchanged: every byte of every
// record is some field's.
TEST_F(DataFileTest, EveryByteSurvivesALoadAndASave) {
  DataFileBytes file;
  std::mt19937 random(5);
  // A fixed seed makes the random file the same on every run, so a failure can be reproduced.
  for (uint8_t& byte : file.bytes) byte = static_cast<uint8_t>(random());
  const std::string path = scratch.writeDataFile(file.str());

  // Each save writes back what its load read; after all four saves the file must equal the random
  // original byte for byte.
  PlayerModelBLL::create(path)->saveData();
  SpriteModelBLL::create(path)->saveData();
  LevelModelBLL::create(path)->saveData();
  DialogModelBLL::create(path)->saveData();
  EXPECT_TRUE(kite::testing_support::TempDir::read(path) == file.str());

  // The tables never saved, through their codec into a blank region.
  auto reencoded = [&file](auto* loader) {
    using Model = std::remove_pointer_t<decltype(loader->getModel())>;
    // The buffer starts all zero, so any byte the codec skipped would stay zero and differ from
    // the random original slice at kRegion.offset; a match shows decoding then encoding keeps
    // every byte, even for tables never saved above.
    std::vector<uint8_t> blank(Model::kRegion.length(), 0);
    data_record_codec::encodeRecords(loader->getModel(), Model::kRegion.count, blank.data());
    return std::equal(blank.begin(), blank.end(), file.bytes.begin() + Model::kRegion.offset);
  };
  EXPECT_TRUE(reencoded(PlayerModelBLL::create(path)));
  EXPECT_TRUE(reencoded(HeroModelBLL::create(path)));
  EXPECT_TRUE(reencoded(SpriteModelBLL::create(path)));
  EXPECT_TRUE(reencoded(LevelModelBLL::create(path)));
  EXPECT_TRUE(reencoded(EntityModelBLL::create(path)));
  EXPECT_TRUE(reencoded(SkillModelBLL::create(path)));
  EXPECT_TRUE(reencoded(DialogModelBLL::create(path)));
}

TEST_F(DataFileTest, SavesOfTwoTablesKeepEachOthersChangesAndTheReservedBytes) {
  DataFileBytes file;
  file.withCatalogue().withReservedPattern();
  const std::string path = scratch.writeDataFile(file.str());

  // Both loaders read the file before either saves; had the level save written its whole loaded
  // image, it would undo the gold change, so the expected bytes show each save writes only its own
  // region.
  PlayerModelBLL* player = PlayerModelBLL::create(path);
  LevelModelBLL* levels = LevelModelBLL::create(path);
  player->getModel()->Gold = 1234;
  EXPECT_EQ(player->saveData(), 0);
  levels->getModel(7)->StarCount = 3;
  levels->getModel(7)->LevelState = 1;
  EXPECT_EQ(levels->saveData(), 0);

  // Only the three changed ints differ from the file as written; the reserved pattern must survive
  // both saves.
  DataFileBytes expected = file;
  expected.putI32(layout::kPlayerRegion.offset + layout::player::kGold, 1234);
  expected.putI32(DataFileBytes::record(layout::kLevelRegion, 7) + layout::level::kStarCount, 3);
  expected.putI32(DataFileBytes::record(layout::kLevelRegion, 7) + layout::level::kLevelState, 1);
  EXPECT_TRUE(kite::testing_support::TempDir::read(path) == expected.str());

  // A second loader of the same table saves its own copy: the later save wins.
  PlayerModelBLL* stale = PlayerModelBLL::create(path);
  // stale was loaded after Gold became 1234; player saves 5, then stale saves its 1234 over it, so
  // the file reads 1234.
  player->getModel()->Gold = 5;
  player->saveData();
  stale->saveData();
  EXPECT_EQ(PlayerModelBLL::create(path)->getModel()->Gold, 1234);
}

// A file that is missing, empty or ends inside a region loads that region as
// missing (all zero, nothing remembered) and is never written by a save.
TEST_F(DataFileTest, ShortOrMissingFilesLoadAsMissingAndAreNeverWritten) {
  DataFileBytes full;
  full.withCatalogue().withReservedPattern();
  full.putI32(layout::kPlayerRegion.offset + layout::player::kSpriteIndex, 2);
  full.putI32(layout::kPlayerRegion.offset + layout::player::kGold, 99);
  // Each length is compared by check against every table's region end, so at one length some
  // regions are whole and the rest are cut.
  const size_t lengths[] = {0, 23, 116, 71411, 135959};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string cut = full.str().substr(0, length);
    const std::string path = scratch.writeDataFile(cut);

    auto check = [&](auto* loader) {
      using Model = std::remove_pointer_t<decltype(loader->getModel())>;
      // A region counts as whole when the file reaches its end; a loader of a cut region keeps an
      // empty path, and that empty path is what keeps its saves from writing.
      const bool whole = length >= Model::kRegion.end();
      EXPECT_EQ(loader->getPath().empty(), !whole) << Model::kRegion.offset;
      if (!whole) {
        // A value-initialised Model is all zero, and every record of a cut region must equal it
        // byte for byte.
        const Model blank{};
        for (int i = 0; i < loader->getModelCount(); ++i) {
          EXPECT_EQ(std::memcmp(loader->getModel(i), &blank, sizeof blank), 0) << Model::kRegion.offset;
        }
      }
    };
    PlayerModelBLL* player = PlayerModelBLL::create(path);
    check(player);
    check(HeroModelBLL::create(path));
    check(SpriteModelBLL::create(path));
    check(LevelModelBLL::create(path));
    check(EntityModelBLL::create(path));
    check(SkillModelBLL::create(path));
    check(DialogModelBLL::create(path));
    // Gold 99 is only read back when the player region is whole.
    if (length >= layout::kPlayerRegion.end()) {
      EXPECT_EQ(player->getModel()->Gold, 99);
    }

    // Every savable table is saved after gold becomes 7; the saves of cut regions write nothing,
    // and the file never grows past its cut length.
    player->getModel()->Gold = 7;
    player->saveData();
    SpriteModelBLL::create(path)->saveData();
    LevelModelBLL::create(path)->saveData();
    DialogModelBLL::create(path)->saveData();
    // With the player region whole, only gold changes to 7 and the file keeps its cut length;
    // otherwise the file is exactly as it was written.
    const std::string expected = length >= layout::kPlayerRegion.end() ? [&] {
      DataFileBytes changed = full;
      changed.putI32(layout::kPlayerRegion.offset + layout::player::kGold, 7);
      return changed.str().substr(0, length);
    }()
                                                                        : cut;
    EXPECT_TRUE(kite::testing_support::TempDir::read(path) == expected);
  }

  // Missing: the fairy choice reads 0 and a save creates nothing.
  const std::string missing = scratch.dir / "none/data.zqm";
  // A path in a folder that does not exist loads all zero, so the chosen fairy reads 0; the save
  // creates no file, and TempDir::read reports <missing>.
  PlayerModelBLL* player = PlayerModelBLL::create(missing);
  EXPECT_EQ(player->getModel()->SpriteIndex, 0);
  player->saveData();
  EXPECT_EQ(kite::testing_support::TempDir::read(missing), "<missing>");
}

TEST_F(DataFileTest, ASaveOfAFileCutShortSinceTheLoadWritesNothing) {
  DataFileBytes full;
  const std::string path = scratch.writeDataFile(full.str());
  DialogModelBLL* dialogs = DialogModelBLL::create(path);
  ASSERT_FALSE(dialogs->getPath().empty());
  // The file was whole at load but is cut one byte short of the dialog region's end before the
  // save, so the save must look at the file again rather than trust what it saw at load.
  const std::string cut = full.str().substr(0, layout::kDialogRegion.end() - 1);
  scratch.writeDataFile(cut);
  dialogs->getModel(0)->IsShown = 1;
  dialogs->saveData();
  EXPECT_TRUE(kite::testing_support::TempDir::read(path) == cut);
}

// Bytes past the layout belong to no table: a save writes the layout back
// alone.
TEST_F(DataFileTest, ASaveOfAFileLongerThanTheLayoutWritesTheLayoutOnly) {
  DataFileBytes file;
  file.withCatalogue().withReservedPattern();
  // Bytes follow the layout; after the save the file equals the layout with gold 77, and the extra
  // bytes are gone.
  const std::string path = scratch.writeDataFile(file.str() + "padding");
  PlayerModelBLL* player = PlayerModelBLL::create(path);
  ASSERT_FALSE(player->getPath().empty());
  player->getModel()->Gold = 77;
  EXPECT_EQ(player->saveData(), 0);
  file.putI32(layout::kPlayerRegion.offset + layout::player::kGold, 77);
  EXPECT_TRUE(kite::testing_support::TempDir::read(path) == file.str());
}

TEST_F(DataFileTest, CatalogueDumpPrintsEveryRecordInItsFormat) {
  DataFileBytes file;
  file.withCatalogue();
  // A description that fills its field without a NUL prints whole and no further.
  const size_t desc = DataFileBytes::record(layout::kEntityRegion, 1) + layout::entity::kDesc;
  // Record 1's description fills all kDescSize bytes with 'd' and has no NUL, so the dump must
  // print exactly that many and stop at the field's end.
  file.putText(desc, std::string(layout::entity::kDescSize, 'd'));
  const std::string path = scratch.writeDataFile(file.str());

  EntityModelBLL* catalogue = EntityModelBLL::create(path);
  ::testing::internal::CaptureStdout();
  catalogue->printData();
  const std::string out = ::testing::internal::GetCapturedStdout();

  // A record prints as model[i], a newline, then Name[value] pairs with floats at two decimals,
  // and nothing separates one record from the next.
  const std::string first =
      "model[0]\nEntityIndex[0]EntityClassName[HeroBase]EntityName[name0]IconPath[icon0.png]Desc[]"
      "EntitySizeWidth[32.00]EntitySizeHeigth[0.00]";
  const std::string second = "model[1]\nEntityIndex[1]EntityClassName[EntityExit]EntityName[name1]IconPath[icon1.png]Desc[" +
                             std::string(layout::entity::kDescSize, 'd') +
                             "]EntitySizeWidth[33.00]EntitySizeHeigth[0.12]";
  const std::string last =
      "model[28]\nEntityIndex[28]EntityClassName[EntityIceLand]EntityName[name28]IconPath[icon28.png]Desc[]"
      "EntitySizeWidth[60.00]EntitySizeHeigth[3.50]";
  // The first two records must open the output and the last must close it.
  EXPECT_EQ(out.substr(0, first.size() + second.size()), first + second);
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  size_t records = 0;
  // Counting each occurrence of model[ checks that all 29 entity records print once.
  for (size_t at = out.find("model["); at != std::string::npos; at = out.find("model[", at + 1)) ++records;
  EXPECT_EQ(records, 29u);
}

}  // namespace data_file_test
