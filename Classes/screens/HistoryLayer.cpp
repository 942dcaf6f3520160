/*
 * Loads the history panel's layout, fills its score texts and grade picture from a level record,
 * and slides the panel sideways. init must succeed first, since it finds the panel that the other
 * methods use without checking. hideHistory parks the panel at an absolute x. showHistory then
 * moves it left by its own width, so where it stops depends on hideHistory having run first.
 */
#include "screens/HistoryLayer.h"

#include <new>

#include "hud/ScoreLines.h"
#include "2d/ActionEase.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {

constexpr float kDesignWidth = 1280.0f;
constexpr float kSlideDelay = 0.1f;
constexpr float kSlideSeconds = 1.1f;

// Null when no widget has that name or the widget is not a Text.
kite::ui::Text* historyText(kite::Node* root, const char* name) {
  return dynamic_cast<kite::ui::Text*>(kite::ui::Helper::seekWidgetByName(root, name));
}

}  // namespace

HistoryLayer* HistoryLayer::create() {
  return kite::finishCreate(new (std::nothrow) HistoryLayer(), [](HistoryLayer* layer) { return layer->init(); });
}

HistoryLayer::~HistoryLayer() = default;

bool HistoryLayer::init() {
  if (!kite::Layer::init()) return false;
  root = kite::SceneLoader::getInstance()->createNode("KiteRes/HistoryLayer.ksb");
  // Failing here, or on a missing panel, makes the whole layer fail, so later calls can assume
  // panel is set.
  if (root == nullptr) return false;
  addChild(root);
  panel = dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(root, "img_history_bg"));
  return panel != nullptr;
}

void HistoryLayer::hideHistory() {
  // With a mid anchor, a 400-wide panel goes to x 1480, its left edge on the design width of 1280.
  panel->setPositionX(panel->getContentSize().width * 0.5f + kDesignWidth);
}

void HistoryLayer::showHistory(const LevelModel* level) {
  if (level == nullptr) return;
  score_lines::showNumber(historyText(root, "text_jichufen"), level->BaseScore);
  score_lines::showNumber(historyText(root, "text_jinbifen"), level->GoldScore);
  score_lines::showNumber(historyText(root, "text_xingxingfen"), level->StarScore);
  score_lines::showNumber(historyText(root, "text_wushangfen"), level->NoHurtScore);
  score_lines::showNumber(historyText(root, "text_zongfen"), score_lines::scoreTotal(*level));
  // The grade picture changes only if the widget exists as an ImageView.
  if (auto* grade = dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(root, "img_pingjia")))
    grade->loadTexture(score_lines::gradePicturePath(level->Grade));
  // The move is relative: from 1480 a 400-wide panel stops at 1080. A second call without
  // hideHistory slides it another width left.
  const float width = panel->getContentSize().width;
  panel->runAction(kite::Sequence::create(
      kite::DelayTime::create(kSlideDelay),
      kite::EaseElasticOut::create(kite::MoveBy::create(kSlideSeconds, kite::Vec2(-width, 0))), nullptr));
}
