// The layout functions and the history panel: its lines, total and grade
// picture from a record, and its slide from just outside the right edge.
#include <gtest/gtest.h>

#include "game/hud/HudTestSupport.h"
#include "screens/HistoryLayer.h"
#include "screens/LayoutPoints.h"
#include "ui/Helper.h"
#include "ui/Text.h"

namespace history_layer_test {

using HistoryLayerTest = hud_test_support::HudTest;

TEST_F(HistoryLayerTest, RatioPointsOfTheVisibleAreaAndOfANode) {
  EXPECT_EQ(getVisibleRatioPoint(0.5f, -0.175f), kite::Vec2(640, -126));
  kite::Node* node = kite::Node::create();
  node->setContentSize(kite::Size(200, 100));
  EXPECT_EQ(getNodeRatioPoint(node, 0.5f, 0.4f), kite::Vec2(100, 40));
  EXPECT_EQ(getNodeRatioPoint(node, 0.95f, 0.05f), kite::Vec2(190, 5));
}

TEST_F(HistoryLayerTest, ShowsTheRecordAndSlidesInToTheRightEdge) {
  HistoryLayer* history = HistoryLayer::create();
  ASSERT_NE(history, nullptr);
  scene->addChild(history);
  kite::ui::ImageView* panel = history->getPanel();
  const float width = panel->getContentSize().width;
  const float y = panel->getPositionY();

  history->hideHistory();
  EXPECT_EQ(panel->getPosition(), kite::Vec2(1280 + width / 2, y));

  LevelModel record{};
  record.BaseScore = 500;
  record.GoldScore = 750;
  record.StarScore = 450;
  record.NoHurtScore = 100;
  record.Grade = 2;
  history->showHistory(&record);
  auto text = [history](const char* name) {
    auto* found = dynamic_cast<kite::ui::Text*>(kite::ui::Helper::seekWidgetByName(history, name));
    return found != nullptr ? found->getString() : std::string("<missing>");
  };
  EXPECT_EQ(text("text_jichufen"), "500");
  EXPECT_EQ(text("text_jinbifen"), "750");
  EXPECT_EQ(text("text_xingxingfen"), "450");
  EXPECT_EQ(text("text_wushangfen"), "100");
  EXPECT_EQ(text("text_zongfen"), "1800");
  auto* grade = dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(history, "img_pingjia"));
  EXPECT_TRUE(hud_test_support::showsPicture(grade, "KiteRes/imgs/result/pic_A.png"));

  // 0.1 s of wait, then 1.1 s of elastic slide.
  frames(1, 0.1f);
  EXPECT_NEAR(panel->getPositionX(), 1280 + width / 2, 1e-3);
  frames(12, 0.1f);
  EXPECT_NEAR(panel->getPositionX(), 1280 - width / 2, 1e-3);
  EXPECT_EQ(panel->getPositionY(), y);

  // A grade outside 1 to 5 has no picture: the last one stays.
  record.Grade = 0;
  history->hideHistory();
  history->showHistory(&record);
  EXPECT_TRUE(hud_test_support::showsPicture(grade, "KiteRes/imgs/result/pic_A.png"));
}

}  // namespace history_layer_test
