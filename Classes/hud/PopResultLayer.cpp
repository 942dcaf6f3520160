/*
 * Builds the result panel from its layout, caches the back button, the four score texts, the total
 * text and the grade image, and hides the title. On entry the panel drops in, the back button is
 * disabled for kBackButtonHoldSeconds, and the continue hint blinks forever. The caller chooses
 * the win or fail skeleton animation and fills in the numbers through setResult, which relies on
 * score_lines. Releasing the back button changes scene to the town menu.
 */
#include "hud/PopResultLayer.h"

#include <new>
#include <string>

#include "ZQSystem.h"
#include "hud/ScoreLines.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "base/Log.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {

constexpr const char* kResultLayoutFile = "KiteRes/ResultLayer.ksb";
// The animation is placed at (640, 510) in the layout root's coordinates, because it is added to
// root rather than to the popup.
const kite::Vec2 kAnimationPlace(640, 510);
// One blink of the hint lasts 0.7 + 0.3 + 0.2 = 1.2 s.
constexpr float kHintFadeIn = 0.7f;
constexpr float kHintHold = 0.3f;
constexpr float kHintFadeOut = 0.2f;

// Returns null when the name is absent or the widget is of another type, so callers check before
// use.
template <typename T>
T* resultWidget(kite::Node* root, const std::string& name) {
  return dynamic_cast<T*>(kite::ui::Helper::seekWidgetByName(root, name));
}

}  // namespace

PopResultLayer* PopResultLayer::create() {
  return kite::finishCreate(new (std::nothrow) PopResultLayer(), [](PopResultLayer* popup) { return popup->init(); });
}

PopResultLayer::~PopResultLayer() = default;

bool PopResultLayer::init() {
  if (!PopBase::init()) return false;
  root = kite::SceneLoader::getInstance()->createNode(kResultLayoutFile);
  // A missing layout fails init rather than building an empty panel.
  if (root == nullptr) return false;
  addChild(root);
  backButton = resultWidget<kite::ui::Widget>(root, "btn_back");
  if (backButton != nullptr)
    backButton->addTouchEventListener([this](kite::Ref* sender, kite::ui::Widget::TouchEventType type) {
      onBackButton(sender, type);
    });
  // The texts are named text_fen_1 to text_fen_4. Slot i takes name i + 1, matching setResult's
  // order: base, gold, star and no-hurt.
  for (int i = 0; i < 4; ++i) scoreTexts[i] = resultWidget<kite::ui::Text>(root, "text_fen_" + std::to_string(i + 1));
  totalText = resultWidget<kite::ui::Text>(root, "text_defen");
  gradeImage = resultWidget<kite::ui::ImageView>(root, "img_pingjia");
  if (auto* title = resultWidget<kite::ui::Widget>(root, "img_title")) title->setVisible(false);
  return true;
}

void PopResultLayer::onEnter() {
  PopBase::onEnter();
  runEnterAction(root);
  holdBackButton();
  if (auto* hint = resultWidget<kite::ui::ImageView>(root, "img_jixu")) {
    hint->runAction(kite::RepeatForever::create(kite::Sequence::create(kite::FadeIn::create(kHintFadeIn),
                                                                       kite::DelayTime::create(kHintHold),
                                                                       kite::FadeOut::create(kHintFadeOut), nullptr)));
  }
}

void PopResultLayer::holdBackButton() {
  // A button that is already disabled is left alone, so the delayed step never enables a button
  // the layout keeps off.
  if (backButton == nullptr || !backButton->isTouchEnabled()) return;
  // The popup takes a finger's place the moment it shows (the fail result
  // replaces the revive offer where its revive button was) and its button
  // sweeps down through the panel as it drops in: a tap meant for what was
  // there must not leave the stage. Other touches are swallowed meanwhile.
  backButton->setTouchEnabled(false);
  kite::ui::Widget* back = backButton;
  // The re-enable is a delayed step in the popup's own action list, captured through the button
  // pointer.
  runAction(kite::Sequence::create(kite::DelayTime::create(kBackButtonHoldSeconds),
                                   kite::CallFunc::create([back]() { back->setTouchEnabled(true); }), nullptr));
}

void PopResultLayer::showWinAnimation() { addAnimation("rig/Success_animation", "Success_animation"); }

void PopResultLayer::showFailAnimation() { addAnimation("rig/Fail_animation", "Fail_animation"); }

void PopResultLayer::addAnimation(const char* folder, const char* name) {
  const std::string base(folder);
  rig::SkeletonAnimation* animation =
      rig::SkeletonAnimation::createWithFile(base + "/skeleton.json", base + "/skeleton.atlas", 1.0f);
  // When the skeleton files fail to load, no animation is shown and the panel is otherwise
  // unchanged.
  if (animation == nullptr) return;
  animation->setPosition(kAnimationPlace);
  root->addChild(animation);
  // Track 0 is played without looping, so the animation plays once.
  animation->setAnimation(0, name, false);
}

void PopResultLayer::setResult(const LevelModel* level) {
  // A null record leaves every text and the grade image as they were.
  if (level == nullptr) return;
  const int parts[4] = {level->BaseScore, level->GoldScore, level->StarScore, level->NoHurtScore};
  for (int i = 0; i < 4; ++i) score_lines::showNumber(scoreTexts[i], parts[i]);
  score_lines::showNumber(totalText, score_lines::scoreTotal(*level));
  // gradePicturePath maps grades 1 to 5 to the pictures S to D.
  if (gradeImage != nullptr) gradeImage->loadTexture(score_lines::gradePicturePath(level->Grade));
}

void PopResultLayer::onBackButton(kite::Ref* /*sender*/, kite::ui::Widget::TouchEventType type) {
  // Presses and moves are ignored; only the release leaves.
  if (type == kite::ui::Widget::TouchEventType::ENDED) ZQSystem::getInstance()->changeScene(ZQSystem::kMenu, nullptr);
}
