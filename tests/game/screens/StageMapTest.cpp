// The stage map on the pack's layout and level table (area 1: levels 0 and
// 2 playable, 1 locked; area 2 locked until area 1 is won), pressed through
// the view: chapters and locks, the pages of the chosen chapter, the focus
// arrows, the history panel and the start button's spending.
#include <gtest/gtest.h>

#include <string>

#include "GameScenes.h"
#include "ZQSystem.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/HistoryLayer.h"
#include "screens/PopConfirmLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/StageScene.h"
#include "stage/GameLayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace stage_map_test {

using screen_widgets::find;

class StageMapTest : public screen_test_support::ScreenTest {
 protected:
  // When the base SetUp has failed fatally, the stage is never built.
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    stage = StageScene::create();
    ASSERT_NE(stage, nullptr);
    show(stage);
    // The first page is focused shortly after the pages are built.
    run(0.1);
  }

  kite::ui::PageView* pager() { return stage->getPageView(); }
  int focus() { return static_cast<int>(pager()->getCurPageIndex()); }
  kite::ui::Layout* focusedPage() { return pager()->getPage(focus()); }
  // Each page carries its LevelModel as user data.
  int levelOf(int page) { return static_cast<LevelModel*>(pager()->getPage(page)->getUserData())->LevelIndex; }
  bool itemsShown(int page) { return find(pager()->getPage(page), "lay_items")->isVisible(); }
  // Taps an arrow and runs 0.3 seconds so the page move settles.
  void turn(kite::ui::Button* arrow) {
    tap(arrow);
    run(0.3);
  }
  // Sets the point clock back by points times kSecondsPerActionPoint seconds from now, so
  // getActionPoints reports that many. For example, 40 points set the clock back by 40 times
  // kSecondsPerActionPoint.
  void setPoints(int points) {
    PlayerBLL::getInstance()->getPlayerModel()->ActionPointTime =
        static_cast<uint32_t>(now - points * PlayerBLL::kSecondsPerActionPoint);
  }
  // Horizontal centre position and width of the history panel, used to tell slid in from slid out.
  float panelX() { return stage->getHistoryLayer()->getPanel()->getPositionX(); }
  float panelWidth() { return stage->getHistoryLayer()->getPanel()->getContentSize().width; }

  StageScene* stage = nullptr;
};

TEST_F(StageMapTest, ChaptersShowTheirLocksAndThePagesFollowTheChosenChapter) {
  const auto& chapters = stage->getChapterButtons();
  ASSERT_EQ(chapters.size(), 2u);
  // The chosen chapter, the first one, shows dim and takes no touch.
  EXPECT_FALSE(chapters.at(0)->isBright());
  EXPECT_FALSE(chapters.at(0)->isTouchEnabled());
  ASSERT_EQ(pager()->getPages().size(), 3u);
  EXPECT_EQ(levelOf(0), 0);
  EXPECT_EQ(levelOf(2), 2);
  // The locked chapter has no handler: pressing it changes nothing.
  tap(chapters.at(1));
  run(0.1);
  EXPECT_EQ(pager()->getPages().size(), 3u);
  EXPECT_FALSE(chapters.at(0)->isBright());

  // Winning area 1's last level opens area 2 the next time the map shows.
  LevelModel result = *LevelBLL::getInstance()->getLevel(2);
  result.BaseScore = 100;
  result.Grade = 3;
  LevelBLL::getInstance()->finishLevel(result, true);
  ASSERT_FALSE(LevelBLL::getInstance()->isAreaLocked(2));
  // Shows the map again so the chapter buttons pick up the unlocked area. The list is then read
  // afresh as reopened.
  stage->showLayer();
  run(0.1);
  const auto& reopened = stage->getChapterButtons();
  ASSERT_EQ(reopened.size(), 2u);
  // Choosing the second chapter gives it the dim, chosen look and brings up its two pages,
  // starting at level 3, with the focus back on the first page.
  tap(reopened.at(1));
  run(0.1);
  EXPECT_TRUE(reopened.at(0)->isBright());
  EXPECT_TRUE(reopened.at(0)->isTouchEnabled());
  EXPECT_FALSE(reopened.at(1)->isBright());
  ASSERT_EQ(pager()->getPages().size(), 2u);
  EXPECT_EQ(levelOf(0), 3);
  EXPECT_EQ(focus(), 0);

  // Showing the map again marks the first chapter and shows its pages.
  stage->showLayer();
  run(0.1);
  EXPECT_FALSE(stage->getChapterButtons().at(0)->isBright());
  ASSERT_EQ(pager()->getPages().size(), 3u);
  EXPECT_EQ(levelOf(0), 0);
}

TEST_F(StageMapTest, ArrowsMoveTheFocusAndHideAtTheEnds) {
  kite::ui::Button* last = stage->getLastStageButton();
  kite::ui::Button* next = stage->getNextStageButton();
  struct Step {
    kite::ui::Button* press;
    int focus;
    bool lastShown;
    bool nextShown;
    bool itemsShown;
  };
  // Level 1 is locked: its page never shows its cost, star and start.
  const Step steps[] = {
      {nullptr, 0, false, true, true}, {next, 1, true, true, false}, {next, 2, true, false, true},
      {last, 1, true, true, false},    {last, 0, false, true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focus);
    if (step.press != nullptr) turn(step.press);
    EXPECT_EQ(focus(), step.focus);
    EXPECT_EQ(last->isVisible(), step.lastShown);
    EXPECT_EQ(next->isVisible(), step.nextShown);
    // Only the focused page shows its items, and only when its level is unlocked.
    for (int page = 0; page < 3; ++page) EXPECT_EQ(itemsShown(page), page == step.focus && step.itemsShown);
    // The focused page is raised to z 10000001.
    EXPECT_EQ(focusedPage()->getLocalZOrder(), 10000001);
  }
  EXPECT_TRUE(screen_test_support::showsPicture(find<kite::ui::ImageView>(pager()->getPage(1), "img_level_stage"),
                                                "KiteRes/imgs/stageSelect/pic_scene02.png"));
  EXPECT_EQ(find<kite::ui::Text>(pager()->getPage(2), "text_xiaohaoAP")->getString(), "1");

  // Any star won lights the page's star.
  LevelBLL::getInstance()->getLevel(2)->StarCount = 2;
  // Showing the map again redraws the pages with the new star count.
  stage->showLayer();
  auto star = [this](int page) { return find<kite::ui::ImageView>(pager()->getPage(page), "img_star_1"); };
  EXPECT_TRUE(screen_test_support::showsPicture(star(2), "imgs/stageSelect/pic_star02.png"));
  EXPECT_TRUE(screen_test_support::showsPicture(star(0), "imgs/stageSelect/pic_star.png"));
}

TEST_F(StageMapTest, HistoryPanelShowsOnlyForAStoredResult) {
  LevelModel* stored = LevelBLL::getInstance()->getLevel(2);
  stored->BaseScore = 500;
  stored->GoldScore = 750;
  stored->StarScore = 450;
  stored->NoHurtScore = 100;
  stored->Grade = 2;
  // In the hidden position, the panel's centre sits half its width beyond the 1280-wide window, so
  // the whole panel is off screen.
  const float hidden = panelWidth() / 2 + 1280;
  EXPECT_FLOAT_EQ(panelX(), hidden);
  // Two turns reach level 2, which has a stored result. 1.3 seconds let the panel slide in until
  // its right edge meets the window's.
  turn(stage->getNextStageButton());
  turn(stage->getNextStageButton());
  run(1.3);
  EXPECT_NEAR(panelX(), 1280 - panelWidth() / 2, 0.5f);
  // The total is the sum of the four scores: 500 + 750 + 450 + 100 = 1800.
  EXPECT_EQ(find<kite::ui::Text>(stage->getHistoryLayer(), "text_zongfen")->getString(), "1800");
  // Turning to level 1, which has no stored result here, hides the panel at once, and it stays
  // hidden after time passes.
  turn(stage->getLastStageButton());
  EXPECT_FLOAT_EQ(panelX(), hidden);
  run(1.3);
  EXPECT_FLOAT_EQ(panelX(), hidden);
}

// Slid in, the history panel stays inside the window, clear of the next
// page's arrow and of the focused level; the blessing picture keeps off the
// start button.
TEST_F(StageMapTest, HistoryPanelAndBlessingLeaveTheArrowAndTheStartButtonFree) {
  using screen_test_support::overlap;
  using screen_test_support::worldBox;
  LevelModel* stored = LevelBLL::getInstance()->getLevel(0);
  stored->BaseScore = 500;
  stored->GoldScore = 12345;
  stored->Grade = 1;
  // Turning away and back refocuses level 0, so the panel slides in for its stored result.
  turn(stage->getNextStageButton());
  turn(stage->getLastStageButton());
  run(1.3);
  const kite::Rect panel = worldBox(stage->getHistoryLayer()->getPanel());
  EXPECT_NEAR(panel.getMaxX(), 1280, 0.5f);
  EXPECT_GE(panel.getMinY(), 0);
  EXPECT_LE(panel.getMaxY(), 624);
  EXPECT_FALSE(overlap(panel, worldBox(stage->getNextStageButton())));
  EXPECT_FALSE(overlap(panel, worldBox(find(focusedPage(), "img_stage_demo"))));
  // Each history line must lie fully inside the panel, checked at its lower-left and upper-right
  // corners.
  for (const char* name : {"text_jichufen", "text_jinbifen", "text_zongfen", "img_pingjia"}) {
    const kite::Rect line = worldBox(find(stage->getHistoryLayer(), name));
    EXPECT_TRUE(panel.containsPoint(line.origin) && panel.containsPoint({line.getMaxX(), line.getMaxY()})) << name;
  }

  kite::Node* blessing = find(stage->getRoot(), "img_zhufubeijing");
  // Shows the map again so the blessing picture comes up for the check.
  stage->showLayer();
  run(0.4);
  ASSERT_TRUE(blessing->isVisible());
  EXPECT_FALSE(overlap(worldBox(blessing), worldBox(find(focusedPage(), "btn_start"))));
  EXPECT_FALSE(overlap(worldBox(blessing), panel));
}

TEST_F(StageMapTest, DifficultyArrowsStopAtTheEnds) {
  auto* difficulty = find<kite::ui::PageView>(focusedPage(), "pageview_difficult");
  auto* lower = find<kite::ui::Button>(stage->getRoot(), "btn_level_lastdifficult");
  auto* higher = find<kite::ui::Button>(stage->getRoot(), "btn_level_nextdifficult");
  const struct {
    kite::ui::Button* press;
    int index;
  } steps[] = {{lower, 0}, {higher, 1}, {higher, 2}, {higher, 2}, {lower, 1}};
  for (const auto& step : steps) {
    tap(step.press);
    EXPECT_EQ(difficulty->getCurPageIndex(), step.index);
  }
}

TEST_F(StageMapTest, StartSpendsThePointsAndEntersTheStage) {
  setPoints(40);
  // Raises the difficulty to 1 before starting.
  tap(find<kite::ui::Button>(stage->getRoot(), "btn_level_nextdifficult"));
  tap(find(focusedPage(), "btn_start"));
  // Starting costs 5 here: 40 points become 35.
  EXPECT_EQ(PlayerBLL::getInstance()->getActionPoints(), 35);
  // One frame lets the scene switch take place.
  frame(1.0 / 60);
  kite::Scene* running = kite::Director::getInstance()->getRunningScene();
  ASSERT_NE(running, nullptr);
  ASSERT_NE(GameBLL::getInstanceIfExists(), nullptr);
  EXPECT_EQ(GameBLL::getInstance()->getGameScene(), running);
  EXPECT_EQ(GameBLL::getInstance()->getLevelModel().LevelIndex, 0);
  EXPECT_EQ(GameBLL::getInstance()->getLevelModel().Difficulty, 1);
}

TEST_F(StageMapTest, StartWithTooFewPointsSaysSoAndSpendsNothing) {
  // Three points are too few to start.
  setPoints(3);
  kite::Scene* before = kite::Director::getInstance()->getRunningScene();
  tap(find(focusedPage(), "btn_start"));
  frame(1.0 / 60);
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), before);
  // No game object is created, no point is spent, and the message box is added to the stage
  // itself.
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
  EXPECT_EQ(PlayerBLL::getInstance()->getActionPoints(), 3);
  PopConfirmLayer* box = screen_test_support::childOf<PopConfirmLayer>(stage);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(find<kite::ui::Text>(box->getRoot(), "text_info")->getString(), StageScene::kShortOfPointsText);
}

// A stage that cannot be built (its level unreadable, shipped copy and
// all) spends no point, says so and leaves the map up.
TEST_F(StageMapTest, AStageThatCannotStartSaysSoAndSpendsNothing) {
  struct GameBuilders {
    // The destructor re-registers the real scene builders when the test ends, even when an
    // assertion returns early.
    ~GameBuilders() { registerGameScenes(); }
  } restore;
  int builds = 0;
  // Stands in a builder that counts its calls and fails by returning null.
  ZQSystem::getInstance()->setSceneBuilder(ZQSystem::kStage, [&builds](kite::Ref*) -> kite::Scene* {
    ++builds;
    return nullptr;
  });
  setPoints(40);
  kite::Scene* before = kite::Director::getInstance()->getRunningScene();
  tap(find(focusedPage(), "btn_start"));
  frame(1.0 / 60);
  // The builder is called once, yet the map stays up and all 40 points remain.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), before);
  EXPECT_EQ(PlayerBLL::getInstance()->getActionPoints(), 40);
  PopConfirmLayer* box = screen_test_support::childOf<PopConfirmLayer>(stage);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(find<kite::ui::Text>(box->getRoot(), "text_info")->getString(), StageScene::kCannotStartText);
}

}  // namespace stage_map_test
