/*
 * Runs the stage-select map. init loads the layout, wires the arrow, difficulty and blessing
 * buttons, builds the chapter list, keeps a retained clone of the layout's first page as a
 * template, and fills the pager for area 1. A chapter tap or showLayer calls addNewPage, which
 * clones one page per level, stores the level pointer as the page's user data and, a moment later,
 * calls turnStagePage to focus the first page. turnStagePage is the one place that sets arrow
 * visibility, page z-order and scale, item visibility and the history panel. onStartButton reads
 * the focused page's difficulty pager, checks action points and changes scene.
 */
#include "screens/StageScene.h"

#include <string>
#include <vector>

#include "ZQSystem.h"
#include "data/DataRecordCodec.h"
#include "data/LevelBLL.h"
#include "data/PlayerBLL.h"
#include "screens/HistoryLayer.h"
#include "screens/PopConfirmLayer.h"
#include "screens/ScreenWidgets.h"
#include "stage/LevelSelectInfo.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace {

using kite::ui::Widget;
using screen_widgets::find;

constexpr const char* kStageLayout = "KiteRes/StageLayer.ksb";
constexpr const char* kLockedStagePicture = "KiteRes/imgs/stageSelect/pic_scene02.png";
constexpr const char* kChapterLockPicture = "KiteRes/imgs/stageSelect/btn_chapterlock.png";
// Side pages sit at z 90, under the dimmer added to the pager at z 100, so they are drawn
// darkened; the focused page at kFocusedPageZ is drawn above the dimmer and shows undimmed.
constexpr int kSidePageZ = 90;
constexpr int kFocusedPageZ = 10000001;

bool isEnded(Widget::TouchEventType type) { return type == Widget::TouchEventType::ENDED; }

// The level record a page shows.
LevelModel* pageLevel(kite::Node* page) {
  // addNewPage stores the LevelModel pointer as each page's user data; a null page, or a page
  // without data, gives nullptr.
  return page != nullptr ? static_cast<LevelModel*>(page->getUserData()) : nullptr;
}

void showPageItems(kite::Node* page, bool visible) {
  // The items panel is shown only on the focused page of an unlocked level; turnStagePage hides it
  // on every other page.
  if (auto* items = find(page, "lay_items")) items->setVisible(visible);
}

}  // namespace

StageScene::~StageScene() {
  // The template is never added to the scene, so init retains it to keep it alive; this release
  // balances that retain.
  if (pageTemplate != nullptr) pageTemplate->release();
}

bool StageScene::onTouchBegan(kite::Touch*, kite::Event*) { return false; }

bool StageScene::init() {
  if (!kite::Layer::init()) return false;
  // When the layout fails to load, init still reports success and leaves an empty layer with every
  // widget pointer null.
  root = screen_widgets::loadLayout(kStageLayout);
  if (root == nullptr) {
    kite::log("StageScene: %s could not be loaded", kStageLayout);
    return true;
  }
  addChild(root);
  backButton = find<kite::ui::Button>(root, "btn_back");
  // Wraps a member-function pointer into a touch listener bound to this, so several buttons can
  // share one handler.
  auto handler = [this](void (StageScene::*member)(kite::Ref*, Widget::TouchEventType)) {
    return [this, member](kite::Ref* sender, Widget::TouchEventType type) { (this->*member)(sender, type); };
  };
  if (auto* blessing = screen_widgets::attach(root, "btn_zhufu", handler(&StageScene::onBlessingButton)))
    blessing->setVisible(false);
  // The tags -1 and 1 are the step that onDifficultyButton adds to the difficulty pager's index,
  // so one handler serves both arrows.
  if (auto* last = screen_widgets::attach(root, "btn_level_lastdifficult", handler(&StageScene::onDifficultyButton)))
    last->setTag(-1);
  if (auto* next = screen_widgets::attach(root, "btn_level_nextdifficult", handler(&StageScene::onDifficultyButton)))
    next->setTag(1);
  lastStageButton = screen_widgets::attach(root, "btn_laststage", handler(&StageScene::onStagePageButton));
  // As with the difficulty arrows, the tag is the step: onStagePageButton passes it straight to
  // turnStagePage.
  if (lastStageButton != nullptr) lastStageButton->setTag(-1);
  nextStageButton = screen_widgets::attach(root, "btn_nextstage", handler(&StageScene::onStagePageButton));
  if (nextStageButton != nullptr) nextStageButton->setTag(1);
  buildChapterList();

  pageView = find<kite::ui::PageView>(root, "PageView_1");
  if (pageView != nullptr) {
    if (kite::ui::Layout* first = pageView->getPage(0)) {
      // Scale and touch are reset before cloning, so every page made from the template starts at
      // scale 1 and ignores touches.
      first->setScale(1.0f);
      first->setTouchEnabled(false);
      pageTemplate = dynamic_cast<kite::ui::Layout*>(first->clone());
      if (pageTemplate != nullptr) pageTemplate->retain();
    }
    // The arrows move the pager; it cannot be swiped.
    pageView->setTouchEnabled(false);
    // With a threshold of 999 no drag turns a page, so only the arrows move the pager.
    pageView->setCustomScrollThreshold(999);
    pageView->setLocalZOrder(0);
    // The dimmer is black at alpha 125 of 255. It is placed at the window origin in the pager's
    // space and sits at z 100, between the side pages and the focused page.
    if (kite::LayerColor* dimmer = kite::LayerColor::create(kite::Color4B(0, 0, 0, 125))) {
      dimmer->setPosition(pageView->convertToNodeSpace(kite::Vec2::ZERO));
      pageView->addChild(dimmer, 100);
    }
  }
  // Area 1 matches the first chapter button, which buildChapterList marks as chosen.
  addNewPage(1);

  historyLayer = HistoryLayer::create();
  // At z 10000000 the history panel lies above the rest of the layout.
  if (historyLayer != nullptr) root->addChild(historyLayer, 10000000);
  return true;
}

// Rebuilds the list from scratch each call, so showLayer picks up areas unlocked since init. Areas
// run from 1 to getMaxArea and each button's tag is its area. When getMaxArea gives 0, the list
// stays empty and nothing is marked.
void StageScene::buildChapterList() {
  auto* list = find<kite::ui::ListView>(root, "list_chapter_btn");
  if (list == nullptr) return;
  const int areas = LevelBLL::getInstance()->getMaxArea();
  list->removeAllItems();
  chapterButtons.clear();
  for (int area = 1; area <= areas; ++area) {
    kite::ui::Button* button = nullptr;
    if (!LevelBLL::getInstance()->isAreaLocked(area)) {
      // For area 3, btn_chapter3_push.png is the first image and btn_chapter3.png the other two.
      const std::string chapter = screen_widgets::formatted("KiteRes/imgs/stageSelect/btn_chapter%d.png", area);
      button = kite::ui::Button::create(
          screen_widgets::formatted("KiteRes/imgs/stageSelect/btn_chapter%d_push.png", area), chapter, chapter);
      if (button != nullptr)
        button->addTouchEventListener(
            [this](kite::Ref* sender, Widget::TouchEventType type) { onChapterButton(sender, type); });
    } else {
      // A locked chapter gets no listener, so tapping it changes nothing.
      button = kite::ui::Button::create(kChapterLockPicture, kChapterLockPicture, "");
    }
    // A button that fails to create is skipped; its area then has no entry, and later tags no
    // longer follow list positions.
    if (button == nullptr) continue;
    button->setTag(area);
    list->pushBackCustomItem(button);
    chapterButtons.pushBack(button);
  }
  if (!chapterButtons.empty()) {
    // The chosen chapter is dimmed and untouchable, so tapping it again cannot rebuild the same
    // pages.
    chapterButtons.at(0)->setBright(false);
    chapterButtons.at(0)->setTouchEnabled(false);
  }
}

void StageScene::onChapterButton(kite::Ref* sender, Widget::TouchEventType type) {
  auto* chosen = dynamic_cast<kite::ui::Button*>(sender);
  if (!isEnded(type) || chosen == nullptr) return;
  // Every chapter is re-enabled first; otherwise the previously chosen one would stay dimmed and
  // untouchable.
  for (kite::ui::Button* button : chapterButtons) {
    button->setBright(true);
    button->setTouchEnabled(true);
  }
  chosen->setBright(false);
  chosen->setTouchEnabled(false);
  // The tag holds the area number that buildChapterList set.
  addNewPage(chosen->getTag());
}

void StageScene::addNewPage(int area) {
  if (pageView == nullptr) return;
  // The arrows are hidden here; only turnStagePage shows them again, once the new pages exist.
  pageView->removeAllPages();
  if (lastStageButton != nullptr) lastStageButton->setVisible(false);
  if (nextStageButton != nullptr) nextStageButton->setVisible(false);
  std::vector<LevelModel*> levels;
  LevelBLL::getInstance()->getLevelsOfArea(area, levels);
  for (LevelModel* level : levels) {
    // Without a template no pages are built, and the pager stays empty.
    if (pageTemplate == nullptr) break;
    auto* page = dynamic_cast<kite::ui::Layout*>(pageTemplate->clone());
    if (page == nullptr) continue;
    page->setLocalZOrder(kSidePageZ);
    if (auto* demo = find(page, "img_stage_demo")) demo->setScale(1.0f);
    auto* picture = find<kite::ui::ImageView>(page, "img_level_stage");
    // The stage picture is loaded first and, further down, replaced by the locked picture when the
    // level is locked.
    if (picture != nullptr) picture->loadTexture(recordText(level->StageImage));
    if (auto* title = find<kite::ui::ImageView>(page, "img_title")) title->loadTexture(recordText(level->TitleImage));
    showPageItems(page, false);
    if (auto* cost = find<kite::ui::Text>(page, "text_xiaohaoAP"))
      cost->setString(std::to_string(level->ActionPointCost));
    kite::log("currStarCount=%d", level->StarCount);
    if (auto* star = find<kite::ui::ImageView>(page, "img_star_1"))
      star->loadTexture(level->StarCount != 0 ? "imgs/stageSelect/pic_star02.png" : "imgs/stageSelect/pic_star.png");
    if (auto* start = find<kite::ui::Button>(page, "btn_start")) {
      // The start button's tag carries LevelIndex, which onStartButton looks up again through
      // LevelBLL.
      start->setTag(level->LevelIndex);
      start->addTouchEventListener(
          [this](kite::Ref* sender, Widget::TouchEventType type) { onStartButton(sender, type); });
    }
    if (level->LevelState < 1 && picture != nullptr) picture->loadTexture(kLockedStagePicture);
    // The page keeps only the pointer to the level record; pageLevel reads it back in
    // turnStagePage.
    page->setUserData(level);
    pageView->addPage(page);
  }
  // The delay runs the focus one step after the pages are added. A delta of minus the current
  // index returns to page 0: from index 3 the delta is -3, giving index 0.
  kite::ui::PageView* pager = pageView;
  pageView->runAction(kite::Sequence::create(
      kite::DelayTime::create(0.01f),
      kite::CallFunc::create([this, pager] { turnStagePage(-static_cast<int>(pager->getCurPageIndex())); }), nullptr));
}

void StageScene::turnStagePage(int delta) {
  if (pageView == nullptr) return;
  // The history is hidden first; it is shown again below only for a focused level that qualifies.
  if (historyLayer != nullptr) historyLayer->hideHistory();
  pageView->scrollToPage(pageView->getCurPageIndex() + delta);
  const ssize_t focus = pageView->getCurPageIndex();
  const ssize_t pages = pageView->getPages().size();
  if (lastStageButton != nullptr) {
    // The back arrow shows only when a page lies before the focus, so at page 0 it is hidden.
    lastStageButton->setVisible(focus >= 1);
    if (focus >= 1) lastStageButton->setOpacity(255);
  }
  if (nextStageButton != nullptr) {
    // The forward arrow hides on the last page. With no pages, pages - 1 is -1 and pages is 0, so
    // neither branch runs and the arrow stays hidden from addNewPage.
    if (focus == pages - 1) {
      nextStageButton->setVisible(false);
    } else if (pages > 0) {
      nextStageButton->setVisible(true);
      nextStageButton->setOpacity(255);
    }
  }
  // The focused level is copied into result so showHistory receives a copy. This happens only when
  // the level is unlocked (LevelState above 0) and has a BaseScore above 0.
  bool remembered = false;
  LevelModel result{};
  for (ssize_t i = 0; i < pages; ++i) {
    kite::ui::Layout* page = pageView->getPage(i);
    kite::Node* demo = find(page, "img_stage_demo");
    if (i == focus) {
      // The focused page's picture grows to 1.25 over 0.2 seconds and its page rises above the
      // dimmer; every other page shrinks back to 1.0 and drops to the side depth.
      if (demo != nullptr) demo->runAction(kite::ScaleTo::create(0.2f, 1.25f));
      page->setLocalZOrder(kFocusedPageZ);
      LevelModel* level = pageLevel(page);
      if (level != nullptr && level->LevelState > 0) {
        showPageItems(page, true);
        if (level->BaseScore > 0) {
          result = *level;
          remembered = true;
        }
      }
    } else {
      if (demo != nullptr) demo->runAction(kite::ScaleTo::create(0.2f, 1.0f));
      page->setLocalZOrder(kSidePageZ);
      showPageItems(page, false);
    }
  }
  if (remembered && historyLayer != nullptr) historyLayer->showHistory(&result);
}

void StageScene::onStagePageButton(kite::Ref* sender, Widget::TouchEventType type) {
  auto* arrow = dynamic_cast<kite::Node*>(sender);
  // The arrow's tag of -1 or 1 is the page step.
  if (isEnded(type) && arrow != nullptr) turnStagePage(arrow->getTag());
}

kite::ui::Layout* StageScene::focusedPage() const {
  // Gives nullptr when there is no pager; find is then called with a null page.
  return pageView != nullptr ? pageView->getPage(pageView->getCurPageIndex()) : nullptr;
}

void StageScene::onDifficultyButton(kite::Ref* sender, Widget::TouchEventType type) {
  auto* arrow = dynamic_cast<kite::Node*>(sender);
  if (!isEnded(type) || arrow == nullptr) return;
  // The index chosen here is what onStartButton later sends as the difficulty.
  if (auto* difficulty = find<kite::ui::PageView>(focusedPage(), "pageview_difficult"))
    difficulty->scrollToPage(difficulty->getCurPageIndex() + arrow->getTag());
}

void StageScene::showMessage(const char* text) {
  if (PopConfirmLayer* box = PopConfirmLayer::create(text)) addChild(box, 10000000);
}

void StageScene::onStartButton(kite::Ref* sender, Widget::TouchEventType type) {
  auto* button = dynamic_cast<kite::Node*>(sender);
  if (!isEnded(type) || button == nullptr) return;
  // The level is looked up by the LevelIndex stored in the button's tag.
  LevelModel* level = LevelBLL::getInstance()->getLevel(button->getTag());
  if (level == nullptr) return;
  // A start the points do not cover, or a stage that cannot start, spends
  // nothing and says so.
  PlayerBLL* player = PlayerBLL::getInstance();
  // Points exactly equal to the cost are enough: 5 points start a level costing 5.
  if (player->getActionPoints() < level->ActionPointCost) {
    showMessage(kShortOfPointsText);
    return;
  }
  auto* difficulty = find<kite::ui::PageView>(focusedPage(), "pageview_difficult");
  LevelSelectInfo* info = LevelSelectInfo::create();
  if (info == nullptr) return;
  info->LevelIndex = level->LevelIndex;
  // The difficulty is read from the focused page's pager, or 0 when that page has none.
  info->Difficulty = difficulty != nullptr ? static_cast<int>(difficulty->getCurPageIndex()) : 0;
  if (!ZQSystem::getInstance()->changeScene(ZQSystem::kStage, info)) {
    showMessage(kCannotStartText);
    return;
  }
  // Points are spent only after changeScene succeeds, so a failed start costs nothing.
  player->useActionPoints(level->ActionPointCost);
}

void StageScene::onBlessingButton(kite::Ref*, Widget::TouchEventType type) {
  if (!isEnded(type)) return;
  // The blessing button starts hidden (see init), and this toggle flips the backdrop each time it
  // ends a touch.
  if (auto* backdrop = find(root, "img_zhufubeijing")) backdrop->setVisible(!backdrop->isVisible());
}

void StageScene::showLayer() {
  // buildChapterList marks its first button as chosen, so the pages built next are those of that
  // button's area.
  buildChapterList();
  // The pages follow the chapter the list marks.
  if (!chapterButtons.empty()) addNewPage(chapterButtons.at(0)->getTag());
  if (root == nullptr) return;
  for (kite::Node* child : root->getChildren()) {
    const std::string& name = child->getName();
    // The background, the blessing button and the arrows keep their current state; the arrows are
    // left to turnStagePage.
    if (name == "img_stage_bg" || name == "btn_zhufu" || child == lastStageButton || child == nextStageButton) continue;
    kite::log("++%s", name.c_str());
    child->setVisible(true);
    child->runAction(kite::FadeIn::create(0.3f));
  }
  if (pageView == nullptr) return;
  // Pages are faded in separately because they are children of the pager, not of the root.
  for (kite::ui::Layout* page : pageView->getPages()) {
    page->setVisible(true);
    page->runAction(kite::FadeIn::create(0.3f));
  }
}

void StageScene::hideLayer() {
  if (root == nullptr) return;
  for (kite::Node* child : root->getChildren()) {
    const std::string& name = child->getName();
    // Unlike showLayer, this does not skip btn_zhufu, so it is hidden here and stays hidden when
    // showLayer runs.
    if (name == "img_stage_bg" || child == lastStageButton || child == nextStageButton) continue;
    kite::log("++%s", name.c_str());
    child->setVisible(false);
    // Opacity is zeroed so the FadeIn in showLayer starts from transparent; img_glyph_bg keeps its
    // opacity.
    if (name != "img_glyph_bg") child->setOpacity(0);
  }
}
