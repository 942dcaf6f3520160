// Fairy upgrades and level dialogues on generated data files, read back
// from the file after each save.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "data/DialogBLL.h"
#include "data/DialogModelBLL.h"
#include "data/SpriteBLL.h"
#include "data/SpriteModelBLL.h"
#include "game/GameTestSupport.h"
#include "base/AutoreleasePool.h"

using game_test_support::DataFileBytes;
using game_test_support::ScratchWritable;
namespace layout = data_file_layout;

namespace {

// Each test builds its own data file through the scratch member; TearDown drops the dialog
// singleton and empties the current autorelease pool, so nothing made with create() in one test
// reaches the next.
class SpriteAndDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DialogBLL::destroyInstance();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Byte offset of record i in a region of the generated file; a field's offset from the layout is
  // added to it.
  static size_t fairyAt(size_t i) { return DataFileBytes::record(layout::kSpriteRegion, i); }
  static size_t skillAt(size_t i) { return DataFileBytes::record(layout::kSkillRegion, i); }
  static size_t dialogAt(size_t i) { return DataFileBytes::record(layout::kDialogRegion, i); }

  // Fairy 1 at level 3 with skill records of levels 1..4 (cost 100 × level),
  // behind a record of fairy 0; fairy 2 at level 4.
  DataFileBytes fairies() {
    DataFileBytes file;
    // Every fairy record gets its own index and a Locked of 1, so clearing one fairy's flag can be
    // told apart from the others.
    for (size_t i = 0; i < layout::kSpriteRegion.count; ++i) {
      file.putI32(fairyAt(i) + layout::sprite::kSpriteIndex, static_cast<int32_t>(i));
      file.putI32(fairyAt(i) + layout::sprite::kLocked, 1);
    }
    file.putI32(fairyAt(1) + layout::sprite::kSpriteLevel, 3);
    file.putI32(fairyAt(2) + layout::sprite::kSpriteLevel, 4);
    // All skill records first name fairy 9, which no test asks about, so unused records count for
    // none of fairies 0 to 2.
    for (size_t i = 0; i < layout::kSkillRegion.count; ++i) file.putI32(skillAt(i) + layout::skill::kSpriteIndex, 9);
    file.putI32(skillAt(0) + layout::skill::kSpriteIndex, 0);
    file.putI32(skillAt(0) + layout::skill::kSkillLevel, 4);
    // Records 1 to 4 are fairy 1's levels 1 to 4, costing 100, 200, 300 and 400; records 5 to 8
    // are fairy 2's levels with no cost written.
    for (int level = 1; level <= 4; ++level) {
      const size_t at = skillAt(static_cast<size_t>(level));
      file.putI32(at + layout::skill::kSpriteIndex, 1);
      file.putI32(at + layout::skill::kSkillLevel, level);
      file.putI32(at + layout::skill::kUpgradeCost, 100 * level);
      file.putI32(skillAt(static_cast<size_t>(4 + level)) + layout::skill::kSpriteIndex, 2);
      file.putI32(skillAt(static_cast<size_t>(4 + level)) + layout::skill::kSkillLevel, level);
    }
    return file;
  }

  // Reads the saved data file whole, so a test can compare exactly what was written.
  std::string fileBytes() {
    std::ifstream in(scratch.dataFile(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  ScratchWritable scratch;
};

TEST_F(SpriteAndDialogTest, FairyLookupsAndTheNextLevelsPrice) {
  scratch.writeDataFile(fairies().str());
  SpriteBLL* sprites = SpriteBLL::create();
  ASSERT_NE(sprites, nullptr);

  SpriteModel fairy{};
  sprites->getSprite(2, &fairy);
  EXPECT_EQ(fairy.SpriteLevel, 4);
  fairy.Hp = 55;
  // An unknown index is not an error; the model passed in keeps its old values.
  sprites->getSprite(7, &fairy);  // no such fairy: left as it was
  EXPECT_EQ(fairy.Hp, 55);

  std::vector<SkillModel*> skills;
  sprites->getSkillsOfSprite(1, skills);
  // Fairy 1's four skill records come back in level order, skipping fairy 0's record in front of
  // them.
  ASSERT_EQ(skills.size(), 4u);
  EXPECT_EQ(skills[3]->SkillLevel, 4);

  SkillModel skill{};
  sprites->getSpriteSkill(1, 2, &skill);
  EXPECT_EQ(skill.UpgradeCost, 200);
  // No level-9 record exists, so the skill keeps the 200 left from the level-2 lookup.
  sprites->getSpriteSkill(1, 9, &skill);
  EXPECT_EQ(skill.UpgradeCost, 200);

  // Level 3 of 4 pays level 4's price; at the top the price is 0.
  EXPECT_EQ(sprites->getNextLevelCost(1), 400);
  EXPECT_EQ(sprites->getNextLevelCost(2), 0);
}

// Each instance reads the file when created: `before` keeps fairy 1 at level 3 after `changer`
// saves level 4, while a new instance sees the upgrade.
TEST_F(SpriteAndDialogTest, UpgradesAreSavedAndSeenOnlyByLaterInstances) {
  scratch.writeDataFile(fairies().str());
  SpriteBLL* before = SpriteBLL::create();
  SpriteBLL* changer = SpriteBLL::create();
  changer->levelUp(1);
  // Fairy 3's Locked goes from 1 to 0 in the file; fairy 2's stays 1.
  changer->clearNewFlag(3);

  // Reads the file directly, without any SpriteBLL, to see what was saved.
  SpriteModelBLL* stored = SpriteModelBLL::create(scratch.dataFile());
  EXPECT_EQ(stored->getModel(1)->SpriteLevel, 4);
  EXPECT_EQ(stored->getModel(3)->Locked, 0);
  EXPECT_EQ(stored->getModel(2)->Locked, 1);

  EXPECT_EQ(changer->getNextLevelCost(1), 0);
  EXPECT_EQ(before->getNextLevelCost(1), 400);
  EXPECT_EQ(SpriteBLL::create()->getNextLevelCost(1), 0);
}

TEST_F(SpriteAndDialogTest, DialogueLinesAreShownOnceAndSavedOnlyOnAChange) {
  DataFileBytes file;
  // Every line first belongs to level 50, so level 3 holds only the lines set below.
  for (size_t i = 0; i < layout::kDialogRegion.count; ++i) {
    file.putI32(dialogAt(i) + layout::dialog::kDialogIndex, static_cast<int32_t>(i));
    file.putI32(dialogAt(i) + layout::dialog::kLevelIndex, 50);
  }
  // Level 3 has lines 1 and 2 and a line already shown (4).
  for (size_t i : {1, 2, 4}) file.putI32(dialogAt(i) + layout::dialog::kLevelIndex, 3);
  file.putI32(dialogAt(4) + layout::dialog::kIsShown, 1);
  scratch.writeDataFile(file.str());

  DialogBLL* dialogs = DialogBLL::getInstance();
  std::vector<DialogModel*> lines;
  // Only lines not yet shown are returned: 1 and 2, not 4.
  dialogs->getDialogs(3, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]->DialogIndex, 2);

  dialogs->setDialogShown(1);
  EXPECT_TRUE(dialogs->hasDialog(3));
  dialogs->setDialogShown(2);
  EXPECT_FALSE(dialogs->hasDialog(3));

  // Mark the file behind the loader's back: a later save of the table
  // would overwrite the mark.
  DataFileBytes onDisk;
  const std::string saved = fileBytes();
  onDisk.bytes.assign(saved.begin(), saved.end());
  EXPECT_EQ(onDisk.i32(dialogAt(2) + layout::dialog::kIsShown), 1);
  onDisk.putI32(dialogAt(0) + layout::dialog::kSpeaker, 77);
  scratch.writeDataFile(onDisk.str());
  dialogs->setDialogShown(2);
  dialogs->setDialogShown(4);
  EXPECT_EQ(fileBytes(), onDisk.str());

  // A restart reads the lines as shown.
  DialogBLL::destroyInstance();
  // The new instance reads all of level 3's lines as shown, while level 50's lines are still
  // pending.
  EXPECT_FALSE(DialogBLL::getInstance()->hasDialog(3));
  EXPECT_TRUE(DialogBLL::getInstance()->hasDialog(50));
}

}  // namespace
