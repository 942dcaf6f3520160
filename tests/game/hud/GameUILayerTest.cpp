// The stage HUD on the pack's layout: what it shows at start, the time,
// counters, key icons and bars, the Go arrow and the hurt flash, and the
// pause, jump and skill buttons pressed through the GL view.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "data/PlayerBLL.h"
#include "game/hud/HudTestSupport.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "hud/HudLayer.h"
#include "hud/Joypad.h"
#include "hud/PauseLayer.h"
#include "stage/GameBLL.h"
#include "stage/GameStates.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace game_ui_layer_test {

namespace layout = data_file_layout;
using hud_test_support::Phase;
using hud_test_support::tap;
using hud_test_support::touch;

// Where the pack's layout puts the buttons.
const kite::Vec2 kPauseButton(1220, 670);
// The skill button sits 150 points left of the jump button on the same row. Touches are sent at
// exactly these points, so a layout that moves a button makes its touches miss.
const kite::Vec2 kJumpButton(1180, 110);
const kite::Vec2 kSkillButton(1030, 110);
// The jump and skill buttons' opacity at rest and while held.
constexpr int kRestOpacity = 150;
// Held is dimmer than rest. Both values are compared exactly against what the HUD sets on press
// and on release.
constexpr int kHeldOpacity = 100;

// A hero that counts what the skill button asks of its fairy.
class SkillCountingHero : public HeroBase {
 public:
  // Built the same way as the HUD's create, running HeroBase's own init, so it can be the
  // controller's hero without any stage around it.
  static SkillCountingHero* create() {
    return kite::finishCreate(new (std::nothrow) SkillCountingHero(), [](SkillCountingHero* hero) { return hero->init(); });
  }
  // Counts instead of acting, so a test can tell how many times the skill button fired.
  void releasePetSkill() override { ++releases; }
  // Keeps every phase in order. A full press records 0, 1 and 2 (began, moved, ended), and letting
  // go off the button records 3.
  void onPetSkillTouch(int touchType) override { touches.push_back(touchType); }

  int releases = 0;
  std::vector<int> touches;
};

class GameUILayerTest : public hud_test_support::HudTest {
 protected:
  // Writes the data file before GameUILayer::create, because the HUD takes the hero's name and the
  // fairy's picture when it is created.
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    // Starts from the hero data file so the size and movement values stay set, then puts the name
    // and sprite index over it. Index 2 is what the start test expects as pic_fairy03.
    const std::string base = hero_test_support::heroDataFile();
    game_test_support::DataFileBytes file;
    file.bytes.assign(base.begin(), base.end());
    file.putText(layout::kHeroRegion.offset + layout::hero::kHeroName, "Kite");
    file.putI32(layout::kPlayerRegion.offset + layout::player::kSpriteIndex, 2);
    scratch.writeDataFile(file.str());
    controller = GameBLL::getInstance();
    hud = GameUILayer::create();
    ASSERT_NE(hud, nullptr);
    // Added to the test scene so touches sent through the GL view reach its buttons.
    scene->addChild(hud);
  }
  // Drops the controller and player singletons before the HUD fixture tears down, so the next test
  // creates fresh ones.
  void TearDown() override {
    GameBLL::destroyInstance();
    PlayerBLL::destroyInstance();
    HudTest::TearDown();
  }

  // Searches the HUD's UI root by name. It yields nullptr when the name is missing or the widget
  // is of another type.
  template <typename T>
  T* widget(const char* name) const {
    return dynamic_cast<T*>(kite::ui::Helper::seekWidgetByName(hud->getUIRoot(), name));
  }
  std::string text(const char* name) const {
    auto* found = widget<kite::ui::Text>(name);
    // "<missing>" makes a lost widget fail the comparison with a readable value instead of
    // dereferencing null.
    return found != nullptr ? found->getString() : "<missing>";
  }
  PauseLayer* pauseMenu() const {
    // Only direct children of the HUD are looked at; nullptr means no pause menu has been opened.
    for (kite::Node* child : hud->getChildren())
      if (auto* menu = dynamic_cast<PauseLayer*>(child)) return menu;
    return nullptr;
  }

  GameBLL* controller = nullptr;
  GameUILayer* hud = nullptr;
};

TEST_F(GameUILayerTest, StartsWithTheHeroFairyJoypadAndHiddenEffects) {
  EXPECT_EQ(text("text_mingzi"), "Kite");
  EXPECT_TRUE(hud_test_support::showsPicture(widget<kite::ui::ImageView>("img_sprite_head"), "imgs/pic_fairy03.png"));
  ASSERT_NE(hud->getHudLayer(), nullptr);
  // The HUD layer's z order puts it above the rest of the HUD's children; the pause menu is
  // checked for the same value.
  EXPECT_EQ(hud->getHudLayer()->getLocalZOrder(), 10000000);
  EXPECT_TRUE(hud->getHudLayer()->isVisible());
  ASSERT_NE(hud->getHudLayer()->getJoypad(), nullptr);
  EXPECT_EQ(hud->getHudLayer()->getJoypad()->getPosition(), kite::Vec2(170, 150));

  kite::Node* go = hud->getGoNode();
  ASSERT_NE(go, nullptr);
  EXPECT_NEAR(go->getPosition().x, 1024, 1e-3);
  EXPECT_NEAR(go->getPosition().y, 432, 1e-3);
  ASSERT_FALSE(go->getChildren().empty());
  // True only when every child matches. An empty list would pass for both values, which is why the
  // children are asserted non-empty first.
  auto allShown = [go](bool shown) {
    for (kite::Node* child : go->getChildren())
      if (child->isVisible() != shown) return false;
    return true;
  };
  EXPECT_TRUE(allShown(false));
  hud->showGoArmature();
  EXPECT_TRUE(allShown(true));
  hud->hideGoArmature();
  EXPECT_TRUE(allShown(false));

  kite::Sprite* hurt = hud->getHurtOverlay();
  ASSERT_NE(hurt, nullptr);
  EXPECT_EQ(hurt->getOpacity(), 0);
  EXPECT_EQ(hurt->getPosition(), kite::Vec2(640, 360));
  EXPECT_EQ(hurt->getScale(), 2.0f);
  // Red for 0.8 s, gone 0.3 s later.
  hud->playHurtEffect();
  // 15 × 0.05 s is 0.75 s, still inside the 0.8 s of red. The 8 more frames reach 1.15 s, past the
  // 1.1 s fade.
  frames(15, 0.05f);
  EXPECT_GT(hurt->getOpacity(), 200);
  frames(8, 0.05f);
  EXPECT_EQ(hurt->getOpacity(), 0);
}

TEST_F(GameUILayerTest, TimeIsMinutesAndSecondsWithTheirPadding) {
  // Minutes are not wrapped at 60, as 6000 s showing "100:00" requires. Both fields are padded to
  // two digits, as 9 s showing "00:09" requires.
  const std::pair<int, const char*> cases[] = {{0, "00:00"},    {9, "00:09"},    {75, "01:15"},
                                               {600, "10:00"},  {3599, "59:59"}, {6000, "100:00"},
                                               {599, "09:59"},  {610, "10:10"}};
  auto* time = widget<kite::ui::TextBMFont>("text_time");
  ASSERT_NE(time, nullptr);
  for (const auto& [seconds, shown] : cases) {
    hud->setTime(seconds);
    // The seconds are streamed so a failure names its case.
    EXPECT_EQ(time->getString(), shown) << seconds;
  }
}

TEST_F(GameUILayerTest, CountersKeysAndBars) {
  hud->setGold(12);
  hud->setStar(3);
  EXPECT_EQ(text("text_gold"), "X 12");
  EXPECT_EQ(text("text_star"), "X 3");

  kite::ui::ImageView* item = hud->getItemBack();
  ASSERT_NE(item, nullptr);
  // Two calls stack two key sprites at the slot's middle, and setKeyIcon(0) removes them all.
  hud->setKeyIcon(1);
  hud->setKeyIcon(1);
  ASSERT_EQ(item->getChildrenCount(), 2);
  const kite::Vec2 middle(item->getContentSize().width / 2, item->getContentSize().height / 2);
  for (kite::Node* key : item->getChildren()) {
    EXPECT_EQ(key->getPosition(), middle);
    ASSERT_NE(dynamic_cast<kite::Sprite*>(key), nullptr);
    EXPECT_EQ(static_cast<kite::Sprite*>(key)->getTexture(),
              director->getTextureCache()->addImage(GameUILayer::kKeyPicture));
  }
  hud->setKeyIcon(0);
  EXPECT_EQ(item->getChildrenCount(), 0);

  hud->setHpPercent(40);
  // 130 is over the bar's range and shows as 100, while 40 is kept as given.
  hud->setSkillPercent(130);
  EXPECT_EQ(widget<kite::ui::LoadingBar>("bar_xuetiao")->getPercent(), 40);
  EXPECT_EQ(widget<kite::ui::LoadingBar>("bar_lantiao")->getPercent(), 100);

  auto* skill = widget<kite::ui::Button>("btn_special");
  ASSERT_NE(skill, nullptr);
  hud->setSkillButtonEnabled(false);
  EXPECT_FALSE(skill->isBright());
  EXPECT_FALSE(skill->isTouchEnabled());
  hud->setSkillButtonEnabled(true);
  EXPECT_TRUE(skill->isBright());
  EXPECT_TRUE(skill->isTouchEnabled());
}

// Only a release on the button pauses; a press slid off it does nothing.
TEST_F(GameUILayerTest, PauseButtonOpensTheMenuOnlyOnRelease) {
  // Pressed on the button, then moved and released far from it: neither the state nor the HUD's
  // children may change.
  touch(Phase::BEGAN, 1, kPauseButton);
  touch(Phase::MOVED, 1, kite::Vec2(900, 400));
  touch(Phase::ENDED, 1, kite::Vec2(900, 400));
  EXPECT_NE(controller->getStateMachine()->getCurrentState(), GameStatePause::Instance());
  EXPECT_EQ(pauseMenu(), nullptr);

  // A press and release both on the button pause the game and open the menu.
  tap(kPauseButton);
  EXPECT_EQ(controller->getStateMachine()->getCurrentState(), GameStatePause::Instance());
  ASSERT_NE(pauseMenu(), nullptr);
  EXPECT_EQ(pauseMenu()->getLocalZOrder(), 10000000);
}

// Jump and skill hold their bits while pressed and dim their buttons; the
// fairy hears every phase and fires once, on the release.
TEST_F(GameUILayerTest, JumpAndSkillButtonsHoldTheirBitsAndDim) {
  // Added to the scene and set on the controller, so the skill button's calls land on the counting
  // overrides.
  SkillCountingHero* hero = SkillCountingHero::create();
  ASSERT_NE(hero, nullptr);
  scene->addChild(hero);
  controller->setHero(hero);
  auto* jump = widget<kite::ui::Button>("btn_special_0");
  auto* skill = widget<kite::ui::Button>("btn_special");
  auto* skillBack = widget<kite::ui::ImageView>("img_special_bg");
  ASSERT_NE(jump, nullptr);
  ASSERT_NE(skill, nullptr);
  ASSERT_NE(skillBack, nullptr);

  // Translucent at rest, as they stand over the ground ahead of the hero.
  EXPECT_EQ(jump->getOpacity(), kRestOpacity);
  EXPECT_EQ(skill->getOpacity(), kRestOpacity);
  EXPECT_EQ(skillBack->getOpacity(), kRestOpacity);
  touch(Phase::BEGAN, 1, kJumpButton);
  EXPECT_TRUE(controller->isKeyDown(IUIControl::kJumpBit));
  EXPECT_EQ(jump->getOpacity(), kHeldOpacity);
  touch(Phase::ENDED, 1, kJumpButton);
  EXPECT_FALSE(controller->isKeyDown(IUIControl::kJumpBit));
  EXPECT_EQ(jump->getOpacity(), kRestOpacity);

  // A move of 5 points stays on the button, so the bit stays held and both skill widgets stay
  // dimmed.
  touch(Phase::BEGAN, 2, kSkillButton);
  touch(Phase::MOVED, 2, kSkillButton + kite::Vec2(5, 5));
  EXPECT_TRUE(controller->isKeyDown(IUIControl::kSkillBit));
  EXPECT_EQ(skill->getOpacity(), kHeldOpacity);
  EXPECT_EQ(skillBack->getOpacity(), kHeldOpacity);
  EXPECT_EQ(hero->releases, 0);
  touch(Phase::ENDED, 2, kSkillButton);
  EXPECT_FALSE(controller->isKeyDown(IUIControl::kSkillBit));
  EXPECT_EQ(skill->getOpacity(), kRestOpacity);
  EXPECT_EQ(skillBack->getOpacity(), kRestOpacity);
  // The fairy fires once, on the release, after hearing all three phases.
  EXPECT_EQ(hero->releases, 1);
  EXPECT_EQ(hero->touches, (std::vector<int>{0, 1, 2}));

  // Slid off and let go: back at rest, the bit released, nothing fired.
  touch(Phase::BEGAN, 3, kSkillButton);
  touch(Phase::MOVED, 3, kite::Vec2(700, 400));
  touch(Phase::ENDED, 3, kite::Vec2(700, 400));
  EXPECT_FALSE(controller->isKeyDown(IUIControl::kSkillBit));
  EXPECT_EQ(skill->getOpacity(), kRestOpacity);
  EXPECT_EQ(hero->releases, 1);
  EXPECT_EQ(hero->touches.back(), 3);
}

}  // namespace game_ui_layer_test
