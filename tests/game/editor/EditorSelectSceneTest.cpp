// The editor's level chooser on the pack: the main levels as chapters, a
// chapter's child levels as sections (rebuilt, never doubled), the
// selection mark, and the way on to the editor or back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZQSystem.h"
#include "data/LevelBLL.h"
#include "editor/EditorScene.h"
#include "editor/EditorSelectScene.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/MenuScene.h"
#include "screens/ScreenWidgets.h"
#include "ui/Text.h"

namespace editor_select_scene_test {

using screen_widgets::find;

// Tests the editor's level chooser through a shown EditorSelectScene that each test gets from
// SetUp. Entries are checked against LevelBLL: each entry's tag must equal its level's LevelIndex,
// and its text is the level name padded with one space on each side. The selection mark is read as
// an entry that is not bright. Taps on chapters fill the section list. A section or the back
// button changes the running scene, which is checked after run lets the change finish.
class EditorSelectSceneTest : public screen_test_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal failure in the base setup stops here, so the scene is never created on a broken
    // director.
    if (HasFatalFailure()) return;
    chooser = EditorSelectScene::create();
    ASSERT_NE(chooser, nullptr);
    show(chooser);
    // Tests dereference both lists unchecked, so their absence aborts the test here.
    ASSERT_NE(chooser->getChapterList(), nullptr);
    ASSERT_NE(chooser->getSectionList(), nullptr);
  }
  template <typename Layer>
  Layer* running() {
    // Finds the Layer child of whatever scene is now running, so after run it tells which screen
    // replaced the chooser.
    return screen_test_support::childOf<Layer>(kite::Director::getInstance()->getRunningScene());
  }
  // The entries' tags and texts match the levels one for one.
  static void expectEntries(kite::ui::ListView* list, const std::vector<LevelModel*>& levels) {
    // A size mismatch stops before at(i) could run past the items.
    ASSERT_EQ(list->getItems().size(), static_cast<ssize_t>(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i) {
      kite::ui::Widget* entry = list->getItems().at(static_cast<ssize_t>(i));
      EXPECT_EQ(entry->getTag(), levels[i]->LevelIndex);
      EXPECT_EQ(find<kite::ui::Text>(entry, "text_demo")->getString(), " " + std::string(levels[i]->LevelName) + " ");
    }
  }
  // Each selected entry is drawn not bright, so the result is the number of marks: 0 before any
  // tap, 1 after one.
  static int notBright(kite::ui::ListView* list) {
    int count = 0;
    for (kite::ui::Widget* entry : list->getItems()) count += entry->isBright() ? 0 : 1;
    return count;
  }
  kite::ui::Widget* chapter(ssize_t i) { return chooser->getChapterList()->getItems().at(i); }

  EditorSelectScene* chooser = nullptr;
};

TEST_F(EditorSelectSceneTest, ChaptersListTheMainLevelsAndAChapterItsSectionsWithOneMark) {
  std::vector<LevelModel*> mains;
  LevelBLL::getInstance()->getMainLevels(mains);
  ASSERT_GE(mains.size(), 2u);
  expectEntries(chooser->getChapterList(), mains);
  EXPECT_EQ(chooser->getChapterList()->getItemsMargin(), 10.0f);
  EXPECT_TRUE(chooser->getSectionList()->getItems().empty());
  EXPECT_EQ(notBright(chooser->getChapterList()), 0);

  // Picking 0 twice checks that the second tap rebuilds the sections: the count must still equal
  // the child count rather than double it.
  for (ssize_t pick : {0, 0, 1}) {
    SCOPED_TRACE(pick);
    tap(chapter(pick));
    std::vector<LevelModel*> children;
    LevelBLL::getInstance()->getChildLevels(mains[pick]->LevelIndex, children);
    ASSERT_FALSE(children.empty());
    expectEntries(chooser->getSectionList(), children);
    EXPECT_EQ(notBright(chooser->getChapterList()), 1);
    EXPECT_FALSE(chapter(pick)->isBright());
  }
  // A level without children leaves the section list empty.
  chooser->showSections(-5);
  EXPECT_TRUE(chooser->getSectionList()->getItems().empty());
}

TEST_F(EditorSelectSceneTest, ASectionOpensTheEditorOnItAndBackGoesToTheMenu) {
  tap(chapter(0));
  kite::ui::Widget* section = chooser->getSectionList()->getItems().at(0);
  const int level = section->getTag();
  // The entry's tag is the level index the editor must be opened on.
  chooser->onSectionButton(section);
  run(0.5);
  EditorScene* editor = running<EditorScene>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getLevelIndex(), level);

  // A fresh chooser is needed because the running scene is now the editor.
  EditorSelectScene* again = EditorSelectScene::create();
  show(again);
  tap(find(again->getRoot(), "btn_back"));
  run(0.5);
  EXPECT_NE(running<MenuScene>(), nullptr);
}

}  // namespace editor_select_scene_test
