#pragma once
// The level editor's level chooser: the main levels on one side; choosing
// one lists its child levels on the other, and choosing one of those opens
// the editor on it. Every entry is a clone of "btn_demo" tagged with its
// level index.
#include <vector>

#include "data/DataModels.h"
#include "screens/ScreenLayer.h"
#include "ui/Button.h"
#include "ui/ListView.h"

class EditorSelectScene : public ScreenLayer<EditorSelectScene> {
 public:
  static constexpr float kItemsMargin = 10.0f;

  bool init() override;

  void onBackButton(kite::Ref* sender);
  void onChapterButton(kite::Ref* sender);
  void onSectionButton(kite::Ref* sender);
  void showChapters();
  void showSections(int levelIndex);

  kite::Node* getRoot() const { return root; }
  kite::ui::ListView* getChapterList() const { return chapterList; }
  kite::ui::ListView* getSectionList() const { return sectionList; }

 private:
  // Fills the list with one template clone per level, each calling `handler`.
  void fillList(kite::ui::ListView* list, const std::vector<LevelModel*>& levels,
                void (EditorSelectScene::*handler)(kite::Ref*), bool logNames);

  kite::Node* root = nullptr;
  kite::ui::Button* demoButton = nullptr;
  kite::ui::ListView* chapterList = nullptr;
  kite::ui::ListView* sectionList = nullptr;
};
