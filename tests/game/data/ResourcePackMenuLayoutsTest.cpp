// The town, stage selection, set-up and editor layouts of the resource pack
// load through the scene loader with the widgets their screens look up by
// name, of the class each screen casts them to, and the pages and list
// templates the screens clone keep their named children in the clone.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LayoutTable.h"
#include "game/data/PackTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"
#include "platform/FileUtils.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace resource_pack_menu_layouts_test {

using kite::ui::Widget;
using pack_test_support::packPath;

// Pairs a class name for failure messages with a test of whether a widget is of that class.
struct Kind {
  const char* name;
  std::function<bool(Widget*)> is;
};

template <typename T>
Kind kindOf(const char* name) {
  // Uses dynamic_cast, so a widget of a subclass of T also passes.
  return {name, [](Widget* widget) { return dynamic_cast<T*>(widget) != nullptr; }};
}

// kWidget accepts any widget; it is used for names a screen looks up without casting to a narrower
// class.
const Kind kWidget = kindOf<Widget>("Widget");
const Kind kLayout = kindOf<kite::ui::Layout>("Layout");
const Kind kPageView = kindOf<kite::ui::PageView>("PageView");
const Kind kScrollView = kindOf<kite::ui::ScrollView>("ScrollView");
const Kind kListView = kindOf<kite::ui::ListView>("ListView");
const Kind kButton = kindOf<kite::ui::Button>("Button");
const Kind kImage = kindOf<kite::ui::ImageView>("ImageView");
const Kind kText = kindOf<kite::ui::Text>("Text");
const Kind kBitmapText = kindOf<kite::ui::TextBMFont>("TextBMFont");
const Kind kBar = kindOf<kite::ui::LoadingBar>("LoadingBar");

// A name a screen looks up (a "%d" pattern stands for first..last), found
// from the root, or below `within` when that is set.
struct NamedWidget {
  // The layout name without folder or extension; load() adds "KiteRes/" and ".ksb".
  const char* layout;
  const char* name;
  // A reference to one of the global Kind constants above, which live as long as this table.
  const Kind& kind;
  // An empty string means the name is sought from the layout's root.
  const char* within = "";
  // first and last default to 0, so a name without "%d" is sought once; snprintf ignores the
  // unused argument.
  int first = 0;
  int last = 0;
};

// Each row reloads its layout, so rows are checked independently. "btn_glyph_%d" with 1..3 expands
// to btn_glyph_1, btn_glyph_2 and btn_glyph_3.
const NamedWidget kNamedWidgets[] = {
    {"StageLayer", "btn_back", kButton},
    {"StageLayer", "img_stage_bg", kWidget},
    {"StageLayer", "list_chapter_btn", kListView},
    {"StageLayer", "PageView_1", kPageView},
    {"StageLayer", "btn_laststage", kButton},
    {"StageLayer", "btn_nextstage", kButton},
    {"StageLayer", "btn_level_lastdifficult", kButton},
    {"StageLayer", "btn_level_nextdifficult", kButton},
    {"StageLayer", "btn_zhufu", kButton},
    {"StageLayer", "img_zhufubeijing", kImage},
    {"StageLayer", "img_stage_demo", kWidget, "PageView_1"},
    {"StageLayer", "img_level_stage", kImage, "img_stage_demo"},
    {"StageLayer", "img_title", kImage, "img_stage_demo"},
    {"StageLayer", "lay_items", kWidget, "img_stage_demo"},
    {"StageLayer", "text_xiaohaoAP", kText, "lay_items"},
    {"StageLayer", "img_star_1", kImage, "lay_items"},
    {"StageLayer", "btn_start", kButton, "lay_items"},
    {"StageLayer", "pageview_difficult", kPageView, "PageView_1"},

    {"MenuScene", "img_hero", kImage},
    {"MenuScene", "lay_spr", kLayout},
    {"MenuScene", "btn_store", kButton},
    {"MenuScene", "btn_start", kButton},
    {"MenuScene", "btn_setup", kButton},
    {"MenuScene", "btn_mission", kButton},
    {"MenuScene", "btn_notice", kButton},
    {"MenuScene", "btn_event", kButton},

    {"TopBarLayer", "bar_ap", kBar},
    {"TopBarLayer", "text_ap", kText},
    {"TopBarLayer", "text_time", kBitmapText},
    {"TopBarLayer", "text_mingzi", kText},
    {"TopBarLayer", "Text_lv", kText},
    {"TopBarLayer", "img_sprite_icon", kImage},
    {"TopBarLayer", "Text_gold", kText},
    {"TopBarLayer", "Text_dia", kText},
    {"TopBarLayer", "btn_continue", kButton},
    {"TopBarLayer", "btn_end", kButton},
    {"TopBarLayer", "btn_settings", kButton},
    {"TopBarLayer", "btn_editor", kButton},
    {"TopBarLayer", "btn_gold_plus", kButton},
    {"TopBarLayer", "btn_diamond_plus", kButton},

    {"HelloScene", "btn_start", kButton},
    {"HelloScene", "img_play", kImage},

    {"StoreLayer", "btn_close", kButton},
    {"StoreLayer", "btn_glyph", kButton},
    {"StoreLayer", "btn_chest", kButton},
    {"StoreLayer", "btn_tobuy_4_400", kButton},
    {"StoreLayer", "btn_tobuy_5_1000", kButton},

    {"SetupScene", "img_bg", kImage},
    {"SetupScene", "btn_back", kButton},
    {"SetupScene", "btn_change", kButton},
    {"SetupScene", "btn_allskill", kButton},
    {"SetupScene", "btn_glyph_%d", kButton, "", 1, 3},
    {"SetupScene", "img_glyph_bg", kImage},
    {"SetupScene", "img_item_bg_lock", kImage, "img_glyph_bg"},
    {"SetupScene", "btn_equip", kButton, "img_glyph_bg"},
    {"SetupScene", "btn_sell", kButton, "img_glyph_bg"},
    {"SetupScene", "img_totalSkill", kImage},
    {"SetupScene", "btn_level_%d", kButton, "", 0, 4},
    {"SetupScene", "btn_skill_currlevel", kButton},
    {"SetupScene", "btn_skill_nextlevel", kButton},
    {"SetupScene", "img_star_%d", kImage, "", 0, 4},
    {"SetupScene", "lay_spr", kLayout},
    {"SetupScene", "img_sprite_name", kImage},
    {"SetupScene", "lay_sprite", kLayout},
    {"SetupScene", "img_heart_%d", kImage, "", 0, 3},
    {"SetupScene", "img_luck_%d", kImage, "", 0, 3},
    {"SetupScene", "LoadingBar_green_HP", kBar},
    {"SetupScene", "LoadingBar_green_SP", kBar},
    {"SetupScene", "LoadingBar_green_strength", kBar},
    {"SetupScene", "LoadingBar_green_speed", kBar},
    {"SetupScene", "LoadingBar_green_intelligence", kBar},
    {"SetupScene", "LoadingBar_green_jump", kBar},
    // Each yellow bar moves its tail in its own space.
    {"SetupScene", "img_bar_tail_1", kImage, "LoadingBar_yellow_HP"},
    {"SetupScene", "img_bar_tail_2", kImage, "LoadingBar_yellow_SP"},
    {"SetupScene", "img_bar_tail_3", kImage, "LoadingBar_yellow_strength"},
    {"SetupScene", "img_bar_tail_4", kImage, "LoadingBar_yellow_speed"},
    {"SetupScene", "img_bar_tail_5", kImage, "LoadingBar_yellow_intelligence"},
    {"SetupScene", "img_bar_tail_6", kImage, "LoadingBar_yellow_jump"},
    {"SetupScene", "text_hp_add", kText},
    {"SetupScene", "text_sp_add", kText},
    {"SetupScene", "text_strength_add", kText},
    {"SetupScene", "text_speed_add", kText},
    {"SetupScene", "text_magic_add", kText},

    {"SkillInfoNode", "text_jinengjieshao", kText},

    {"SelectSpriteScene", "layout_2", kLayout},
    {"SelectSpriteScene", "PageView_sprits", kPageView},
    {"SelectSpriteScene", "btn_right", kButton},
    {"SelectSpriteScene", "btn_left", kButton},
    {"SelectSpriteScene", "btn_back", kButton},
    {"SelectSpriteScene", "btn_select", kButton},
    {"SelectSpriteScene", "fnt_upgrade_price", kBitmapText, "btn_upgrade"},
    {"SelectSpriteScene", "text_introduce", kText},
    {"SelectSpriteScene", "img_title", kImage},
    {"SelectSpriteScene", "img_selected", kImage},
    {"SelectSpriteScene", "img_lock", kImage},
    {"SelectSpriteScene", "img_skill_%d", kImage, "", 1, 5},
    {"SelectSpriteScene", "img_star_%d", kImage, "", 0, 4},
    {"SelectSpriteScene", "img_tail_1", kImage, "LoadingBar_HP"},
    {"SelectSpriteScene", "img_tail_2", kImage, "LoadingBar_SP"},
    {"SelectSpriteScene", "img_tail_3", kImage, "LoadingBar_Power"},
    {"SelectSpriteScene", "img_tail_4", kImage, "LoadingBar_Speed"},
    {"SelectSpriteScene", "img_tail_5", kImage, "LoadingBar_Spiritual"},
    {"SelectSpriteScene", "img_tail_6", kImage, "LoadingBar_Jump"},

    {"EditorSelectScene", "list_chapter", kListView},
    {"EditorSelectScene", "list_section", kListView},
    {"EditorSelectScene", "btn_back", kButton},
    {"EditorSelectScene", "text_demo", kText, "btn_demo"},

    {"EditorScene", "scroll_map", kScrollView},
    {"EditorScene", "list_items", kListView},
    {"EditorScene", "btn_item_1", kButton},
    {"EditorScene", "btn_back", kButton},
    {"EditorScene", "btn_save", kButton},

    {"EditorBodyInfoLayer", "btn_back", kButton},
    {"EditorBodyInfoLayer", "Btn_OK", kButton},
    {"EditorBodyInfoLayer", "Btn_Del", kButton},
    {"EditorBodyInfoLayer", "text_name", kText},
    {"EditorBodyInfoLayer", "Text_Des", kText},
    {"EditorBodyInfoLayer", "lay_panel", kLayout},
};

// Every widget of a tree, the root first.
void collectWidgets(kite::Node* node, std::vector<Widget*>& widgets) {
  // The root is added only if it is a widget; it always comes before its children.
  if (auto* widget = dynamic_cast<Widget*>(node)) widgets.push_back(widget);
  for (kite::Node* child : node->getChildren())
    if (dynamic_cast<Widget*>(child) != nullptr) collectWidgets(child, widgets);
}

class ResourcePackMenuLayoutsTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    kite_test::GLDrawTest::SetUp();
    // If the base GL setup failed fatally, the test is already stopped and the search paths are
    // left untouched.
    if (HasFatalFailure()) return;
    // Saved so TearDown can restore the paths for the tests that run after this one.
    savedSearchPaths = kite::FileUtils::getInstance()->getSearchPaths();
    // The game's two search paths.
    kite::FileUtils::getInstance()->setSearchPaths({packPath(""), packPath("KiteRes")});
  }

  void TearDown() override {
    // Releases loaded layouts and clones first, then the cached textures, then restores the search
    // paths, before the base teardown runs.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    kite_test::GLDrawTest::TearDown();
  }

  // The layout's root, as a screen loads it.
  static kite::Node* load(const std::string& layout) {
    // "SetupScene" becomes "KiteRes/SetupScene.ksb", resolved against the search paths set in
    // SetUp.
    return kite::SceneLoader::getInstance()->createNode("KiteRes/" + layout + ".ksb");
  }

  static Widget* seek(kite::Node* root, const std::string& name) {
    // Looks the name up from `root` through the UI helper, as the screens do.
    return kite::ui::Helper::seekWidgetByName(root, name);
  }

  std::vector<std::string> savedSearchPaths;
};

// Every layout of the part loads with a widget root; every picture a widget
// draws is in the pack (a missing one leaves the widget without a size to
// draw), and no name is given twice, since a screen finds only the first.
TEST_F(ResourcePackMenuLayoutsTest, EveryLayoutLoadsWithItsPicturesAndNamesOnce) {
  const std::vector<respack::LayoutEntry> layouts = respack::menuScreenLayouts();
  // The menu part must have exactly eleven layouts.
  ASSERT_EQ(layouts.size(), 11u);
  for (const respack::LayoutEntry& layout : layouts) {
    SCOPED_TRACE(layout.path);
    // A layout without a writer fails here before anything is loaded.
    ASSERT_TRUE(layout.write) << "no writer";
    // Loaded by the entry's own path, not through load(), since the table gives full paths.
    kite::Node* root = kite::SceneLoader::getInstance()->createNode(layout.path);
    ASSERT_NE(dynamic_cast<Widget*>(root), nullptr);
    std::vector<Widget*> widgets;
    collectWidgets(root, widgets);
    std::set<std::string> names;
    for (Widget* widget : widgets) {
      // set::insert returns false for a name already seen, so each repeated name fails once with
      // that name.
      EXPECT_TRUE(names.insert(widget->getName()).second) << widget->getName() << " given twice";
      // Only image views, buttons and loading bars draw a picture; other widgets are not checked
      // for a size.
      const bool drawsAPicture = dynamic_cast<kite::ui::ImageView*>(widget) != nullptr ||
                                 dynamic_cast<kite::ui::Button*>(widget) != nullptr ||
                                 dynamic_cast<kite::ui::LoadingBar*>(widget) != nullptr;
      if (!drawsAPicture) continue;
      const kite::Size picture = widget->getVirtualRendererSize();
      // A zero width or height means the widget's picture was not found.
      EXPECT_TRUE(picture.width > 0 && picture.height > 0) << widget->getName() << " has no picture";
    }
  }
}

TEST_F(ResourcePackMenuLayoutsTest, ScreensFindTheirWidgetsByNameWithTheirClass) {
  for (const NamedWidget& row : kNamedWidgets) {
    kite::Node* root = load(row.layout);
    ASSERT_NE(root, nullptr) << row.layout;
    kite::Node* from = root;
    if (row.within[0] != '\0') {
      // The `within` widget must be found first; the row's names are then sought only below it.
      from = seek(root, row.within);
      ASSERT_NE(from, nullptr) << row.layout << ": " << row.within;
    }
    for (int n = row.first; n <= row.last; ++n) {
      char name[64];
      // Expands "%d" with n. For rows with a range, each value from first to last is checked in
      // turn.
      snprintf(name, sizeof(name), row.name, n);
      SCOPED_TRACE(std::string(row.layout) + ": " + name);
      Widget* found = seek(from, name);
      ASSERT_NE(found, nullptr) << "missing";
      if (from != root) {
        // When searching below `within`, a match must not be the `within` widget itself.
        EXPECT_NE(found, from);
      }
      // The widget must be of the class the screen casts it to; kind.name says which class was
      // expected.
      EXPECT_TRUE(row.kind.is(found)) << "not a " << row.kind.name;
    }
  }
}

// The set-up page and the fairy page call each attribute by one name.
TEST_F(ResourcePackMenuLayoutsTest, SetUpAndFairyPagesNameTheAttributesAlike) {
  kite::Node* setup = load("SetupScene");
  kite::Node* fairy = load("SelectSpriteScene");
  // Rows 1 to 6 are the six attributes; each screen names them in its own way (text_attribute_n
  // against text_bar_n).
  for (int row = 1; row <= 6; ++row) {
    SCOPED_TRACE(row);
    auto* onSetup = dynamic_cast<kite::ui::Text*>(seek(setup, "text_attribute_" + std::to_string(row)));
    auto* onFairy = dynamic_cast<kite::ui::Text*>(seek(fairy, "text_bar_" + std::to_string(row)));
    ASSERT_NE(onSetup, nullptr);
    ASSERT_NE(onFairy, nullptr);
    // Both labels must show the same words, so one attribute carries one name on both pages.
    EXPECT_EQ(onSetup->getString(), onFairy->getString());
  }
}

// The stage map clones the pager's first page for every level and looks
// its widgets up inside the clone; it marks the focus on the page's
// picture group and spends from the start button inside it.
TEST_F(ResourcePackMenuLayoutsTest, StagePageClonesWithItsPictureGroupAndDifficultyPager) {
  auto* pager = dynamic_cast<kite::ui::PageView*>(seek(load("StageLayer"), "PageView_1"));
  ASSERT_NE(pager, nullptr);
  ASSERT_GE(pager->getPages().size(), 1u);
  // The first page is cloned as the stage map does, so the lookups below run inside the clone.
  Widget* page = pager->getPage(0)->clone();
  ASSERT_NE(page, nullptr);
  // Retained so the clone outlives the pool until the release at the end of the test.
  page->retain();

  Widget* demo = seek(page, "img_stage_demo");
  ASSERT_NE(demo, nullptr);
  // The picture group must sit directly under the page, not deeper.
  EXPECT_EQ(demo->getParent(), page);
  for (const char* name : {"img_level_stage", "img_title", "lay_items"}) {
    Widget* child = seek(page, name);
    ASSERT_NE(child, nullptr) << name;
    // The level picture, title and item group must be direct children of the picture group.
    EXPECT_EQ(child->getParent(), demo) << name;
  }
  Widget* items = seek(page, "lay_items");
  EXPECT_NE(dynamic_cast<kite::ui::Text*>(seek(items, "text_xiaohaoAP")), nullptr);
  EXPECT_NE(dynamic_cast<kite::ui::ImageView*>(seek(items, "img_star_1")), nullptr);
  auto* start = dynamic_cast<kite::ui::Button*>(seek(items, "btn_start"));
  ASSERT_NE(start, nullptr);
  // The start button must be a direct child of the item group.
  EXPECT_EQ(start->getParent(), items);

  // The difficulty arrows scroll the clone's pager: it needs a page to go to.
  auto* difficulty = dynamic_cast<kite::ui::PageView*>(seek(page, "pageview_difficult"));
  // The difficulty pager is sought inside the clone, not in the loaded layout.
  ASSERT_NE(difficulty, nullptr);
  // At least two pages, so the arrows have a page to scroll to.
  EXPECT_GE(difficulty->getPages().size(), 2u);
  page->release();
}

// The fairy pager's pages and the editor's list templates are cloned with
// their named children.
TEST_F(ResourcePackMenuLayoutsTest, FairyPagesAndListTemplatesCloneWithTheirChildren) {
  // The fairy page view must have exactly four pages, one for each fairy.
  auto* fairies = dynamic_cast<kite::ui::PageView*>(seek(load("SelectSpriteScene"), "PageView_sprits"));
  ASSERT_NE(fairies, nullptr);
  ASSERT_EQ(fairies->getPages().size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    Widget* page = fairies->getPage(n - 1)->clone();
    ASSERT_NE(page, nullptr);
    // Page n-1 must keep its fairy picture img_sprite_n in the clone; n counts from 1.
    EXPECT_NE(dynamic_cast<kite::ui::ImageView*>(seek(page, "img_sprite_" + std::to_string(n))), nullptr) << n;
  }

  // The chapter entry template of the editor's select screen; it must be a button.
  Widget* chapter = seek(load("EditorSelectScene"), "btn_demo");
  ASSERT_NE(dynamic_cast<kite::ui::Button*>(chapter), nullptr);
  Widget* entry = chapter->clone();
  ASSERT_NE(dynamic_cast<kite::ui::Button*>(entry), nullptr);
  auto* caption = dynamic_cast<kite::ui::Text*>(seek(entry, "text_demo"));
  ASSERT_NE(caption, nullptr);
  // The caption must be a direct child of the cloned entry.
  EXPECT_EQ(caption->getParent(), entry);
  // A clone copies visibility: the template must show.
  EXPECT_TRUE(entry->isVisible());

  Widget* item = seek(load("EditorScene"), "btn_item_1");
  ASSERT_NE(item, nullptr);
  // The palette's first item button is cloned for each palette entry; the clone must stay a button
  // and be visible.
  Widget* paletteEntry = item->clone();
  EXPECT_NE(dynamic_cast<kite::ui::Button*>(paletteEntry), nullptr);
  EXPECT_TRUE(paletteEntry->isVisible());
}

// The set-up page hooks every child of the glyph panel but three as an item
// button, and slides the panels' siblings away while the panels stay shut.
TEST_F(ResourcePackMenuLayoutsTest, GlyphPanelItemsAreButtonsAndThePanelsStartClosed) {
  kite::Node* root = load("SetupScene");
  Widget* glyphs = seek(root, "img_glyph_bg");
  ASSERT_NE(glyphs, nullptr);
  int items = 0;
  for (kite::Node* child : glyphs->getChildren()) {
    const std::string name = child->getName();
    // The lock picture, the equip button and the sell button are the three children not hooked as
    // items.
    if (name == "img_item_bg_lock" || name == "btn_equip" || name == "btn_sell") continue;
    EXPECT_NE(dynamic_cast<kite::ui::Button*>(child), nullptr) << name;
    ++items;
  }
  // The panel must have at least one item button.
  EXPECT_GT(items, 0);
  EXPECT_FALSE(glyphs->isVisible());
  Widget* allSkills = seek(root, "img_totalSkill");
  ASSERT_NE(allSkills, nullptr);
  // Both panels start hidden: the glyph panel and the all-skills panel.
  EXPECT_FALSE(allSkills->isVisible());
}

}  // namespace resource_pack_menu_layouts_test
