/*
 * Builds the town's set-up page and slides it against the fairy selection layer. init loads the
 * layout, the skill info popup and the selection layer one page width to the right, then fills the
 * widgets through updateInfo from the player's fairy, its pet and the hero model. The change
 * button slides both layers a page to the left and hides the content when the slide ends. The
 * selection layer's back button slides them back and calls showLayer, which refills the content
 * and fades it in.
 */
#include "screens/SetupScene.h"

#include <vector>

#include "data/DataFile.h"
#include "data/DataRecordCodec.h"
#include "data/HeroModelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SpriteBLL.h"
#include "entities/EntityFactory.h"
#include "hero/PetBase.h"
#include "screens/AttributeBar.h"
#include "screens/HalfUnits.h"
#include "screens/LayoutPoints.h"
#include "screens/ScreenWidgets.h"
#include "screens/SelectSpriteScene.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "base/Log.h"
#include "base/ktString.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

using kite::ui::Widget;
using screen_widgets::find;
using screen_widgets::formatted;

namespace {

using TouchHandler = void (SetupScene::*)(kite::Ref*, Widget::TouchEventType);

kite::ui::Widget::TouchCallback setupHandler(SetupScene* page, TouchHandler handler) {
  // Binds a member handler to this page, so any SetupScene method with the touch signature can
  // serve as a widget callback.
  return [page, handler](kite::Ref* sender, Widget::TouchEventType type) { (page->*handler)(sender, type); };
}

const char* setupHalfUnitPicture(HalfUnit unit, const char* full, const char* half, const char* empty) {
  return unit == HalfUnit::Full ? full : unit == HalfUnit::Half ? half : empty;
}

void setupSetText(kite::Node* root, const char* name, const std::string& text) {
  if (auto* label = find<kite::ui::Text>(root, name)) label->setString(text);
}

std::string setupPlusText(float value) {
  char text[32];
  // The value is rounded to a whole number with a plus sign: 12.6 gives +13.
  snprintf(text, sizeof text, "+%.0f", value);
  return text;
}

}  // namespace

SetupScene::~SetupScene() = default;

bool SetupScene::fadesWithContent(kite::Node* child) const {
  const std::string name = child->getName();
  return name != "img_bg" && name != "img_glyph_bg" && name != "img_totalSkill";
}

bool SetupScene::init() {
  if (!kite::Layer::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/SetupScene.ksb");
  // Without its layout the page opens empty, as the other screens do.
  if (root == nullptr) root = kite::Node::create();
  // root sits at z 100, above the selection layer at 10 and below the skill info popup at
  // 10000000.
  addChild(root, 100);
  // The dark veil is a child of the background, so it slides with the page.
  if (kite::Node* background = find(root, "img_bg")) background->addChild(kite::LayerColor::create(kite::Color4B(0, 0, 0, 125)));

  skillInfoNode = screen_widgets::loadLayout("KiteRes/SkillInfoNode.ksb");
  if (skillInfoNode != nullptr) {
    // The skill info popup starts hidden; skillButtonOnTouch shows and places it.
    skillInfoNode->setVisible(false);
    addChild(skillInfoNode, 10000000);
  }
  backButton = find<kite::ui::Button>(root, "btn_back");

  if (auto* change = screen_widgets::attach(root, "btn_change", setupHandler(this, &SetupScene::changeButtonOnTouch))) {
    if (auto* sparkle = rig::SkeletonAnimation::createWithFile("rig/select_btn/skeleton.json",
                                                               "rig/select_btn/skeleton.atlas", 1.0f)) {
      sparkle->setAnimation(0, "animation", true);
      sparkle->setPosition(kite::Vec2(70, 45));
      change->addChild(sparkle);
    }
  }
  screen_widgets::attach(root, "btn_allskill", setupHandler(this, &SetupScene::allSkillButtonOnTouch));
  for (int i = 1; i <= 3; ++i)
    screen_widgets::attach(root, formatted("btn_glyph_%d", i), setupHandler(this, &SetupScene::glyphButtonOnTouch));

  // Every fading child starts visible but transparent, so the content shows only once showLayer
  // fades it in.
  for (kite::Node* child : root->getChildren()) {
    kite::log("++%s", child->getName().c_str());
    if (!fadesWithContent(child)) continue;
    child->setVisible(true);
    child->setOpacity(0);
  }
  if (kite::Node* glyphs = find(root, "img_glyph_bg")) {
    for (kite::Node* child : glyphs->getChildren()) {
      const std::string name = child->getName();
      // The lock picture and the equip and sell buttons are not items. Every other button under
      // the glyph panel becomes one, and the panel starts hidden.
      if (name == "img_item_bg_lock" || name == "btn_equip" || name == "btn_sell") continue;
      if (auto* item = dynamic_cast<kite::ui::Button*>(child)) {
        item->addTouchEventListener(setupHandler(this, &SetupScene::glyphItemOnTouch));
        glyphButtons.pushBack(item);
      }
    }
    glyphs->setVisible(false);
  }

  selectLayer = SelectSpriteScene::create();
  if (selectLayer != nullptr) {
    selectLayer->changeCallback = [this](kite::Ref* sender) { onSpriteChanged(sender); };
    // The selection layer waits one page width to the right, out of view, until the change button
    // slides it in.
    selectLayer->setPositionX(kPageWidth);
    addChild(selectLayer, 10);
    if (selectLayer->backButton != nullptr)
      selectLayer->backButton->addTouchEventListener(setupHandler(this, &SetupScene::selectBackButtonOnTouch));
  }
  updateInfo();
  return true;
}

void SetupScene::updateInfo() {
  const int fairy = PlayerBLL::getInstance()->getPlayerModel()->SpriteIndex;
  // Without a pet the model stays zeroed, so the page shows level 0 and the fairy's share of every
  // bar is zero.
  PetBase* pet = createPetByIndex(fairy);
  SpriteModel model{};
  if (pet != nullptr) model = pet->getSpriteModel();
  SpriteBLL* sprites = SpriteBLL::create();
  std::vector<SkillModel*> skills;
  if (sprites != nullptr) sprites->getSkillsOfSprite(fairy, skills);

  for (int i = 0; i < 5 && i < static_cast<int>(skills.size()); ++i) {
    const SkillModel& skill = *skills[i];
    const std::string icon = recordText(skill.IconPath);
    if (auto* level = find<kite::ui::Button>(root, formatted("btn_level_%d", i))) {
      // The description rides on the level button as its user object, for skillButtonOnTouch to
      // show.
      level->setUserObject(kite::__String::create(recordText(skill.Desc)));
      level->loadTextures(icon, icon, recordText(skill.AltIconPath));
      level->addTouchEventListener(setupHandler(this, &SetupScene::skillButtonOnTouch));
    }
    // Skill i belongs to the current level when the level is i + 1, and to the next level when it
    // is i. At level 2, skill 1 fills btn_skill_currlevel and skill 2 fills btn_skill_nextlevel;
    // at level 0 only the next one is set.
    const char* shown = model.SpriteLevel == i + 1 ? "btn_skill_currlevel" : model.SpriteLevel == i ? "btn_skill_nextlevel" : nullptr;
    if (shown != nullptr)
      if (auto* button = find<kite::ui::Button>(root, shown)) button->loadTextures(icon, icon, "");
  }
  for (int i = 0; i < 5; ++i) {
    if (auto* star = find<kite::ui::ImageView>(root, formatted("img_star_%d", i)))
      star->loadTexture(i < model.SpriteLevel ? "KiteRes/imgs/spriteSelect/pic_bigstar.png"
                                              : "KiteRes/imgs/spriteSelect/pic_bigstar02.png");
  }

  const int n = model.SpriteIndex + 1;
  fairyPanel = find<kite::ui::Layout>(root, "lay_spr");
  // The fairy rig is made anew on each refresh after the panel is emptied. It stays null when the
  // panel or the rig is missing.
  fairyRig = nullptr;
  if (fairyPanel != nullptr) {
    fairyPanel->removeAllChildren();
    fairyRig = rig::SkeletonAnimation::createWithFile(formatted("rig/fairy0%danimatior_main/skeleton.json", n),
                                                      formatted("rig/fairy0%danimatior_main/skeleton.atlas", n), 1.0f);
    if (fairyRig != nullptr) {
      fairyRig->setAnimation(0, formatted("fairy0%danimatior_main", n), true);
      fairyPanel->addChild(fairyRig);
    }
    fairyPanel->setFlippedX(true);
  }
  if (auto* name = find<kite::ui::ImageView>(root, "img_sprite_name")) name->loadTexture(formatted("imgs/pic_name0%d.png", n));
  if (kite::Node* holder = find(root, "lay_sprite")) {
    // The holder is emptied first, so a refresh replaces the pet instead of adding a second one.
    holder->removeAllChildren();
    if (pet != nullptr) {
      pet->setPosition(getNodeRatioPoint(holder, 0.5f, 0.4f));
      pet->setScale(1.6f);
      holder->addChild(pet);
    }
  }

  // A hero model that cannot be read leaves every hero figure at zero.
  HeroModelBLL* heroes = HeroModelBLL::create(dataFilePath(kDataFileVersion));
  HeroModel hero{};
  if (heroes != nullptr && heroes->getModel() != nullptr) hero = *heroes->getModel();
  // Each of the four heart and luck slots gets the full, half or empty picture that halfUnitAt
  // gives for that slot.
  for (int i = 0; i < 4; ++i) {
    if (auto* heart = find<kite::ui::ImageView>(root, formatted("img_heart_%d", i)))
      heart->loadTexture(setupHalfUnitPicture(halfUnitAt(model.Heart, i), "KiteRes/demoimgs/pic_heart.png",
                                              "KiteRes/demoimgs/pic_halfheart.png",
                                              "KiteRes/demoimgs/pic_emptyheart.png"));
    if (auto* clover = find<kite::ui::ImageView>(root, formatted("img_luck_%d", i)))
      clover->loadTexture(setupHalfUnitPicture(halfUnitAt(model.Luck, i), "KiteRes/demoimgs/pic_lucky.png",
                                               "KiteRes/demoimgs/pic_halflucky.png",
                                               "KiteRes/demoimgs/pic_emptylucky.png"));
  }

  // Green bars show hero and fairy together against 400 (25 for intelligence); yellow bars show
  // the fairy alone against its own scale. With MaxHp 200 and Hp 60, the green bar is 260 / 400 =
  // 65%.
  showAttributeBar(root, "LoadingBar_green_HP", static_cast<float>(hero.MaxHp + model.Hp) / 400 * 100, nullptr, kTailY);
  showAttributeBar(root, "LoadingBar_yellow_HP", model.Hp / 100.0f * 100, "img_bar_tail_1", kTailY);
  showAttributeBar(root, "LoadingBar_green_SP", (model.MaxEnergy + hero.Sp) / 400 * 100, nullptr, kTailY);
  showAttributeBar(root, "LoadingBar_yellow_SP", model.MaxEnergy / 100 * 100, "img_bar_tail_2", kTailY);
  showAttributeBar(root, "LoadingBar_green_strength", (model.Power + hero.Strength) / 400 * 100, nullptr, kTailY);
  showAttributeBar(root, "LoadingBar_yellow_strength", model.Power / 50 * 100, "img_bar_tail_3", kTailY);
  showAttributeBar(root, "LoadingBar_green_speed", (model.Speed + hero.Speed) / 400 * 100, nullptr, kTailY);
  showAttributeBar(root, "LoadingBar_yellow_speed", model.Speed / 50 * 100, "img_bar_tail_4", kTailY);
  showAttributeBar(root, "LoadingBar_green_intelligence", (model.Spiritual + hero.Intelligence) / 25 * 100, nullptr, kTailY);
  showAttributeBar(root, "LoadingBar_yellow_intelligence", model.Spiritual / 10 * 100, "img_bar_tail_5", kTailY);
  showAttributeBar(root, "LoadingBar_green_jump", (model.Jump + hero.Jump) / 400 * 100, nullptr, kTailY);
  showAttributeBar(root, "LoadingBar_yellow_jump", model.Jump / 50 * 100, "img_bar_tail_6", kTailY);

  setupSetText(root, "text_hp_add", formatted("+%d", model.Hp));
  setupSetText(root, "text_sp_add", setupPlusText(model.SpBonus));
  setupSetText(root, "text_strength_add", setupPlusText(model.Power));
  setupSetText(root, "text_speed_add", setupPlusText(model.Speed));
  setupSetText(root, "text_magic_add", setupPlusText(model.Spiritual));
}

void SetupScene::showLayer() {
  // The widgets are refilled before the fade, so a fairy chosen on the selection layer shows as
  // the page comes back.
  updateInfo();
  for (kite::Node* child : root->getChildren()) {
    kite::log("++%s", child->getName().c_str());
    if (fadesWithContent(child)) child->runAction(kite::FadeIn::create(0.3f));
  }
}

void SetupScene::hideLayer() {
  for (kite::Node* child : root->getChildren()) {
    kite::log("++%s", child->getName().c_str());
    const std::string name = child->getName();
    if (name == "img_bg") continue;
    // The two toggled panels are closed, and the rest is made transparent again so the next
    // showLayer fades in from nothing.
    if (name == "img_glyph_bg" || name == "img_totalSkill") {
      child->setVisible(false);
    } else {
      child->setVisible(true);
      child->setOpacity(0);
    }
  }
}

void SetupScene::onSpriteChanged(kite::Ref*) {
  if (changeCallback) changeCallback(this);
}

void SetupScene::changeButtonOnTouch(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // The skill info popup is closed before the page leaves, since it sits above both layers.
  if (skillInfoNode != nullptr) skillInfoNode->setVisible(false);
  if (selectLayer != nullptr) selectLayer->runAction(kite::MoveTo::create(kSlideSeconds, kite::Vec2(0, 0)));
  // Both layers move together for kSlideSeconds; the page's content is hidden only after it has
  // left the view.
  root->runAction(kite::Sequence::create(kite::MoveTo::create(kSlideSeconds, kite::Vec2(-kPageWidth, 0)),
                                         kite::CallFunc::create([this] { hideLayer(); }), nullptr));
}

void SetupScene::selectBackButtonOnTouch(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // showLayer runs once the page is back at x 0, refreshing it after any change made on the
  // selection layer.
  root->runAction(kite::Sequence::create(kite::MoveTo::create(kSlideSeconds, kite::Vec2(0, 0)),
                                         kite::CallFunc::create([this] { showLayer(); }), nullptr));
  if (selectLayer != nullptr) selectLayer->runAction(kite::MoveTo::create(kSlideSeconds, kite::Vec2(kPageWidth, 0)));
}

void SetupScene::allSkillButtonOnTouch(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // Each press toggles the all-skill panel; the skill info popup is closed either way.
  if (skillInfoNode != nullptr) skillInfoNode->setVisible(false);
  if (kite::Node* panel = find(root, "img_totalSkill")) panel->setVisible(!panel->isVisible());
}

void SetupScene::glyphButtonOnTouch(kite::Ref* sender, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED || sender == nullptr) return;
  if (kite::Node* panel = find(root, "img_glyph_bg")) panel->setVisible(!panel->isVisible());
}

void SetupScene::glyphItemOnTouch(kite::Ref* sender, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // All items are brightened, then only the pressed one is dimmed, which marks it as the chosen
  // one.
  for (kite::ui::Button* item : glyphButtons) item->setBright(true);
  if (auto* item = dynamic_cast<kite::ui::Widget*>(sender)) item->setBright(false);
}

void SetupScene::skillButtonOnTouch(kite::Ref* sender, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED || skillInfoNode == nullptr) return;
  auto* button = dynamic_cast<kite::ui::Widget*>(sender);
  if (button == nullptr) return;
  const kite::Vec2 at = button->getWorldPosition();
  // A hidden popup is shown. A visible one is hidden only when it already stands at this button;
  // otherwise it moves to it.
  if (!skillInfoNode->isVisible()) {
    skillInfoNode->setVisible(true);
  } else if (at.x == skillInfoNode->getPositionX() + kSkillInfoOffset && at.y == skillInfoNode->getPositionY()) {
    skillInfoNode->setVisible(false);
  }
  // The popup is placed kSkillInfoOffset to the left of the button's world position. A button at x
  // 500 puts it at x 300, and pressing that button again finds 500 == 300 + 200 and closes it.
  skillInfoNode->setPosition(kite::Vec2(at.x - kSkillInfoOffset, at.y));
  auto* text = find<kite::ui::Text>(skillInfoNode, "text_jinengjieshao");
  if (text == nullptr) return;
  // The text comes from the description updateInfo stored on the button; a button without one
  // leaves the old text.
  if (auto* description = dynamic_cast<kite::__String*>(button->getUserObject())) text->setString(description->getString());
}
