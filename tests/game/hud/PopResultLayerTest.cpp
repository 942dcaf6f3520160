// The result popup: the record's lines, total and grade picture, the win
// and fail animations over the panel, the entrance, the blinking continue
// hint and the way back to the town menu.
#include <gtest/gtest.h>

#include "game/WorldBoxes.h"
#include "game/hud/HudTestSupport.h"
#include "hud/PopResultLayer.h"
#include "stage/GameBLL.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/AnimationState.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace pop_result_layer_test {

class PopResultLayerTest : public hud_test_support::HudTest {
 protected:
  std::string text(PopResultLayer* popup, const char* name) const {
    auto* found = dynamic_cast<kite::ui::Text*>(kite::ui::Helper::seekWidgetByName(popup->getRoot(), name));
    return found != nullptr ? found->getString() : "<missing>";
  }
  kite::ui::ImageView* image(PopResultLayer* popup, const char* name) const {
    return dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(popup->getRoot(), name));
  }
  rig::SkeletonAnimation* animation(PopResultLayer* popup) const {
    for (kite::Node* child : popup->getRoot()->getChildren())
      if (auto* found = dynamic_cast<rig::SkeletonAnimation*>(child)) return found;
    return nullptr;
  }
  // A popup playing the win or the fail animation.
  PopResultLayer* showing(bool win) const {
    PopResultLayer* popup = PopResultLayer::create();
    if (popup == nullptr) return nullptr;
    if (win) {
      popup->showWinAnimation();
    } else {
      popup->showFailAnimation();
    }
    return popup;
  }
};

// The lines are the record's own parts; the total is their sum whatever
// the stored grade says, and the picture is the stored grade's.
TEST_F(PopResultLayerTest, LinesTotalAndGradePictureComeFromTheRecord) {
  struct Case {
    int base, gold, star, noHurt, grade;
    const char* total;
    const char* picture;
  };
  const Case cases[] = {
      {500, 300, 450, 100, 4, "1350", "KiteRes/imgs/result/pic_C.png"},
      {500, 250, 600, 100, 4, "1450", "KiteRes/imgs/result/pic_C.png"},
      {500, 750, 1500, 0, 1, "2750", "KiteRes/imgs/result/pic_S.png"},
      {500, 0, 0, 0, 2, "500", "KiteRes/imgs/result/pic_A.png"},
      {500, 0, 0, 0, 5, "500", "KiteRes/imgs/result/pic_D.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    PopResultLayer* popup = PopResultLayer::create();
    ASSERT_NE(popup, nullptr);
    LevelModel record{};
    record.BaseScore = c.base;
    record.GoldScore = c.gold;
    record.StarScore = c.star;
    record.NoHurtScore = c.noHurt;
    record.Grade = c.grade;
    popup->setResult(&record);
    EXPECT_EQ(text(popup, "text_fen_1"), std::to_string(c.base));
    EXPECT_EQ(text(popup, "text_fen_2"), std::to_string(c.gold));
    EXPECT_EQ(text(popup, "text_fen_3"), std::to_string(c.star));
    EXPECT_EQ(text(popup, "text_fen_4"), std::to_string(c.noHurt));
    EXPECT_EQ(text(popup, "text_defen"), c.total);
    EXPECT_TRUE(hud_test_support::showsPicture(image(popup, "img_pingjia"), c.picture));
    // The pack's title goes by a name the popup leaves shown.
    ASSERT_NE(image(popup, "img_result_title"), nullptr);
    EXPECT_TRUE(image(popup, "img_result_title")->isVisible());
  }
}

// The animation plays once at (640, 510) of the layout; the layout drops in
// and the continue hint keeps blinking, once every 1.2 s.
TEST_F(PopResultLayerTest, AnimationEntranceAndBlinkingHint) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "fail");
    PopResultLayer* popup = showing(win);
    ASSERT_NE(popup, nullptr);
    rig::SkeletonAnimation* played = animation(popup);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->getPosition(), kite::Vec2(640, 510));
    rig::TrackEntry* entry = rig::AnimationState::getCurrent(played->getState(), 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->animation->name, win ? "Success_animation" : "Fail_animation");
    EXPECT_FALSE(entry->loop);

    const kite::Vec2 place = popup->getRoot()->getPosition();
    scene->addChild(popup, 10000000);
    EXPECT_EQ(popup->getRoot()->getPosition(), place + kite::Vec2(0, PopBase::kEnterDrop));
    kite::ui::ImageView* hint = image(popup, "img_jixu");
    ASSERT_NE(hint, nullptr);
    // The first frame starts the clock.
    frames(13, 0.125f);
    EXPECT_EQ(popup->getRoot()->getPosition(), place);
    // 1.5 s is 0.3 s into the second blink: fading in again.
    const int rising = hint->getOpacity();
    frames(2, 0.125f);
    EXPECT_GT(hint->getOpacity(), rising);
    frames(12, 0.1f);
    EXPECT_NE(hint->getOpacity(), 0);
    popup->removeFromParentAndCleanup(true);
  }
}

// Grown to its full size, neither animation covers the title, a score
// line, the total, the grade or the way back.
TEST_F(PopResultLayerTest, AnimationsLeaveEveryLineUncovered) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "fail");
    PopResultLayer* popup = showing(win);
    ASSERT_NE(popup, nullptr);
    LevelModel record{};
    record.BaseScore = 500;
    record.GoldScore = 12345;
    record.StarScore = 450;
    record.NoHurtScore = 100;
    record.Grade = 1;
    popup->setResult(&record);
    scene->addChild(popup, 10000000);
    frames(20, 0.1f);
    rig::SkeletonAnimation* played = animation(popup);
    ASSERT_NE(played, nullptr);
    const kite::Rect cover = world_boxes::worldBoxOfParentRect(played, played->getBoundingBox());
    EXPECT_GE(cover.size.width, 400);
    EXPECT_GE(cover.size.height, 200);
    for (const char* name : {"img_result_title", "text_fen_1", "text_fen_2", "text_fen_3", "text_fen_4",
                             "text_defen", "img_pingjia", "btn_back"}) {
      kite::Node* widget = kite::ui::Helper::seekWidgetByName(popup->getRoot(), name);
      ASSERT_NE(widget, nullptr) << name;
      EXPECT_FALSE(world_boxes::overlap(world_boxes::worldBox(widget), cover)) << name;
    }
    popup->removeFromParentAndCleanup(true);
  }
}

TEST_F(PopResultLayerTest, BackButtonLeavesForTheTownMenu) {
  PopResultLayer* popup = PopResultLayer::create();
  ASSERT_NE(popup, nullptr);
  scene->addChild(popup, 10000000);
  frames(20, 0.1f);  // dropped in and settled
  GameBLL::getInstance();
  popup->onBackButton(nullptr, kite::ui::Widget::TouchEventType::CANCELED);
  EXPECT_NE(GameBLL::getInstanceIfExists(), nullptr);
  // The back button of the pack's layout, at (620, 60) of the panel.
  hud_test_support::tap(kite::Vec2(860, 180));
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
  director->mainLoop();
  EXPECT_NE(director->getRunningScene(), scene);
}

}  // namespace pop_result_layer_test
