/*
 * Lets the designer pick a level to edit: a list of main levels, then a second list of the picked
 * level's child levels, where a pick opens the editor on that level through ZQSystem. Both lists
 * are filled by cloning the layout's demo button, and each clone is tagged with its level's
 * LevelIndex, which the handlers read back.
 */
#include "editor/EditorSelectScene.h"

#include <cstdio>

#include "ZQSystem.h"
#include "data/LevelBLL.h"
#include "screens/ScreenWidgets.h"
#include "base/Log.h"
#include "base/ktBoxed.h"
#include "ui/Text.h"

bool EditorSelectScene::init() {
  if (!kite::Layer::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/EditorSelectScene.ksb");
  if (root != nullptr) addChild(root);
  chapterList = screen_widgets::find<kite::ui::ListView>(root, "list_chapter");
  sectionList = screen_widgets::find<kite::ui::ListView>(root, "list_section");
  if (chapterList != nullptr) chapterList->setItemsMargin(kItemsMargin);
  if (sectionList != nullptr) sectionList->setItemsMargin(kItemsMargin);
  demoButton = screen_widgets::find<kite::ui::Button>(root, "btn_demo");
  screen_widgets::onEnded(root, "btn_back", [this](kite::Ref* sender) { onBackButton(sender); });
  showChapters();
  return true;
}

void EditorSelectScene::onBackButton(kite::Ref*) { ZQSystem::getInstance()->changeScene(ZQSystem::kMenu); }

void EditorSelectScene::onChapterButton(kite::Ref* sender) {
  auto* pressed = dynamic_cast<kite::ui::Widget*>(sender);
  if (pressed == nullptr) return;
  // Every chapter is re-brightened and the pressed one dimmed, marking the current chapter.
  if (chapterList != nullptr)
    for (kite::ui::Widget* item : chapterList->getItems()) item->setBright(true);
  pressed->setBright(false);
  showSections(pressed->getTag());
}

void EditorSelectScene::onSectionButton(kite::Ref* sender) {
  auto* pressed = dynamic_cast<kite::ui::Widget*>(sender);
  if (pressed == nullptr) return;
  // The level index goes to changeScene boxed as an integer object.
  auto* level = kite::__Integer::create(pressed->getTag());
  ZQSystem::getInstance()->changeScene(ZQSystem::kEditor, level);
}

void EditorSelectScene::showChapters() {
  std::vector<LevelModel*> levels;
  LevelBLL::getInstance()->getMainLevels(levels);
  fillList(chapterList, levels, &EditorSelectScene::onChapterButton, true);
}

void EditorSelectScene::showSections(int levelIndex) {
  std::vector<LevelModel*> levels;
  LevelBLL::getInstance()->getChildLevels(levelIndex, levels);
  fillList(sectionList, levels, &EditorSelectScene::onSectionButton, false);
}

void EditorSelectScene::fillList(kite::ui::ListView* list, const std::vector<LevelModel*>& levels,
                                 void (EditorSelectScene::*handler)(kite::Ref*), bool logNames) {
  if (list == nullptr) return;
  // Cleared before the template check, so a missing demo button leaves the list empty.
  list->removeAllItems();
  if (demoButton == nullptr) return;
  for (const LevelModel* level : levels) {
    auto* entry = dynamic_cast<kite::ui::Button*>(demoButton->clone());
    if (entry == nullptr) break;
    entry->setTag(level->LevelIndex);
    // The member pointer lets one loop serve both lists: chapter entries call onChapterButton and
    // section entries onSectionButton.
    screen_widgets::onEnded(entry, [this, handler](kite::Ref* sender) { (this->*handler)(sender); });
    char text[160];
    // The name is padded with a space on each side, and snprintf cuts it to fit the 160-byte
    // buffer.
    snprintf(text, sizeof text, " %s ", level->LevelName);
    if (auto* label = screen_widgets::find<kite::ui::Text>(entry, "text_demo")) label->setString(text);
    if (logNames) kite::log("%s", text);
    list->pushBackCustomItem(entry);
  }
}
