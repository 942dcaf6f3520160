// The purse and action points, and the level table's progress, on generated
// data files with a fixed clock; every change is read back from the file.
#include <gtest/gtest.h>

#include <vector>

#include "data/LevelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/PlayerBLL.h"
#include "data/PlayerModelBLL.h"
#include "game/GameTestSupport.h"
#include "game/InjectedClockAndRandom.h"
#include "base/AutoreleasePool.h"

using game_test_support::DataFileBytes;
using game_test_support::InjectedClockAndRandom;
using game_test_support::ScratchWritable;
namespace layout = data_file_layout;

namespace {

// The injected clock returns this fixed time, so each case's stamp is kNow minus its age, and the
// ages are exact.
constexpr int32_t kNow = 1700000000;

class PlayerAndLevelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Both singletons are destroyed so the next test loads them again from its own file.
    PlayerBLL::destroyInstance();
    LevelBLL::destroyInstance();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Reading through a fresh loader shows what reached the file, not what the singletons hold in
  // memory.
  PlayerModel storedPlayer() { return *PlayerModelBLL::create(scratch.dataFile())->getModel(); }
  LevelModel storedLevel(int i) { return *LevelModelBLL::create(scratch.dataFile())->getModel(i); }

  // Only the action point stamp and gold are set; the rest of the file is the default image.
  void writePlayer(uint32_t stamp, int32_t gold) {
    DataFileBytes file;
    file.putU32(layout::kPlayerRegion.offset + layout::player::kActionPointTime, stamp);
    file.putI32(layout::kPlayerRegion.offset + layout::player::kGold, gold);
    scratch.writeDataFile(file.str());
  }

  struct Level {
    int parent;
    int area;
    int state;
  };
  // Records 0.. as given; the rest of the 96 are in no area (-1).
  void writeLevels(const std::vector<Level>& levels) {
    DataFileBytes file;
    for (size_t i = 0; i < layout::kLevelRegion.count; ++i) {
      const size_t at = DataFileBytes::record(layout::kLevelRegion, i);
      // Unlisted records get parent -2, so they are neither main levels nor children of any listed
      // record.
      const Level level = i < levels.size() ? levels[i] : Level{-2, -1, -1};
      file.putI32(at + layout::level::kLevelIndex, static_cast<int32_t>(i));
      file.putI32(at + layout::level::kParentIndex, level.parent);
      file.putI32(at + layout::level::kAreaIndex, level.area);
      file.putI32(at + layout::level::kLevelState, level.state);
      // Difficulty 7 on every record lets the finish test show that the result's difficulty of 99
      // is never stored.
      file.putI32(at + layout::level::kDifficulty, 7);
    }
    scratch.writeDataFile(file.str());
  }

  // Difficulty 99 and Reserved680 98 differ from the file's 7 and 0; the finish test expects the
  // file's values, so only the scores, grade and star count are copied in.
  static LevelModel resultFor(int index, int base) {
    LevelModel result{};
    result.LevelIndex = index;
    result.BaseScore = base;
    result.GoldScore = 11;
    result.StarScore = 12;
    result.NoHurtScore = 13;
    result.Grade = 2;
    result.StarCount = 3;
    result.Difficulty = 99;
    result.Reserved680 = 98;
    return result;
  }

  ScratchWritable scratch;
  // The clock always returns kNow.
  InjectedClockAndRandom clock{{[] { return kNow; }, nullptr}};
};

TEST_F(PlayerAndLevelTest, ActionPointsComeBackOverTimeAndAreSpentFromTheStamp) {
  // The cases encode 900 seconds a point and a full bar of 100 at 90000 seconds: age 200000 gives
  // 100 points, and spending 10 leaves an age of 90000 - 9000 = 81000, so 9000 seconds remain to
  // full; a refused spend leaves the stamp alone.
  struct Case {
    int32_t age;  // now - stamp
    int points;
    int spend;
    bool spent;
    int32_t ageAfter;
    int secondsToFull;
  } cases[] = {
      // Exactly the points banked are enough.
      {4500, 5, 5, true, 0, 90000},
      {4499, 4, 5, false, 4499, 85501},
      {4501, 5, 5, true, 1, 89999},
      // Banked time beyond a full bar is forgotten; all 100 can be spent.
      {200000, 100, 10, true, 81000, 9000},
      {90000, 100, 100, true, 0, 90000},
      {89100, 99, 0, true, 89100, 900},
      // A clock set back before the stamp: negative points, nothing spent.
      {-1800, -2, 1, false, -1800, 91800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    // Gold stays at 300 in every case; only the stamp varies.
    writePlayer(static_cast<uint32_t>(kNow - c.age), 300);
    PlayerBLL* player = PlayerBLL::getInstance();
    EXPECT_EQ(player->getActionPoints(), c.points);
    EXPECT_EQ(player->useActionPoints(c.spend), c.spent);
    // The stamp is read from the file, so a spend is saved at once.
    EXPECT_EQ(static_cast<int32_t>(storedPlayer().ActionPointTime), kNow - c.ageAfter);
    EXPECT_EQ(player->getSecondsToFullActionPoints(), c.secondsToFull);
    // Destroying the singleton makes the next case load the newly written file.
    PlayerBLL::destroyInstance();
  }
}

TEST_F(PlayerAndLevelTest, GoldAndTheChosenFairyAreSavedAtOnce) {
  writePlayer(0, 300);
  PlayerBLL* player = PlayerBLL::getInstance();
  // No lower bound: callers check the purse.
  player->addGold(-500);
  // 300 - 500 = -200, stored as it is.
  EXPECT_EQ(storedPlayer().Gold, -200);
  player->setSelectedSprite(3);
  EXPECT_EQ(storedPlayer().SpriteIndex, 3);
  EXPECT_EQ(player->getPlayerModel()->Gold, -200);
}

TEST_F(PlayerAndLevelTest, GradesAtTheBoundaries) {
  // Scores of 2000 and up grade 1, 1750 and up grade 2, 1500 and up grade 3, and anything lower,
  // negatives included, grades 4.
  const int cases[][2] = {{2000, 1}, {1999, 2}, {1750, 2}, {1749, 3}, {1500, 3}, {1499, 4}, {-5, 4}};
  for (const auto& c : cases) EXPECT_EQ(LevelBLL::getInstance()->getGrade(c[0]), c[1]) << c[0];
}

TEST_F(PlayerAndLevelTest, QueriesWalkTheTableInOrder) {
  // Area 1: main 0 with children 1, 2; main 3. Area 2: main 4 (locked).
  writeLevels({{-1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {-1, 1, 0}, {-1, 2, -1}, {4, 2, 0}});
  LevelBLL* levels = LevelBLL::getInstance();
  std::vector<LevelModel*> found;
  levels->getMainLevels(found);
  // Main levels are the records with parent -1, in table order (0, 3 and 4), so the second one is
  // record 3.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[1]->LevelIndex, 3);
  found.clear();
  levels->getChildLevels(0, found);
  ASSERT_EQ(found.size(), 2u);
  // The results point into the singleton's table, the same pointers getLevel returns.
  EXPECT_EQ(found[1], levels->getLevel(2));
  found.clear();
  levels->getLevelsOfArea(2, found);
  EXPECT_EQ(found.size(), 2u);
  // Unlisted records have area -1, so the highest area is 2.
  EXPECT_EQ(levels->getMaxArea(), 2);
  // Locked means no record at 0 or above; an area without records is locked.
  EXPECT_FALSE(levels->isAreaLocked(1));
  EXPECT_FALSE(levels->isAreaLocked(2));  // record 5 holds 0
  EXPECT_TRUE(levels->isAreaLocked(3));
}

TEST_F(PlayerAndLevelTest, AnAreaOfOnlyMinusOneIsLockedAndUnlockingOpensItsFirstRecord) {
  writeLevels({{-1, 1, 1}, {-1, 2, -1}, {1, 2, -1}});
  LevelBLL* levels = LevelBLL::getInstance();
  // Both records of area 2 hold -1.
  EXPECT_TRUE(levels->isAreaLocked(2));
  levels->unlockArea(2);
  EXPECT_FALSE(levels->isAreaLocked(2));
  // Only the first record of the area opens, to state 1, and it is saved at once.
  EXPECT_EQ(storedLevel(1).LevelState, 1);
  EXPECT_EQ(storedLevel(2).LevelState, -1);
}

TEST_F(PlayerAndLevelTest, FinishingALevelStoresItsResultAndUnlocksTheNext) {
  struct Case {
    const char* name;
    std::vector<Level> table;
    int finished;
    bool unlockNext;
    int successor;  // -1: none
    int successorState;
  } cases[] = {
      // The next main level of the area, past a child level of another.
      {"in area", {{-1, 1, 0}, {0, 1, -1}, {-1, 2, -1}, {-1, 1, -1}}, 0, true, 3, 1},
      {"next area", {{-1, 1, 1}, {-1, 1, 0}, {-1, 2, -1}, {2, 2, -1}}, 1, true, 2, 1},
      {"no next area", {{-1, 1, 1}, {-1, 1, 0}}, 1, true, -1, 0},
      {"playable successor", {{-1, 1, 1}, {-1, 1, 2}}, 0, true, 1, 2},
      {"lost run", {{-1, 1, 0}, {-1, 1, -1}}, 0, false, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeLevels(c.table);
    const size_t rest = c.table.size();
    // In area: finishing 0 skips child 1 and record 2 of area 2 and opens main 3. Next area:
    // record 1 is the last main level of area 1, so area 2's first record opens. A successor
    // already at 2 keeps it, and with unlockNext false no other record changes, yet the finished
    // record is still stored.
    LevelBLL::getInstance()->finishLevel(resultFor(c.finished, 1800), c.unlockNext);
    const LevelModel stored = storedLevel(c.finished);
    EXPECT_EQ(stored.LevelState, 1);
    EXPECT_EQ(stored.BaseScore, 1800);
    EXPECT_EQ(stored.GoldScore, 11);
    EXPECT_EQ(stored.StarScore, 12);
    EXPECT_EQ(stored.NoHurtScore, 13);
    EXPECT_EQ(stored.Grade, 2);
    EXPECT_EQ(stored.StarCount, 3);
    // Difficulty and Reserved680 keep the file's values, not the result's 99 and 98.
    EXPECT_EQ(stored.Difficulty, 7);
    EXPECT_EQ(stored.Reserved680, 0);
    for (size_t i = 0; i < rest; ++i) {
      if (static_cast<int>(i) == c.finished) continue;
      const int expected = static_cast<int>(i) == c.successor ? c.successorState : c.table[i].state;
      EXPECT_EQ(storedLevel(static_cast<int>(i)).LevelState, expected) << "record " << i;
    }
    LevelBLL::destroyInstance();
    // A lost run has no successor to unlock, so the second half is skipped.
    if (!c.unlockNext) continue;

    // A win that does not beat the stored result unlocks the same successor
    // and leaves the finished record as it was.
    writeLevels(c.table);
    LevelBLL::getInstance()->unlockNextLevel(c.finished);
    for (size_t i = 0; i < rest; ++i) {
      const int expected = static_cast<int>(i) == c.successor ? c.successorState : c.table[i].state;
      EXPECT_EQ(storedLevel(static_cast<int>(i)).LevelState, expected) << "record " << i << " after a lower win";
    }
    // The file's BaseScore of 0 is untouched because unlockNextLevel stores no result.
    EXPECT_EQ(storedLevel(c.finished).BaseScore, 0);
    LevelBLL::destroyInstance();
  }
}

TEST_F(PlayerAndLevelTest, AResultForARecordOutsideTheTableChangesNothing) {
  writeLevels({{-1, 1, 0}});
  // 96 is one past the last of the 96 records and -1 is below the first; neither a finish nor an
  // unlock may touch any record for them.
  LevelBLL::getInstance()->finishLevel(resultFor(96, 1800), true);
  LevelBLL::getInstance()->finishLevel(resultFor(-1, 1800), true);
  LevelBLL::getInstance()->unlockNextLevel(96);
  LevelBLL::getInstance()->unlockNextLevel(-1);
  EXPECT_EQ(storedLevel(0).LevelState, 0);
  EXPECT_EQ(LevelBLL::getInstance()->getLevel(96), nullptr);
}

}  // namespace
