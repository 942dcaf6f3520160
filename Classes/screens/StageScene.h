#pragma once
// The stage map: a column of chapter buttons, one page per level of the
// chosen chapter with its difficulty pager, arrows moving the focus, the
// history panel of the focused level, and the start button that spends
// the level's action points and starts the stage.
#include "screens/ScreenLayer.h"
#include "base/Vector.h"
#include "ui/Button.h"

class HistoryLayer;

namespace kite::ui {
class Layout;
class PageView;
}  // namespace kite::ui

class StageScene : public ScreenLayer<StageScene> {
 public:
  ~StageScene() override;
  bool init() override;
  // The layer takes no touches itself.
  bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;

  // One chapter button per area, locked ones with the lock picture and no
  // handler; the first is marked selected.
  void buildChapterList();
  // Replaces the pages with those of the area's levels and focuses the
  // first one shortly after.
  void addNewPage(int area);
  // Moves the focus by delta pages and refreshes arrows, focus and history.
  void turnStagePage(int delta);

  // Brought in by the town menu after its slide; shows the pages of the
  // chapter it marks.
  void showLayer();
  void hideLayer();

  void onChapterButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onStagePageButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onDifficultyButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onStartButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onBlessingButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  // The parent attaches its handler.
  kite::ui::Button* backButton = nullptr;

  kite::Node* getRoot() const { return root; }
  kite::ui::PageView* getPageView() const { return pageView; }
  kite::ui::Button* getLastStageButton() const { return lastStageButton; }
  kite::ui::Button* getNextStageButton() const { return nextStageButton; }
  HistoryLayer* getHistoryLayer() const { return historyLayer; }
  const kite::Vector<kite::ui::Button*>& getChapterButtons() const { return chapterButtons; }

  // The messages shown when the action points do not cover a start, and
  // when the stage cannot be built; neither spends a point.
  static constexpr const char* kShortOfPointsText = "体力不足，无法开始关卡";
  static constexpr const char* kCannotStartText = "关卡无法读取，无法开始，体力没有消耗";

 private:
  kite::ui::Layout* focusedPage() const;
  // Shows `text` in a message box above the map.
  void showMessage(const char* text);

  kite::Node* root = nullptr;
  kite::ui::PageView* pageView = nullptr;
  kite::ui::Button* lastStageButton = nullptr;
  kite::ui::Button* nextStageButton = nullptr;
  kite::ui::Layout* pageTemplate = nullptr;
  HistoryLayer* historyLayer = nullptr;
  kite::Vector<kite::ui::Button*> chapterButtons;
};
