// The whole game played headless from launch: the logo, the title, the town,
// the stage map and the first main level with its dialogue, checked by the
// frame's pixels, the running screens and the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "GameTables.h"
#include "PackPaths.h"
#include "data/DataFileLayout.h"
#include "game/GameDriver.h"
#include "game/screens/ScreenTestSupport.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "hud/PopDialogLayer.h"
#include "hud/PopRebornLayer.h"
#include "hud/PopResultLayer.h"
#include "screens/HelloScene.h"
#include "screens/LogoScene.h"
#include "screens/MenuScene.h"
#include "screens/PopConfirmLayer.h"
#include "screens/StageScene.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace end_to_end_test {

using screen_test_support::manifestColour;
using screen_test_support::probeable;

// Counts the lines of the log that start a class name check.
size_t classNameLines(const std::string& log) {
  size_t lines = 0;
  for (size_t at = log.find("className:"); at != std::string::npos; at = log.find("className:", at + 1)) ++lines;
  return lines;
}

// The dialogue records of a level and whether each is marked shown.
std::vector<bool> dialogueShown(const std::string& file, int level) {
  namespace layout = data_file_layout;
  std::vector<bool> shown;
  for (size_t i = 0; i < layout::kDialogRegion.count; ++i) {
    const size_t record = layout::kDialogRegion.offset + i * layout::kDialogRegion.recordSize;
    int32_t owner = 0, flag = 0;
    std::memcpy(&owner, file.data() + record + layout::dialog::kLevelIndex, 4);
    std::memcpy(&flag, file.data() + record + layout::dialog::kIsShown, 4);
    if (owner == level) shown.push_back(flag != 0);
  }
  return shown;
}

int32_t fieldAt(const std::string& file, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, file.data() + at, 4);
  return value;
}
int32_t levelField(const std::string& file, int level, size_t field) {
  return fieldAt(file, data_file_layout::kLevelRegion.offset + level * data_file_layout::kLevelRegion.recordSize + field);
}
int32_t playerGold(const std::string& file) {
  return fieldAt(file, data_file_layout::kPlayerRegion.offset + data_file_layout::player::kGold);
}

// A corner of the result popup's panel no line covers, in design points.
const kite::Vec2 kResultPanel(300, 360);

class EndToEnd : public game_driver::GameDriver {};

TEST_F(EndToEnd, FromLaunchToTheFirstMainLevel) {
  // Launch: the data file seeded from the pack byte for byte, every entity
  // class checked, the logo and then the title 3 s later.
  std::string log;
  ASSERT_TRUE(launch(&log));
  const std::string seeded = dataFileBytes();
  ASSERT_EQ(seeded.size(), data_file_layout::kFileSize);
  EXPECT_TRUE(seeded == game_driver::readBytes(pack_test_support::packPath("data/data.db")));
  EXPECT_EQ(classNameLines(log), 29u) << log;
  step();
  ASSERT_NE(running<LogoScene>(), nullptr);
  steps(90);
  renderFrame();
  shoot("01-logo");
  steps(88);
  EXPECT_NE(running<LogoScene>(), nullptr);
  ASSERT_TRUE(runUntil([this] { return running<HelloScene>() != nullptr; }, 4, "title"));
  steps(30);
  const kite::Vec2 backdrop{1230, 590};
  EXPECT_TRUE(probeable("KiteRes/imgs/bg/HelloScene.png"));
  EXPECT_TRUE(shows({40, 700}, manifestColour("KiteRes/imgs/bg/HelloScene.png"), "title"));
  shoot("02-title");

  // Flow: title start, the town, its start, the stage map, the level's start.
  ASSERT_TRUE(tap(running<HelloScene>()->getRoot(), "btn_start"));
  ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 60, "menu"));
  steps(60);
  EXPECT_TRUE(probeable("KiteRes/imgs/bg/MenuScene.png"));
  EXPECT_TRUE(shows(backdrop, manifestColour("KiteRes/imgs/bg/MenuScene.png"), "menu"));
  shoot("03-town");
  ASSERT_TRUE(tap(running<MenuScene>()->getRoot(), "btn_start"));
  steps(30);
  EXPECT_TRUE(probeable("KiteRes/imgs/bg/StageLayer.png"));
  EXPECT_TRUE(shows(backdrop, manifestColour("KiteRes/imgs/bg/StageLayer.png"), "stage_map"));
  shoot("04-stage-map");
  const int actionPoints = PlayerBLL::getInstance()->getActionPoints();
  kite::ui::PageView* pages = running<MenuScene>()->getStageLayer()->getPageView();
  ASSERT_TRUE(tap(pages->getPage(pages->getCurPageIndex()), "btn_start"));
  ASSERT_TRUE(runUntil([this] { return running<GameLayer>() != nullptr; }, 60, "stage"));
  EXPECT_LT(PlayerBLL::getInstance()->getActionPoints(), actionPoints);

  // The dialogue shows; each tap marks the next line shown in the file.
  std::vector<bool> lines = dialogueShown(seeded, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), true), 0);
  PopDialogLayer* dialog = nullptr;
  ASSERT_TRUE(runUntil(
      [&dialog] {
        GameUILayer* ui = GameBLL::getInstance()->getGameUILayer();
        dialog = ui != nullptr ? screen_test_support::childOf<PopDialogLayer>(ui) : nullptr;
        return dialog != nullptr;
      },
      60, "dialogue"));
  steps(30);
  renderFrame();
  shoot("05-stage-dialogue");
  for (size_t i = 0; i < lines.size() + 1; ++i) {
    tap(kite::Vec2(640, 360));
    steps(10);
  }
  const std::vector<bool> marked = dialogueShown(dataFileBytes(), 0);
  EXPECT_EQ(std::count(marked.begin(), marked.end(), true), static_cast<long>(lines.size()));
  EXPECT_EQ(screen_test_support::childOf<PopDialogLayer>(GameBLL::getInstance()->getGameUILayer()), nullptr);
  steps(30);
  renderFrame();
  shoot("06-stage");

  // Play: the joypad held right, a jump now and then, through the map end
  // into the next child level and on to the exit's result popup.
  GameBLL* controller = GameBLL::getInstance();
  const int firstChild = controller->getChildIndex();
  const std::string beforePlay = dataFileBytes();
  auto hudText = [controller](const char* name) {
    auto* text = dynamic_cast<kite::ui::Text*>(
        kite::ui::Helper::seekWidgetByName(controller->getGameUILayer()->getUIRoot(), name));
    return text != nullptr ? text->getString() : std::string("missing");
  };
  EXPECT_EQ(hudText("text_gold"), "X 0");
  EXPECT_EQ(hudText("text_star"), "X 0");
  bool sawNextChild = false;
  PopResultLayer* result =
      playToResult([&] { sawNextChild = sawNextChild || controller->getChildIndex() != firstChild; });
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(sawNextChild);
  EXPECT_GT(controller->getGoldCount(), 0);
  EXPECT_EQ(hudText("text_gold"), "X " + std::to_string(controller->getGoldCount()));
  EXPECT_NE(hudText("text_star"), "X 0");
  steps(120);
  EXPECT_TRUE(probeable("KiteRes/imgs/bg/ResultLayer.png"));
  EXPECT_TRUE(shows(kResultPanel, manifestColour("KiteRes/imgs/bg/ResultLayer.png"), "result"));
  shoot("07-result");

  // Progress in the file: level 0 done with its grade and score parts,
  // main level 1 open, the coins added to the gold.
  const std::string progress = dataFileBytes();
  EXPECT_EQ(levelField(progress, 0, data_file_layout::level::kLevelState), 1);
  EXPECT_GT(levelField(progress, 0, data_file_layout::level::kGrade), 0);
  EXPECT_GT(levelField(progress, 0, data_file_layout::level::kBaseScore), 0);
  EXPECT_GT(levelField(progress, 0, data_file_layout::level::kGoldScore), 0);
  EXPECT_LT(levelField(beforePlay, 1, data_file_layout::level::kLevelState), 1);
  EXPECT_EQ(levelField(progress, 1, data_file_layout::level::kLevelState), 1);
  EXPECT_GT(playerGold(progress), playerGold(beforePlay));

  ASSERT_TRUE(tap(result->getRoot(), "btn_back"));
  ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 120, "menu_after_stage"));

  // Death on main level 1: the hero walks into its first gap and stands on
  // the spikes there; hits to the revive popup, 500 gold brings the hit
  // points back, more hits and the countdown lose it.
  ASSERT_TRUE(tap(running<MenuScene>()->getRoot(), "btn_start"));
  steps(30);
  StageScene* map = running<MenuScene>()->getStageLayer();
  auto shownStart = [map] {
    kite::ui::PageView* pager = map->getPageView();
    kite::Node* page = pager->getPage(pager->getCurPageIndex());
    return page != nullptr ? kite::ui::Helper::seekWidgetByName(page, "btn_start") : nullptr;
  };
  for (int turn = 0; turn < 5 && shownStart() != nullptr && shownStart()->getTag() != 1; ++turn) {
    tap(centreOf(map->getNextStageButton()));
    steps(60);
  }
  ASSERT_NE(shownStart(), nullptr);
  ASSERT_EQ(shownStart()->getTag(), 1);
  tap(centreOf(shownStart()));
  ASSERT_TRUE(runUntil([this] { return running<GameLayer>() != nullptr; }, 60, "spike_pit"));
  GameBLL* pit = GameBLL::getInstance();
  touch(&kite::GLView::handleTouchesBegin, kJoypadRight, 1);
  ASSERT_TRUE(runUntil([pit] { return pit->getHero()->getHpPercent() < 100.0f; }, 600, "spikes"));
  // Too wide to walk over: the first gap ends at x 832.
  EXPECT_LT(pit->getHero()->getPositionX(), 832.0f);
  touch(&kite::GLView::handleTouchesEnd, kJoypadRight, 1);
  auto revive = [pit] { return screen_test_support::childOf<PopRebornLayer>(pit->getGameUILayer()); };
  ASSERT_TRUE(runUntil([&revive] { return revive() != nullptr; }, 1800, "revive"));
  steps(100);
  renderFrame();
  shoot("08-revive");
  const int goldBeforeRevive = PlayerBLL::getInstance()->getPlayerModel()->Gold;
  ASSERT_GE(goldBeforeRevive, 500);
  ASSERT_TRUE(tap(revive()->getRoot(), "btn_reborn"));
  step();
  EXPECT_EQ(revive(), nullptr);
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->Gold, goldBeforeRevive - 500);
  EXPECT_FLOAT_EQ(pit->getHero()->getHpPercent(), 100.0f);
  ASSERT_TRUE(runUntil([&revive] { return revive() != nullptr; }, 1800, "revive_again"));
  PopResultLayer* fail = nullptr;
  ASSERT_TRUE(runUntil(
      [&] {
        fail = screen_test_support::childOf<PopResultLayer>(pit->getGameUILayer());
        return fail != nullptr;
      },
      60 * 12, "fail_result"));
  steps(120);
  renderFrame();
  shoot("09-fail");
  const std::string lost = dataFileBytes();
  EXPECT_GT(levelField(lost, 1, data_file_layout::level::kBaseScore), 0);
  for (int level = 2; level < 5; ++level)
    EXPECT_EQ(levelField(lost, level, data_file_layout::level::kLevelState),
              levelField(progress, level, data_file_layout::level::kLevelState))
        << level;
  ASSERT_TRUE(tap(fail->getRoot(), "btn_back"));
  ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 120, "menu_after_fail"));

  // Relaunch: the built game on the same folder keeps the file as it is,
  // the level's dialogue still marked shown.
  // A save's leftover temporary, which only a launch on this folder removes,
  // shows that the relaunch read this file and no other.
  const std::string kept = dataFileBytes();
  const std::string leftover = scratch.dataFile() + ".tmp.e2e000";
  { std::ofstream(leftover) << "interrupted save"; }
  std::string relaunchLog;
  EXPECT_EQ(relaunch(60, &relaunchLog), 0) << relaunchLog;
  EXPECT_EQ(classNameLines(relaunchLog), 29u) << relaunchLog;
  EXPECT_FALSE(std::filesystem::exists(leftover)) << relaunchLog;
  EXPECT_TRUE(dataFileBytes() == kept);
  const std::vector<bool> stillShown = dialogueShown(dataFileBytes(), 0);
  EXPECT_EQ(std::count(stillShown.begin(), stillShown.end(), true), static_cast<long>(lines.size()));
}

// The first part of STAGE 1-1 as saved by the editor, overwritten with
// random bytes: started from the map, the stage plays the shipped level,
// says so once, spends its points as usual, and the hero walks; the file is
// left where it is for the editor to keep aside.
TEST_F(EndToEnd, ADamagedSavedLevelPlaysAsTheShippedOneFromTheMap) {
  const respack::MainLevel stage = respack::mainLevels().front();
  const std::string saved = writableFolder() + "2.03/" + respack::levelFilePath(stage.children.front().record);
  std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
  std::mt19937 random(1500);
  std::string damaged(1500, '\0');
  for (char& byte : damaged) byte = static_cast<char>(random());
  { std::ofstream(saved, std::ios::binary) << damaged; }

  std::string log;
  ASSERT_TRUE(launch(&log));
  step();
  ASSERT_TRUE(runUntil([this] { return running<HelloScene>() != nullptr; }, 240, "title"));
  steps(30);
  ASSERT_TRUE(tap(running<HelloScene>()->getRoot(), "btn_start"));
  ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 60, "menu"));
  steps(60);
  ASSERT_TRUE(tap(running<MenuScene>()->getRoot(), "btn_start"));
  steps(30);
  const int actionPoints = PlayerBLL::getInstance()->getActionPoints();
  kite::ui::PageView* pages = running<MenuScene>()->getStageLayer()->getPageView();
  ASSERT_TRUE(tap(pages->getPage(pages->getCurPageIndex()), "btn_start"));
  ASSERT_TRUE(runUntil([this] { return running<GameLayer>() != nullptr; }, 60, "stage"));
  EXPECT_EQ(PlayerBLL::getInstance()->getActionPoints(), actionPoints - stage.cost);

  GameBLL* controller = GameBLL::getInstance();
  ASSERT_NE(controller->getHero(), nullptr);
  GameUILayer* hud = controller->getGameUILayer();
  std::vector<PopConfirmLayer*> messages;
  for (kite::Node* child : hud->getChildren())
    if (auto* box = dynamic_cast<PopConfirmLayer*>(child)) messages.push_back(box);
  ASSERT_EQ(messages.size(), 1u);
  auto* text = dynamic_cast<kite::ui::Text*>(kite::ui::Helper::seekWidgetByName(messages[0]->getRoot(), "text_info"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), "关卡文件已损坏，无法读取。已改用游戏自带的关卡。");
  steps(120);
  renderFrame();
  shoot("10-damaged-level-message");

  // The message closes; the opening dialogue is read; the joypad walks.
  ASSERT_TRUE(tap(messages[0]->getRoot(), "btn_ok"));
  steps(10);
  EXPECT_EQ(screen_test_support::childOf<PopConfirmLayer>(hud), nullptr);
  for (int i = 0; i < 20 && screen_test_support::childOf<PopDialogLayer>(hud) != nullptr; ++i) {
    tap(kite::Vec2(640, 360));
    steps(10);
  }
  EXPECT_EQ(screen_test_support::childOf<PopDialogLayer>(hud), nullptr);
  const float startX = controller->getHero()->getPositionX();
  hold(kJoypadRight, 60, 1);
  EXPECT_GT(controller->getHero()->getPositionX(), startX + 50);
  EXPECT_EQ(screen_test_support::childOf<PopConfirmLayer>(hud), nullptr);

  EXPECT_TRUE(game_driver::readBytes(saved) == damaged);
  EXPECT_FALSE(std::filesystem::exists(saved + ".bad"));
}

}  // namespace end_to_end_test
