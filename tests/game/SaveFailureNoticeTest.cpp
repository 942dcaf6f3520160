// Progress that cannot be saved, played headless: the saves fail for real
// (a cap on file sizes the kernel holds root to as well), the player is told
// once, in the scene in front of them, and the game plays on; a save that
// goes through again ends the failure, and the next one is told anew.
#include <gtest/gtest.h>

#include <errno.h>

#include <functional>
#include <string>
#include <vector>

#include "ZQSystem.h"
#include "data/DataFileLayout.h"
#include "game/GameDriver.h"
#include "game/SaveFailureSupport.h"
#include "game/screens/ScreenTestSupport.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "hud/PopDialogLayer.h"
#include "screens/MenuScene.h"
#include "screens/PopBase.h"
#include "screens/PopConfirmLayer.h"
#include "screens/SaveFailureText.h"
#include "screens/StageScene.h"
#include "screens/ScreenWidgets.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace save_failure_notice_test {

using save_failure_support::FileSizeCap;
using screen_widgets::find;

// Smaller than the data file, larger than the settings store.
constexpr rlim_t kBelowTheDataFile = data_file_layout::kFileSize / 2;

class SaveFailureNotice : public game_driver::GameDriver {
 protected:
  // From launch to the town's stage map.
  void openStageMap() {
    std::string log;
    ASSERT_TRUE(launch(&log));
    step();
    ZQSystem::getInstance()->changeScene(ZQSystem::kMenu);
    ASSERT_TRUE(runUntil([this] { return running<MenuScene>() != nullptr; }, 60, "menu"));
    steps(30);
    ASSERT_TRUE(tap(running<MenuScene>()->getRoot(), "btn_start"));
    steps(30);
  }

  // The notices on show anywhere in the running scene.
  std::vector<PopConfirmLayer*> notices() const {
    std::vector<PopConfirmLayer*> found;
    const std::function<void(kite::Node*)> walk = [&](kite::Node* node) {
      auto* box = dynamic_cast<PopConfirmLayer*>(node);
      auto* line = box != nullptr ? find<kite::ui::Text>(box->getRoot(), "text_info") : nullptr;
      if (line != nullptr && line->getString().rfind(save_failure_text::kNoticeText, 0) == 0) found.push_back(box);
      for (kite::Node* child : node->getChildren()) walk(child);
    };
    if (kite::Scene* scene = kite::Director::getInstance()->getRunningScene()) walk(scene);
    return found;
  }
  static std::string textOf(PopConfirmLayer* box) {
    return find<kite::ui::Text>(box->getRoot(), "text_info")->getString();
  }
};

TEST_F(SaveFailureNotice, AStageStartThatCannotBeSavedIsToldOnceInTheStageWhichPlaysOn) {
  openStageMap();
  if (HasFatalFailure()) return;
  const std::string before = dataFileBytes();
  const int points = PlayerBLL::getInstance()->getActionPoints();
  {
    const FileSizeCap cap(kBelowTheDataFile);
    // The spend's save fails while the stage is on its way: the notice
    // waits for the stage, the scene the player will see.
    kite::ui::PageView* pages = running<MenuScene>()->getStageLayer()->getPageView();
    ASSERT_TRUE(tap(pages->getPage(pages->getCurPageIndex()), "btn_start"));
    ASSERT_TRUE(runUntil([this] { return running<GameLayer>() != nullptr && !notices().empty(); }, 60, "notice"));
    ASSERT_EQ(notices().size(), 1u);
    PopConfirmLayer* box = notices().front();
    GameBLL* controller = GameBLL::getInstance();
    EXPECT_EQ(box->getParent(), controller->getGameUILayer());
    EXPECT_EQ(textOf(box), save_failure_text::noticeText(EFBIG));
    EXPECT_EQ(textOf(box), "游戏进度无法保存：存档文件超过了系统允许的大小。可以继续游戏，但退出后本次的进度会丢失。");
    // Not saved, yet spent for the run.
    EXPECT_EQ(dataFileBytes(), before);
    EXPECT_LT(PlayerBLL::getInstance()->getActionPoints(), points);

    // The stage waits for the answer.
    steps(120);
    renderFrame();
    shoot("save-notice-in-stage");
    EXPECT_TRUE(controller->isHeldByMessage());
    EXPECT_NE(controller->getStateMachine()->getCurrentState(), GameStateRun::Instance());
    ASSERT_TRUE(tap(box->getRoot(), "btn_ok"));
    steps(2);
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(controller->isHeldByMessage());

    // Through the dialogue, whose lines are not saved either, and on to
    // play: no second notice, and the hero walks.
    for (int i = 0; i < 20 && screen_test_support::childOf<PopDialogLayer>(controller->getGameUILayer()); ++i) {
      tap(kite::Vec2(640, 360));
      steps(10);
    }
    ASSERT_EQ(controller->getStateMachine()->getCurrentState(), GameStateRun::Instance());
    PlayerBLL::getInstance()->addGold(1);
    const float start = controller->getHero()->getPositionX();
    hold(kite::Vec2(230, 150), 60, 1);
    EXPECT_GT(controller->getHero()->getPositionX(), start + 10);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(dataFileBytes(), before);
  }

  // A save that goes through ends the failure: the next one is told anew.
  PlayerBLL::getInstance()->addGold(1);
  EXPECT_NE(dataFileBytes(), before);
  steps(2);
  EXPECT_TRUE(notices().empty());
  {
    const FileSizeCap cap(kBelowTheDataFile);
    PlayerBLL::getInstance()->addGold(1);
    steps(2);
  }
  EXPECT_EQ(notices().size(), 1u);
}

TEST_F(SaveFailureNotice, SettingsThatCannotBeSavedAreToldOverTheTown) {
  openStageMap();
  if (HasFatalFailure()) return;
  {
    const FileSizeCap cap(16);
    SoundBLL::getInstance()->setEffectOff(true);
    SoundBLL::getInstance()->setMusicOff(true);
    steps(2);
  }
  ASSERT_EQ(notices().size(), 1u);
  // Over everything of the town, its top bar included.
  EXPECT_EQ(notices().front()->getParent(), kite::Director::getInstance()->getRunningScene());
  EXPECT_EQ(notices().front()->getLocalZOrder(), PopBase::kTopZOrder);
  EXPECT_EQ(textOf(notices().front()), save_failure_text::noticeText(EFBIG));
  // The settings hold for the run.
  EXPECT_TRUE(SoundBLL::getInstance()->isEffectOff());
}

}  // namespace save_failure_notice_test
