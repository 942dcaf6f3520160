// The dialogue box over a running scene: the level's unseen lines one per
// tap, each stored as seen the moment it shows, the portraits and the arrow
// marker of the speaker, and nothing again after a relaunch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DialogBLL.h"
#include "data/DialogModelBLL.h"
#include "game/hud/HudTestSupport.h"
#include "hud/GameUILayer.h"
#include "hud/PopDialogLayer.h"
#include "screens/LayoutPoints.h"
#include "stage/GameBLL.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace pop_dialog_layer_test {

namespace layout = data_file_layout;
using hud_test_support::showsPicture;
using hud_test_support::tap;

// The level whose lines the test plants; every other dialogue record is moved to level 9 so that
// only these four lines can belong to it.
constexpr int kLevel = 4;

// One dialogue record to write: its index in the dialogue region, its level, its speaker, its seen
// flag (0 or 1) and its text.
struct Line {
  int record;
  int level;
  int speaker;
  int shown;
  std::string content;
};

// Level 4 has three unseen lines (records 3, 5, 7: the hero, fairy 3,
// fairy 2) and one seen already; the rest belong to level 9.
inline std::string dialogueDataFile() {
  const std::vector<Line> lines = {{3, kLevel, 0, 0, "first"},  {4, kLevel, 1, 1, "seen before"},
                                   {5, kLevel, 3, 0, "second"}, {7, kLevel, 2, 0, "third"}};
  // Starts from the stage support's data file and rewrites only the dialogue region, so the other
  // tables keep their usual content.
  const std::string base = stage_test_support::dataFileWith({});
  game_test_support::DataFileBytes file;
  file.bytes.assign(base.begin(), base.end());
  // Every record is first given its own index as its dialogue index and level 9. The loop at 821
  // then overwrites records 3, 4, 5 and 7 with level 4.
  for (size_t i = 0; i < layout::kDialogRegion.count; ++i) {
    const size_t at = game_test_support::DataFileBytes::record(layout::kDialogRegion, i);
    file.putI32(at + layout::dialog::kDialogIndex, static_cast<int32_t>(i));
    file.putI32(at + layout::dialog::kLevelIndex, 9);
  }
  for (const Line& line : lines) {
    const size_t at = game_test_support::DataFileBytes::record(layout::kDialogRegion, line.record);
    file.putI32(at + layout::dialog::kLevelIndex, line.level);
    file.putI32(at + layout::dialog::kSpeaker, line.speaker);
    file.putI32(at + layout::dialog::kIsShown, line.shown);
    file.putText(at + layout::dialog::kContent, line.content);
  }
  return file.str();
}

class PopDialogLayerTest : public hud_test_support::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    // Writing the file in SetUp puts the planted lines in place before any test opens a box or
    // starts the controller.
    scratch.writeDataFile(dialogueDataFile());
  }
  void TearDown() override {
    GameBLL::destroyInstance();
    // Destroying the dialogue singleton keeps a table built from this test's file from carrying
    // over into the next test.
    DialogBLL::destroyInstance();
    HudTest::TearDown();
  }

  // Which of the records are stored as seen in the file.
  std::vector<int> storedShown() const {
    std::vector<int> shown;
    // A fresh table read from the file shows what has been written to disk, not what the singleton
    // holds in memory. Record 4 is seen from the start, so it appears in every expected list.
    DialogModelBLL* table = DialogModelBLL::create(scratch.dataFile());
    for (int i = 0; i < table->getModelCount(); ++i)
      if (table->getModel(i)->IsShown != 0) shown.push_back(i);
    return shown;
  }

  PopDialogLayer* openBox(int level) {
    PopDialogLayer* box = PopDialogLayer::create();
    scene->addChild(box, 10000000);
    box->showDialog(level);
    return box;
  }
};

TEST_F(PopDialogLayerTest, EachTapShowsOneLineAndStoresItAsSeen) {
  PopDialogLayer* box = openBox(kLevel);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->getTextLabel(), nullptr);
  ASSERT_NE(box->getHeroImage(), nullptr);
  ASSERT_NE(box->getFairyImage(), nullptr);
  ASSERT_EQ(box->getDialogs().size(), 3u);
  // The box removes itself from the scene after the last tap. The retain keeps it alive for the
  // checks at 899 and 900, and the release at 901 balances it.
  box->retain();

  struct Shown {
    std::string text;
    bool heroShown;
    std::string portrait;
    float arrowsX;
    std::vector<int> stored;
  };
  // The arrow marker sits at 0.8 of the visible width for the hero and 0.3 for a fairy. Each step
  // adds the record it shows to the stored list, for example step two adds record 5 to {3, 4}.
  const Shown steps[] = {
      {"first", true, "", 0.8f, {3, 4}},
      {"second", false, "imgs/pic_fairy03_3.png", 0.3f, {3, 4, 5}},
      {"third", false, "imgs/pic_fairy02_2.png", 0.3f, {3, 4, 5, 7}},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // showDialog itself shows the first line, so only the second and third lines need a tap.
    if (i > 0) tap(kite::Vec2(640, 400));
    const Shown& step = steps[i];
    EXPECT_EQ(box->getParent(), scene);
    // The index counts the lines shown so far, for example 1 while "first" is up.
    EXPECT_EQ(box->getIndex(), static_cast<int>(i + 1));
    EXPECT_EQ(box->getTextLabel()->getString(), step.text);
    EXPECT_EQ(box->getHeroImage()->isVisible(), step.heroShown);
    EXPECT_EQ(box->getFairyImage()->isVisible(), !step.heroShown);
    if (!step.portrait.empty()) {
      EXPECT_TRUE(showsPicture(box->getFairyImage(), step.portrait));
    }
    EXPECT_EQ(box->getArrows()->getPosition(), getVisibleRatioPoint(step.arrowsX, 0.1f));
    EXPECT_EQ(box->getArrows()->getParent(), box);
    EXPECT_EQ(storedShown(), step.stored);
  }
  // A tap after the last line closes the box, and the index stays at 3.
  tap(kite::Vec2(100, 100));
  EXPECT_EQ(box->getParent(), nullptr);
  EXPECT_EQ(box->getIndex(), 3);
  box->release();

  // Neither a restart nor a relaunch (a fresh table from the file) plays
  // the level's dialogue again.
  EXPECT_FALSE(DialogBLL::getInstance()->hasDialog(kLevel));
  // Destroying the singleton and asking again builds a new table from the file, which stands for a
  // relaunch.
  DialogBLL::destroyInstance();
  EXPECT_FALSE(DialogBLL::getInstance()->hasDialog(kLevel));
}

// The controller opens the box on the HUD when the level starts, and only
// while it has unseen lines.
TEST_F(PopDialogLayerTest, LevelStartOpensTheBoxOnceInTheLifeOfTheDataFile) {
  auto dialogBoxes = [](kite::Node* hud) {
    std::vector<PopDialogLayer*> boxes;
    for (kite::Node* child : hud->getChildren())
      if (auto* box = dynamic_cast<PopDialogLayer*>(child)) boxes.push_back(box);
    return boxes;
  };
  GameUILayer* hud = GameUILayer::create();
  scene->addChild(hud);
  GameBLL* controller = GameBLL::getInstance();
  controller->setGameUILayer(hud);
  // startGame reads this level index to decide whether to open the box.
  controller->getLevelModel().LevelIndex = kLevel;
  controller->startGame();
  std::vector<PopDialogLayer*> boxes = dialogBoxes(hud);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->getLocalZOrder(), 10000000);
  EXPECT_EQ(boxes[0]->getTextLabel()->getString(), "first");
  for (int i = 0; i < 3; ++i) tap(kite::Vec2(640, 400));
  EXPECT_TRUE(dialogBoxes(hud).empty());

  // All three lines are now stored as seen, so a restart opens nothing.
  controller->startGame();
  EXPECT_TRUE(dialogBoxes(hud).empty());
  DialogBLL::destroyInstance();
  controller->startGame();
  EXPECT_TRUE(dialogBoxes(hud).empty());
}

TEST_F(PopDialogLayerTest, LevelWithoutUnseenLinesClosesTheBoxAtOnce) {
  PopDialogLayer* box = PopDialogLayer::create();
  box->retain();
  scene->addChild(box);
  // Level 12 has no lines, so the box leaves at once and marks nothing: only record 4 stays seen.
  box->showDialog(12);
  EXPECT_EQ(box->getParent(), nullptr);
  EXPECT_TRUE(box->getDialogs().empty());
  EXPECT_EQ(storedShown(), std::vector<int>{4});
  box->release();
}

}  // namespace pop_dialog_layer_test
