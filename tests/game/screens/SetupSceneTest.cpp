// The set-up page on the pack: hearts and clovers counted in halves, the
// stars and skill pictures at the lowest and highest levels, the attribute
// bars, the skill popup, the two panels and the slides to the fairy
// selection and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataRecordCodec.h"
#include "data/PlayerBLL.h"
#include "data/SpriteBLL.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/HalfUnits.h"
#include "screens/ScreenWidgets.h"
#include "screens/SelectSpriteScene.h"
#include "screens/SetupScene.h"
#include "base/ktString.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

namespace setup_scene_test {

using screen_widgets::find;
namespace layout = data_file_layout;

// Four slots of two halves each. A count of 5 gives full, full, half, empty. A count of 8 fills
// all four, and 9, beyond the capacity, still shows four full. Any count at or below zero shows
// all empty.
TEST(HalfUnitsTest, CountsInHalvesFromZeroToFull) {
  constexpr HalfUnit F = HalfUnit::Full, H = HalfUnit::Half, E = HalfUnit::Empty;
  struct Case {
    int count;
    HalfUnit units[4];
  };
  const Case cases[] = {
      {0, {E, E, E, E}}, {5, {F, F, H, E}}, {8, {F, F, F, F}}, {9, {F, F, F, F}}, {-1, {E, E, E, E}}, {-3, {E, E, E, E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(halfUnitAt(c.count, i), c.units[i]) << i;
  }
}

class SetupSceneTest : public screen_test_support::ScreenTest {
 protected:
  // showLayer is called after the page is in the scene, and 0.5 seconds run so its entry is done
  // before the checks.
  void open() {
    page = SetupScene::create();
    ASSERT_NE(page, nullptr);
    show(page);
    page->showLayer();
    run(0.5);
  }
  // Compares against the texture the cache returns for that path. Equality holds only when the
  // button uses that same texture object. A missing button or sprite gives false.
  bool buttonShows(const char* name, const std::string& picture) {
    auto* button = find<kite::ui::Button>(page->getRoot(), name);
    if (button == nullptr || button->getRendererNormal()->getSprite() == nullptr) return false;
    return button->getRendererNormal()->getSprite()->getTexture() ==
           kite::Director::getInstance()->getTextureCache()->addImage(picture);
  }
  // The button still shows the picture a fresh copy of the layout gives it.
  bool keepsLayoutPicture(const char* name) {
    // Loads a separate copy of the layout file to get the picture the layout itself sets on the
    // button.
    auto* fresh = find<kite::ui::Button>(screen_widgets::loadLayout("KiteRes/SetupScene.ksb"), name);
    auto* shown = find<kite::ui::Button>(page->getRoot(), name);
    if (fresh == nullptr || shown == nullptr) return false;
    return fresh->getRendererNormal()->getSprite()->getTexture() == shown->getRendererNormal()->getSprite()->getTexture();
  }
  bool imageShows(const std::string& name, const char* picture) {
    return screen_test_support::showsPicture(find<kite::ui::ImageView>(page->getRoot(), name), picture);
  }
  // Icon paths of fairy 0's skills, in the order getSkillsOfSprite returns them, each read through
  // recordText.
  std::vector<std::string> skillIcons() {
    std::vector<SkillModel*> skills;
    SpriteBLL* sprites = SpriteBLL::create();
    sprites->getSkillsOfSprite(0, skills);
    std::vector<std::string> icons;
    for (SkillModel* skill : skills) icons.push_back(recordText(skill->IconPath));
    return icons;
  }
  // Percent of the named LoadingBar.
  float percent(const char* bar) { return find<kite::ui::LoadingBar>(page->getRoot(), bar)->getPercent(); }

  SetupScene* page = nullptr;
};

TEST_F(SetupSceneTest, LevelZeroLightsNoStarAndShowsTheFirstSkillAsNext) {
  // Level 0 is written straight into the fairy record before the page opens.
  patchFairy(0, layout::sprite::kSpriteLevel, 0);
  open();
  const auto icons = skillIcons();
  ASSERT_GE(icons.size(), 5u);
  // At level 0, all five stars show the unlit picture. The next-skill button shows the first
  // skill, and the current-skill button keeps its layout picture.
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(imageShows(screen_widgets::formatted("img_star_%d", i), "KiteRes/imgs/spriteSelect/pic_bigstar02.png"));
  EXPECT_TRUE(buttonShows("btn_skill_nextlevel", icons[0]));
  EXPECT_TRUE(keepsLayoutPicture("btn_skill_currlevel"));
}

TEST_F(SetupSceneTest, TopLevelLightsEveryStarAndShowsTheLastSkillAsCurrent) {
  patchFairy(0, layout::sprite::kSpriteLevel, 5);
  open();
  const auto icons = skillIcons();
  ASSERT_GE(icons.size(), 5u);
  // At level 5, all five stars show the lit picture. The current-skill button shows the fifth
  // skill, and the next-skill button keeps its layout picture.
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(imageShows(screen_widgets::formatted("img_star_%d", i), "KiteRes/imgs/spriteSelect/pic_bigstar.png"));
  EXPECT_TRUE(buttonShows("btn_skill_currlevel", icons[4]));
  EXPECT_TRUE(keepsLayoutPicture("btn_skill_nextlevel"));
}

TEST_F(SetupSceneTest, HeartsCloversBarsAndTextsFollowTheFairyRecord) {
  patchFairy(0, layout::sprite::kHeart, 5);
  patchFairy(0, layout::sprite::kLuck, 2);
  patchFairy(0, layout::sprite::kHp, 40);
  patchFairy(0, layout::sprite::kSpiritual, 0.3f);
  patchFairy(0, layout::sprite::kPower, 60.0f);
  open();
  // With 5 hearts, the half-unit split gives full, full, half, empty. With 2 clovers, it gives one
  // full and three empty.
  const char* hearts[] = {"pic_heart", "pic_heart", "pic_halfheart", "pic_emptyheart"};
  const char* clovers[] = {"pic_lucky", "pic_emptylucky", "pic_emptylucky", "pic_emptylucky"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(imageShows(screen_widgets::formatted("img_heart_%d", i),
                           ("KiteRes/demoimgs/" + std::string(hearts[i]) + ".png").c_str()))
        << i;
    EXPECT_TRUE(imageShows(screen_widgets::formatted("img_luck_%d", i),
                           ("KiteRes/demoimgs/" + std::string(clovers[i]) + ".png").c_str()))
        << i;
  }
  // HP 40 reads as 40 %.
  EXPECT_FLOAT_EQ(percent("LoadingBar_yellow_HP"), 40);
  EXPECT_FLOAT_EQ(percent("LoadingBar_yellow_strength"), 100);  // the bar stops at full
  // Spiritual 0.3 on a scale of 10 reads as 3 %.
  EXPECT_NEAR(percent("LoadingBar_yellow_intelligence"), 3, 1e-4);
  // At 3 %, below 5 %, the tail on that bar is hidden.
  EXPECT_FALSE(find(page->getRoot(), "img_bar_tail_5")->isVisible());
  // Past the scale, the tail rides past the bar's end.
  kite::Node* tail = find(page->getRoot(), "img_bar_tail_3");
  EXPECT_TRUE(tail->isVisible());
  EXPECT_GT(tail->getPositionX(), find(page->getRoot(), "LoadingBar_yellow_strength")->getContentSize().width);
  // The bonus texts show the raw record values with a plus sign, not the bar percentages.
  EXPECT_EQ(find<kite::ui::Text>(page->getRoot(), "text_hp_add")->getString(), "+40");
  EXPECT_EQ(find<kite::ui::Text>(page->getRoot(), "text_strength_add")->getString(), "+60");
}

// A tail past its bar's end is cut off at the end: what shows of it stays
// on the bar, off the bonus text, and no pixel of it is drawn beyond.
TEST_F(SetupSceneTest, TailsShowOnlyOnTheirBars) {
  using screen_test_support::overlap;
  using screen_test_support::worldBox;
  patchFairy(0, layout::sprite::kPower, 60.0f);  // 120 % of 50
  patchFairy(0, layout::sprite::kHp, 100);        // 100 % of 100
  open();
  // Past the end the marker is cut off whole; at the end it shows whole.
  const struct {
    const char* tail;
    const char* bar;
    const char* text;
    float shownWidth;
  } rows[] = {{"img_bar_tail_3", "LoadingBar_yellow_strength", "text_strength_add", 0},
              {"img_bar_tail_1", "LoadingBar_yellow_HP", "text_hp_add", 12}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tail);
    kite::Node* tail = find(page->getRoot(), row.tail);
    ASSERT_TRUE(tail->isVisible());
    // The tail's parent must be a clipping Layout that spans exactly the bar's horizontal extent.
    // Anything of the tail past the bar's end is then cut off by the clip.
    auto* holder = dynamic_cast<kite::ui::Layout*>(tail->getParent());
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isClippingEnabled());
    const kite::Rect bar = worldBox(find(page->getRoot(), row.bar));
    EXPECT_EQ(worldBox(holder).getMinX(), bar.getMinX());
    EXPECT_EQ(worldBox(holder).getMaxX(), bar.getMaxX());
    // The part of the tail that shows is its world box intersected with the holder's box. The
    // expected width is 0 for the tail past the end and 12 for the tail at the end.
    const kite::Rect shown = world_boxes::shared(worldBox(tail), worldBox(holder));
    EXPECT_FLOAT_EQ(shown.size.width, row.shownWidth);
    // Only a tail that shows has to stay off its bonus text.
    if (shown.size.width > 0) {
      EXPECT_FALSE(overlap(shown, worldBox(find(page->getRoot(), row.text))));
    }
  }
  // In one frame: the tail at its bar's end is drawn, the one past its
  // bar's end is not, beyond the bar.
  const char* const tailPicture = "KiteRes/imgs/menu/bar_tail.png";
  // The tail picture must have a known colour to probe for. manifestColour gives that colour.
  ASSERT_TRUE(screen_test_support::probeable(tailPicture));
  const kite::Color4B tailColour = screen_test_support::manifestColour(tailPicture);
  const kite::Rect shownTail = world_boxes::shared(worldBox(find(page->getRoot(), "img_bar_tail_1")),
                                                   worldBox(find(page->getRoot(), "LoadingBar_yellow_HP")));
  const kite::Rect bar = worldBox(find(page->getRoot(), "LoadingBar_yellow_strength"));
  const kite::Rect cutTail = worldBox(find(page->getRoot(), "img_bar_tail_3"));
  // The cut tail starts at or beyond the bar's right edge, so every probe below lies outside the
  // clip.
  ASSERT_GE(cutTail.getMinX(), bar.getMaxX());
  renderFrame();
  const auto showsTail = [&](kite::Vec2 at) {
    const kite::Color4B seen = colourAt(at);
    // Compares colour only and ignores alpha.
    return seen.r == tailColour.r && seen.g == tailColour.g && seen.b == tailColour.b;
  };
  EXPECT_TRUE(showsTail(kite::Vec2(shownTail.getMidX(), shownTail.getMidY()))) << "the tail at its bar's end";
  // Down the cut tail's middle column, part of which its bonus text covers.
  for (float y = cutTail.getMinY() + 2; y < cutTail.getMaxY(); y += 4)
    EXPECT_FALSE(showsTail(kite::Vec2(cutTail.getMidX(), y))) << "the tail past its bar's end, at " << y;
  // The frame is saved only when a check has failed.
  if (HasFailure()) saveFrame("bar-tails");
}

TEST_F(SetupSceneTest, SkillPopupOpensLeftOfTheButtonClosesOnTheSameAndMovesToAnother) {
  open();
  kite::Node* popup = page->getSkillInfoNode();
  ASSERT_NE(popup, nullptr);
  auto* first = find<kite::ui::Button>(page->getRoot(), "btn_level_0");
  auto* second = find<kite::ui::Button>(page->getRoot(), "btn_level_1");
  auto text = [popup] { return find<kite::ui::Text>(popup, "text_jinengjieshao")->getString(); };
  // Each skill button carries its description as a __String user object.
  auto description = [](kite::ui::Widget* button) {
    return dynamic_cast<kite::__String*>(button->getUserObject())->getString();
  };
  // The two descriptions must differ, so a change of popup text proves the popup moved to the
  // second button.
  ASSERT_NE(description(first), description(second));
  // Calls the skill handler directly with an ENDED touch.
  const auto press = [this](kite::ui::Widget* button) {
    page->skillButtonOnTouch(button, kite::ui::Widget::TouchEventType::ENDED);
  };
  press(first);
  EXPECT_TRUE(popup->isVisible());
  // The popup opens 200 units left of the pressed button's world position.
  EXPECT_EQ(popup->getPosition(), first->getWorldPosition() - kite::Vec2(200, 0));
  EXPECT_EQ(text(), description(first));
  // A second press on the same button closes the popup.
  press(first);
  EXPECT_FALSE(popup->isVisible());
  // Reopen on the first button, then press the second. The popup stays open and moves to the
  // second button without closing in between.
  press(first);
  press(second);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->getPosition(), second->getWorldPosition() - kite::Vec2(200, 0));
  EXPECT_EQ(text(), description(second));
  // Hiding the page leaves it open.
  page->hideLayer();
  EXPECT_TRUE(popup->isVisible());
}

TEST_F(SetupSceneTest, PanelsToggleAndTheChangeButtonSlidesToTheSelectionAndBack) {
  open();
  int changes = 0;
  page->changeCallback = [&changes](kite::Ref*) { ++changes; };
  kite::Node* skills = find(page->getRoot(), "img_totalSkill");
  // btn_allskill toggles the skills panel on each tap.
  tap(find(page->getRoot(), "btn_allskill"));
  EXPECT_TRUE(skills->isVisible());
  tap(find(page->getRoot(), "btn_allskill"));
  EXPECT_FALSE(skills->isVisible());
  kite::Node* glyphs = find(page->getRoot(), "img_glyph_bg");
  tap(find(page->getRoot(), "btn_glyph_1"));
  EXPECT_TRUE(glyphs->isVisible());
  // Unlike the skill popup, the glyph panel closes when the page is hidden.
  page->hideLayer();
  EXPECT_FALSE(glyphs->isVisible());
  // Showing the page again and running 0.4 seconds settles it before the slide.
  page->showLayer();
  run(0.4);

  // The change button slides the page root out to the left by one window width, 1280, and slides
  // the selection layer in to 0.
  tap(find(page->getRoot(), "btn_change"));
  run(0.5);
  EXPECT_EQ(page->getRoot()->getPosition(), kite::Vec2(-1280, 0));
  EXPECT_EQ(page->getSelectLayer()->getPosition(), kite::Vec2(0, 0));
  // Choosing fairy 3 tells the parent at once.
  page->getSelectLayer()->updateRole(-1);
  // The select handler is called with a null sender.
  page->getSelectLayer()->selectButtonOnTouch(nullptr, kite::ui::Widget::TouchEventType::ENDED);
  EXPECT_EQ(changes, 1);
  // Lets the carousel turn run out before pressing back.
  run(0.8);
  // Back reverses the slide: the page returns to 0 and the selection layer returns to 1280.
  tap(page->getSelectLayer()->backButton);
  run(0.5);
  EXPECT_EQ(page->getRoot()->getPosition(), kite::Vec2(0, 0));
  EXPECT_EQ(page->getSelectLayer()->getPosition(), kite::Vec2(1280, 0));
  // The name picture on the page now follows the newly chosen fairy 3.
  EXPECT_TRUE(imageShows("img_sprite_name", "imgs/pic_name04.png"));
}

}  // namespace setup_scene_test
