// The data file of the resource pack read back through the game's seven
// table loaders: the values a fresh game starts from.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/DataFileLayout.h"
#include "data/DialogModelBLL.h"
#include "data/EntityClassNames.h"
#include "data/EntityModelBLL.h"
#include "data/HeroModelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "data/SkillModelBLL.h"
#include "data/SpriteModelBLL.h"
#include "game/data/PackTestSupport.h"
#include "base/AutoreleasePool.h"

namespace resource_pack_data_test {

using pack_test_support::packPath;

// Every test reads tables from the same pack file through load<>(), and TearDown empties the
// current autorelease pool after each test so that objects from one test's loaders do not outlive
// that test.
class ResourcePackDataTest : public ::testing::Test {
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // A loader whose getPath() differs from the requested path counts as a failed load. The check is
  // non-fatal, so the loader is still returned and the caller's own field checks go on to run
  // against it.
  template <typename Loader>
  Loader* load() {
    Loader* loader = Loader::create(path);
    EXPECT_EQ(loader->getPath(), path) << "the pack's data file does not load";
    return loader;
  }

  // Resolved once per fixture through packPath, so every loader and the raw file read below open
  // the same data file.
  const std::string path = packPath("data/data.db");
};

TEST_F(ResourcePackDataTest, FileHasTheLayoutsLength) {
  // The whole file is read as raw bytes, and its byte count must match the layout's fixed size
  // before any table contents are trusted.
  const kite::Data data = kite::FileUtils::getInstance()->getDataFromFile(path);
  EXPECT_EQ(static_cast<size_t>(data.getSize()), data_file_layout::kFileSize);
}

TEST_F(ResourcePackDataTest, PlayerAndHeroStartAsTheGameExpects) {
  const PlayerModel& player = *load<PlayerModelBLL>()->getModel();
  EXPECT_EQ(player.Gold, 1500);
  EXPECT_EQ(player.ActionPointTime, 0u) << "points read as full";
  EXPECT_EQ(player.SpriteIndex, 0);

  const HeroModel& hero = *load<HeroModelBLL>()->getModel();
  EXPECT_GT(recordText(hero.HeroName).size(), 0u);
  EXPECT_GE(hero.HeroLevel, 1);
  EXPECT_EQ(hero.Hp, 100);
  EXPECT_EQ(hero.MaxHp, 100);
  EXPECT_FLOAT_EQ(hero.JumpHeight, 14.0f);
  EXPECT_FLOAT_EQ(hero.MoveSpeed, 6.0f);
  EXPECT_FLOAT_EQ(hero.DownSpeed, 1.5f);
}

// Fairies 1 and 2 are for sale; each fairy has five skills whose upgrade
// cost rises with the level and whose pictures are in the pack.
TEST_F(ResourcePackDataTest, FairiesAndTheirSkills) {
  SpriteModelBLL* fairies = load<SpriteModelBLL>();
  // Entry i is fairy i's Locked value: fairies 1 and 2 carry 1, and fairies 0 and 3 carry 0.
  const int expectedLocked[4] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    const SpriteModel& fairy = *fairies->getModel(i);
    SCOPED_TRACE("fairy " + std::to_string(i));
    EXPECT_EQ(fairy.SpriteIndex, i);
    EXPECT_EQ(fairy.SpriteLevel, 1);
    EXPECT_FLOAT_EQ(fairy.Energy, 100.0f);
    EXPECT_FLOAT_EQ(fairy.MaxEnergy, 100.0f);
    EXPECT_EQ(fairy.Locked, expectedLocked[i]);
    // Heart and Luck must each lie in the closed range 0 to 8.
    EXPECT_GE(fairy.Heart, 0);
    EXPECT_LE(fairy.Heart, 8);
    EXPECT_GE(fairy.Luck, 0);
    EXPECT_LE(fairy.Luck, 8);
    EXPECT_GT(recordText(fairy.Desc).size(), 0u);
  }

  SkillModelBLL* skills = load<SkillModelBLL>();
  std::map<int, std::vector<const SkillModel*>> byFairy;
  // Skills are grouped by SpriteIndex in table order. The level loop below takes list[level - 1]
  // by position, so each fairy's skills must appear in the table ordered by level. For example,
  // fairy 2's third listed skill must have SkillLevel 3 and must cost more than its second.
  for (int i = 0; i < skills->getModelCount(); ++i) byFairy[skills->getModel(i)->SpriteIndex].push_back(skills->getModel(i));
  ASSERT_EQ(byFairy.size(), 4u);
  for (const auto& [fairy, list] : byFairy) {
    SCOPED_TRACE("skills of fairy " + std::to_string(fairy));
    ASSERT_EQ(list.size(), 5u);
    for (size_t level = 1; level <= 5; ++level) {
      const SkillModel& skill = *list[level - 1];
      EXPECT_EQ(skill.SkillLevel, static_cast<int>(level));
      if (level > 1) {
        EXPECT_GT(skill.UpgradeCost, list[level - 2]->UpgradeCost);
      }
      EXPECT_GT(recordText(skill.Desc).size(), 0u);
      EXPECT_NE(recordText(skill.IconPath), recordText(skill.AltIconPath));
    }
  }
}

// The catalogue names the factory's classes in type order; the hero and the
// track take their body sizes from it.
TEST_F(ResourcePackDataTest, EntityCatalogue) {
  EntityModelBLL* catalogue = load<EntityModelBLL>();
  // The row count must equal the class-name count, so getModel(type) is valid for every type in
  // the loop, and row type must name class kNames[type].
  ASSERT_EQ(catalogue->getModelCount(), entity_class_names::kCount);
  for (int type = 0; type < entity_class_names::kCount; ++type) {
    const EntityModel& entity = *catalogue->getModel(type);
    SCOPED_TRACE("type " + std::to_string(type));
    EXPECT_EQ(entity.EntityIndex, type);
    EXPECT_EQ(recordText(entity.EntityClassName), entity_class_names::kNames[type]);
    EXPECT_GT(recordText(entity.EntityName).size(), 0u);
    EXPECT_GT(recordText(entity.Desc).size(), 0u);
  }
  // Only types 0 and 4 have their body sizes pinned: 25 x 45 and 216 x 27.5.
  EXPECT_FLOAT_EQ(catalogue->getModel(0)->EntitySizeWidth, 25.0f);
  EXPECT_FLOAT_EQ(catalogue->getModel(0)->EntitySizeHeigth, 45.0f);
  EXPECT_FLOAT_EQ(catalogue->getModel(4)->EntitySizeWidth, 216.0f);
  EXPECT_FLOAT_EQ(catalogue->getModel(4)->EntitySizeHeigth, 27.5f);
}

// Two areas of main levels; every main level has one to three child levels
// in area 0, so that the stage map never lists a child as a page.
TEST_F(ResourcePackDataTest, LevelTable) {
  LevelModelBLL* table = load<LevelModelBLL>();
  ASSERT_EQ(table->getModelCount(), 96);
  std::map<int, std::vector<int>> statesOfArea;
  std::map<int, int> childrenOf;
  for (int i = 0; i < 96; ++i) {
    const LevelModel& level = *table->getModel(i);
    SCOPED_TRACE("level " + std::to_string(i));
    EXPECT_EQ(level.LevelIndex, i);
    // ParentIndex sorts each row into one of three kinds. A value of -1 is a main level. Any
    // non-negative value is a child that must point at a main level in area 0. Anything else must
    // be -2, in area 0 with state -1.
    if (level.ParentIndex == -1) {
      // States are appended in row order, so the per-area vectors compared after the loop depend
      // on the order of main levels in the table.
      statesOfArea[level.AreaIndex].push_back(level.LevelState);
      EXPECT_GT(level.TimeLimit, 0);
      EXPECT_GT(level.ActionPointCost, 0);
      EXPECT_GT(recordText(level.LevelName).size(), 0u);
    } else if (level.ParentIndex >= 0) {
      ASSERT_LT(level.ParentIndex, 96);
      EXPECT_EQ(table->getModel(level.ParentIndex)->ParentIndex, -1) << "a child's parent is a main level";
      ++childrenOf[level.ParentIndex];
      EXPECT_EQ(level.AreaIndex, 0);
      const std::string map = recordText(level.MapFile);
      const std::string file = recordText(level.LevelFile);
      // A name such as "maps/a.ksb" with "stages/a.plist" passes. "/a.plist" fails, because the
      // slash is at index 0 and so there is no directory part.
      EXPECT_EQ(map.substr(map.size() - 4), ".ksb") << map;
      const size_t slash = file.rfind('/');
      EXPECT_TRUE(slash != std::string::npos && slash > 0 && slash + 1 < file.size()) << "dir/file: " << file;
      EXPECT_EQ(file.substr(file.size() - 6), ".plist") << file;
    } else {
      EXPECT_EQ(level.ParentIndex, -2);
      EXPECT_EQ(level.AreaIndex, 0);
      EXPECT_EQ(level.LevelState, -1);
    }
  }
  // Area 1: level 0 playable, level 1 locked until level 0 is won, the
  // showcase playable. Area 2: two locked levels, so a locked area.
  EXPECT_EQ(statesOfArea[1], (std::vector<int>{1, -1, 1}));
  EXPECT_EQ(statesOfArea[2], (std::vector<int>{-1, -1}));
  // The operator[] reads above insert empty entries for areas 1 and 2 if they are missing. A size
  // of 2 therefore holds only if every main level lies in area 1 or area 2.
  EXPECT_EQ(statesOfArea.size(), 2u);
  EXPECT_EQ(childrenOf[0], 3);
  EXPECT_EQ(childrenOf[1], 1);
  // Main levels 0 to 4 must each have one to three children. childrenOf[main] yields 0 for a level
  // with no children, so that case fails the lower bound.
  for (int main = 0; main < 5; ++main) {
    EXPECT_GE(childrenOf[main], 1) << main;
    EXPECT_LE(childrenOf[main], 3) << main;
  }
}

TEST_F(ResourcePackDataTest, DialoguesOfTheFirstLevel) {
  // Each row's DialogIndex must equal its position. Rows with LevelIndex -1 skip the remaining
  // checks, and every other row must belong to level 0, start unshown, have text, and come from
  // speaker 0 or 1.
  DialogModelBLL* dialogs = load<DialogModelBLL>();
  std::set<int> speakers;
  for (int i = 0; i < dialogs->getModelCount(); ++i) {
    const DialogModel& line = *dialogs->getModel(i);
    EXPECT_EQ(line.DialogIndex, i);
    if (line.LevelIndex == -1) continue;
    EXPECT_EQ(line.LevelIndex, 0);
    EXPECT_EQ(line.IsShown, 0);
    EXPECT_GT(recordText(line.Content).size(), 0u);
    speakers.insert(line.Speaker);
  }
  EXPECT_EQ(speakers, (std::set<int>{0, 1}));
}

}  // namespace resource_pack_data_test
