// The level files of the resource pack read back as the game reads them,
// and every file the data file names is in the pack.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "GameTables.h"
#include "LayoutTable.h"
#include "data/DialogModelBLL.h"
#include "data/EntityClassNames.h"
#include "data/EntityModelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/SkillModelBLL.h"
#include "game/data/PackTestSupport.h"
#include "base/AutoreleasePool.h"

namespace resource_pack_levels_test {

using kite::Value;
using kite::ValueMap;
using pack_test_support::packHas;
using pack_test_support::packPath;

// Keys each class saves besides "className" ('f' float, 'i' integer).
const std::map<std::string, std::map<std::string, char>>& keysByClass() {
  // Keys nearly every class saves: a float position x and y, an integer z and a float r.
  static const std::map<std::string, char> base = {{"x", 'f'}, {"y", 'f'}, {"z", 'i'}, {"r", 'f'}};
  // Adds the base keys to a class's own; std::map::insert skips a key already present, so a
  // class's own kind would win over the base one on a clash.
  auto with = [](std::map<std::string, char> own) {
    own.insert(base.begin(), base.end());
    return own;
  };
  static const std::map<std::string, char> scale = {{"ScaleX", 'f'}, {"ScaleY", 'f'}};
  // Adds ScaleX and ScaleY, then the base keys; EntityRig = scaled({}) therefore expects six keys
  // (x, y, z, r, ScaleX, ScaleY), seven entries with className.
  auto scaled = [&](std::map<std::string, char> own) {
    own.insert(scale.begin(), scale.end());
    return with(own);
  };
  // These groups are rebuilt on each call but only read while the static table is first
  // initialised.
  const std::map<std::string, char> shooter = {{"FireAngle", 'f'}, {"FirePower", 'f'}, {"DelayTime", 'f'}, {"WaitTime", 'f'}};
  const std::map<std::string, char> tile = {{"TileWidth", 'f'}, {"TileHeight", 'f'}};
  const std::map<std::string, char> colour = {{"IsFlipX", 'i'}, {"Color", 'i'}};
  // Built once, on the first call. EntityLand takes no base keys: it saves only the two end points
  // x, y, x1, y1 and has no z or r.
  static const std::map<std::string, std::map<std::string, char>> table = {
      {"HeroBase", with({{"jumpDist", 'f'}, {"jumpHeight", 'f'}, {"moveSpeed", 'f'}, {"downSpeed", 'f'}, {"upSpeed", 'f'}})},
      {"EntityExit", base},
      {"EntityLand", {{"x", 'f'}, {"y", 'f'}, {"x1", 'f'}, {"y1", 'f'}}},
      {"EntityBox", with({{"TextureID", 'i'}})},
      {"EntityDynamicTrack", scaled({{"moveSpeed", 'f'}, {"IsFlipX", 'i'}})},
      {"EntityStoneHammer", with({{"downSpeed", 'f'}, {"upSpeed", 'f'}, {"DelayTime", 'f'}})},
      {"EntityLadder", with(tile)},
      {"EntityDynamicPeaShooter", scaled(shooter)},
      {"EntityDynamicRabbit", base},
      {"EntityDynamicCloud", scaled({{"WaitTime", 'f'}, {"DelayTime", 'f'}, {"IsFlipX", 'i'}, {"BulletCount", 'i'},
                                     {"UpPowerSense", 'f'}})},
      {"EntityBlock", with(tile)},
      {"EntityRig", scaled({})},
      {"EntityDynamicSlime", base},
      {"EntityGoldCoin", base},
      {"EntitySpiderNet", base},
      {"EntityFireFlower", scaled({{"WaitTime", 'f'}, {"DurationTime", 'f'}, {"DelayTime", 'f'}})},
      {"EntityRainyCloud", base},
      {"EntityStar", base},
      {"EntityBook", base},
      {"EntityArrow", with({{"moveSpeed", 'f'}})},
      {"EntityPlatform", scaled({{"moveSpeed", 'f'}, {"WaitTime", 'f'}, {"DelayTime", 'f'}, {"IsFlipX", 'i'}})},
      {"EntityUnrealBrick", scaled({{"IsFlipX", 'i'}, {"TriggerX", 'f'}, {"OpaciDelta", 'f'}, {"IsReal", 'i'}})},
      {"EntityColorCtrlBrick", scaled(colour)},
      {"EntityColorCtrl", scaled(colour)},
      {"EntityDynamicCannon", scaled(shooter)},
      {"TextureObjGrass", scaled({{"TextureID", 'i'}, {"IsFlipX", 'i'}})},
      {"EntityKey", base},
      {"EntityDoor", base},
      {"EntityIceLand", with(tile)},
  };
  // A reference to the function-local static, so callers may keep it for the whole run.
  return table;
}

class ResourcePackLevelsTest : public ::testing::Test {
 protected:
  // Each test builds level and file reads that may leave autoreleased objects in the current pool;
  // clearing it here releases them, so one test's objects never carry into the next.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // The entity list of a child level record, as the game reads the file.
  kite::ValueVector entitiesOf(const LevelModel& level) {
    // Reads the level file the record names, resolved inside the pack, into a ValueMap through the
    // same file utility the game uses.
    const ValueMap root = kite::FileUtils::getInstance()->getValueMapFromFile(packPath(recordText(level.LevelFile)));
    const auto list = root.find("EntityList");
    // A file without an "EntityList", or with one that is not a vector, gives an empty list, which
    // the first test rejects with ASSERT_FALSE(entities.empty()).
    return list == root.end() || list->second.getType() != Value::Type::VECTOR ? kite::ValueVector()
                                                                              : list->second.asValueVector();
  }
  // Class name → count.
  std::map<std::string, int> classesOf(const kite::ValueVector& entities) {
    std::map<std::string, int> count;
    // Each entity adds one to its class's tally; callers read absent classes through operator[],
    // which gives 0.
    for (const Value& entity : entities) ++count[entity.asValueMap().at("className").asString()];
    return count;
  }

  // Made when the fixture is constructed, so each test reads the data file afresh.
  LevelModelBLL* levels = LevelModelBLL::create(packPath("data/data.db"));
};

// Every child level's file reads back with a hero, and every entity with
// exactly its class's keys, of the kinds the class saves, inside the map.
TEST_F(ResourcePackLevelsTest, EveryLevelFileReadsBackWithItsClassesKeys) {
  std::map<int, float> mapWidth;
  // Map widths are keyed by data-file record index, which is the model index i the loop below uses
  // for the upper bound on x.
  for (const respack::ChildLevel& child : respack::childLevels()) mapWidth[child.record] = child.mapWidth;
  int files = 0;
  for (int i = 0; i < levels->getModelCount(); ++i) {
    const LevelModel& level = *levels->getModel(i);
    // A negative ParentIndex marks a stage record, which has no level file; only child levels are
    // read and counted.
    if (level.ParentIndex < 0) continue;
    ++files;
    SCOPED_TRACE(recordText(level.LevelFile));
    const kite::ValueVector entities = entitiesOf(level);
    ASSERT_FALSE(entities.empty());
    // Read through operator[], so a level with no hero gives 0 and fails here.
    EXPECT_EQ(classesOf(entities)["HeroBase"], 1);
    for (const Value& value : entities) {
      ASSERT_EQ(value.getType(), Value::Type::MAP);
      const ValueMap& entity = value.asValueMap();
      const std::string className = entity.at("className").asString();
      SCOPED_TRACE(className);
      const auto expected = keysByClass().find(className);
      // A class absent from keysByClass stops this test, since its keys cannot be checked.
      ASSERT_NE(expected, keysByClass().end());
      // The +1 is "className"; a stray extra key fails even when every expected key is present.
      // EntityExit: 4 base keys + className = 5 entries.
      EXPECT_EQ(entity.size(), expected->second.size() + 1);
      for (const auto& [key, kind] : expected->second) {
        const auto found = entity.find(key);
        ASSERT_NE(found, entity.end()) << key;
        const Value::Type type = found->second.getType();
        if (kind == 'i') {
          EXPECT_EQ(type, Value::Type::INTEGER) << key;
        } else {
          // A float key may be read back as either DOUBLE or FLOAT, so both are accepted; an
          // integer key must read back as INTEGER.
          EXPECT_TRUE(type == Value::Type::DOUBLE || type == Value::Type::FLOAT) << key;
        }
      }
      const float x = entity.at("x").asFloat();
      EXPECT_GE(x, 0.0f);
      // x must lie between 0 and the map width listed for this record.
      EXPECT_LE(x, mapWidth[i]);
      // Clear of the joypad, whose arrows reach x 317.
      if (className == "HeroBase") {
        // The hero must start at x 360 or more.
        EXPECT_GE(x, 360.0f);
      }
    }
  }
  // The number of child levels read must equal the number childLevels() lists.
  EXPECT_EQ(files, static_cast<int>(mapWidth.size()));
}

// The first stage is played through three child levels, the second has
// gaps of spikes to jump and a slime, the showcase has one entity of every class.
TEST_F(ResourcePackLevelsTest, DesignsOfTheStages) {
  std::map<int, std::vector<int>> children;
  for (int i = 0; i < levels->getModelCount(); ++i)
    if (levels->getModel(i)->ParentIndex >= 0) children[levels->getModel(i)->ParentIndex].push_back(i);
  // Stage 0 must have exactly three child levels; the three checks below index them directly.
  ASSERT_EQ(children[0].size(), 3u);
  auto first = classesOf(entitiesOf(*levels->getModel(children[0][0])));
  EXPECT_GE(first["EntityLand"], 1);
  EXPECT_GE(first["EntityGoldCoin"], 1);
  EXPECT_GE(first["EntityStar"], 1);
  // Exactly one slime in the first level, while land, coins and stars need only be present.
  EXPECT_EQ(first["EntityDynamicSlime"], 1);
  auto second = classesOf(entitiesOf(*levels->getModel(children[0][1])));
  EXPECT_GE(second["EntityBlock"], 1);
  EXPECT_EQ(second["EntityKey"], 1);
  EXPECT_EQ(second["EntityDoor"], 1);
  auto third = classesOf(entitiesOf(*levels->getModel(children[0][2])));
  EXPECT_EQ(third["EntityExit"], 1);

  // Ground in pieces, spikes below the gaps between them, a slime, an exit.
  ASSERT_EQ(children[1].size(), 1u);
  // The second stage's single level: at least three ground blocks, at least two spike rigs, one
  // slime and one exit.
  auto spikes = classesOf(entitiesOf(*levels->getModel(children[1][0])));
  EXPECT_GE(spikes["EntityBlock"], 3);
  EXPECT_GE(spikes["EntityRig"], 2);
  EXPECT_EQ(spikes["EntityDynamicSlime"], 1);
  EXPECT_EQ(spikes["EntityExit"], 1);

  ASSERT_EQ(children[2].size(), 1u);
  auto showcase = classesOf(entitiesOf(*levels->getModel(children[2][0])));
  // The map's size counts distinct classes, so together with the per-name check this means every
  // class appears exactly once and no other class appears.
  EXPECT_EQ(showcase.size(), static_cast<size_t>(entity_class_names::kCount));
  for (const char* name : entity_class_names::kNames) EXPECT_EQ(showcase[name], 1) << name;
}

// Icons, skill pictures, stage and title pictures, portraits and level
// files are in the pack; a map layout is there or still waits for its
// widget writers.
TEST_F(ResourcePackLevelsTest, EveryPathTheDataFileNamesIsInThePack) {
  const std::string data = packPath("data/data.db");
  std::set<std::string> pendingLayouts;
  // Layouts with no writer are pending; a level's map file may be missing from the pack only if
  // its path is among these.
  for (const respack::LayoutEntry& layout : respack::layoutTable())
    if (!layout.write) pendingLayouts.insert(layout.path);

  EntityModelBLL* entities = EntityModelBLL::create(data);
  for (int i = 0; i < entities->getModelCount(); ++i)
    EXPECT_TRUE(packHas(recordText(entities->getModel(i)->IconPath))) << "entity " << i;
  SkillModelBLL* skills = SkillModelBLL::create(data);
  for (int i = 0; i < skills->getModelCount(); ++i) {
    EXPECT_TRUE(packHas(recordText(skills->getModel(i)->IconPath))) << "skill " << i;
    // Each skill needs both its icon and its alternate icon in the pack.
    EXPECT_TRUE(packHas(recordText(skills->getModel(i)->AltIconPath))) << "skill " << i;
  }
  for (int i = 0; i < levels->getModelCount(); ++i) {
    const LevelModel& level = *levels->getModel(i);
    SCOPED_TRACE("level " + std::to_string(i));
    // ParentIndex -1 is a stage record, which names a stage picture and a title picture; a record
    // with ParentIndex 0 or more is a child level, which names a level file and a map file.
    if (level.ParentIndex == -1) {
      EXPECT_TRUE(packHas(recordText(level.StageImage))) << recordText(level.StageImage);
      EXPECT_TRUE(packHas(recordText(level.TitleImage))) << recordText(level.TitleImage);
    } else if (level.ParentIndex >= 0) {
      EXPECT_TRUE(packHas(recordText(level.LevelFile))) << recordText(level.LevelFile);
      const std::string map = recordText(level.MapFile);
      EXPECT_TRUE(packHas(map) || pendingLayouts.count(map) == 1) << map;
    }
  }
  DialogModelBLL* dialogs = DialogModelBLL::create(data);
  for (int i = 0; i < dialogs->getModelCount(); ++i) {
    const DialogModel& line = *dialogs->getModel(i);
    // Only lines tied to a level (LevelIndex >= 0) and spoken by a fairy (Speaker not 0) need a
    // portrait.
    if (line.LevelIndex < 0 || line.Speaker == 0) continue;
    char portrait[64];
    // The speaker number fills both slots; speaker 2 gives "imgs/pic_fairy02_2.png".
    snprintf(portrait, sizeof(portrait), "imgs/pic_fairy0%d_%d.png", line.Speaker, line.Speaker);
    EXPECT_TRUE(packHas(portrait)) << portrait;
  }
}

}  // namespace resource_pack_levels_test
