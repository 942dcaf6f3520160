// The town, stage selection, set-up and editor screens. Full screens are
// 1280 × 720 panels at the origin: the town slides its root sideways, so
// every root keeps the bottom-left anchor. A picture shows where a widget
// is; the game fills in the real ones. The town's top bar stays over the
// pages it slides in, so their widgets keep below it.
#include "LayoutNodes.h"
#include "LayoutTable.h"
#include "PackPaths.h"
#include "PictureCatalogue.h"

namespace respack {

namespace menu_screen_layouts_detail {

constexpr Size kScreen{1280, 720};
constexpr At kScreenCentre{640, 360};
// The town's top bar covers the top 96 points of the window.
constexpr float kTopBarBottom = 720 - 96;
// Where the pages under the top bar put their way back.
constexpr At kBackUnderBar{80, kTopBarBottom - 48};

// The menu screens' own widget pictures.
std::string menuPicture(const std::string& name) { return "KiteRes/imgs/menu/" + name + ".png"; }

TreeNode screenRoot(const std::string& name, const std::string& background = "") {
  return panelNode(name, kScreen, kOrigin, background);
}

TreeNode plainButton(const std::string& name, At at, const std::string& title, Size size = {200, 64}) {
  return buttonNode(name, menuPicture("btn_normal"), menuPicture("btn_pressed"), size, at, title);
}

TreeNode roundButton(const std::string& name, At at, const std::string& title = "") {
  return buttonNode(name, menuPicture("btn_small"), menuPicture("btn_small_push"), {64, 64}, at, title);
}

// The arrow points the way the button turns the pages.
enum class Towards { Last, Next };

TreeNode arrowButton(const std::string& name, At at, Towards towards) {
  const std::string picture = towards == Towards::Next ? "btn_arrow" : "btn_arrow_left";
  return buttonNode(name, menuPicture(picture), menuPicture(picture + "_push"), {64, 96}, at);
}

// A round button of the top bar that shows its own mark.
TreeNode markedRoundButton(const std::string& name, At at) {
  return buttonNode(name, menuPicture(name), menuPicture(name + "_push"), {64, 64}, at);
}

TreeNode backButton(At at) {
  return buttonNode("btn_back", menuPicture("btn_back"), menuPicture("btn_back_push"), {96, 64}, at);
}

// A template cloned into list entries: kept off screen, since a clone
// copies its visibility and the list places the clones itself.
constexpr At kOffScreen{-400, -200};

// A button that is cloned into a list: off screen, its caption a child text
// when `textName` is set (the clones carry their own copy), else its title.
TreeNode listTemplate(const std::string& name, Size size, const std::string& textName) {
  TreeNode button = buttonNode(name, menuPicture("btn_list"), menuPicture("btn_list_push"), size, kOffScreen);
  if (textName.empty()) return button;
  return withChildren(std::move(button), {textNode(textName, " ", 24, {size.width / 2, size.height / 2})});
}

TreeNode hidden(TreeNode node) {
  node.options.visible = false;
  return node;
}

// One page of the stage pager: the level's picture group (scaled up by a
// quarter when focused, and then still inside the page) and, below it, the
// difficulty pager.
constexpr Size kStagePage{760, 560};

TreeNode stagePage() {
  TreeNode items = withChildren(panelNode("lay_items", {480, 80}, {20, 0, 0, 0}),
                                {
                                    textNode("text_xiaohaoAP", "5", 28, {80, 40}),
                                    imageNode("img_star_1", "imgs/stageSelect/pic_star.png", {48, 48}, {200, 40}),
                                    buttonNode("btn_start", "KiteRes/imgs/ui/btn_Play.png",
                                               "KiteRes/imgs/ui/btn_PlayPush.png", {96, 96}, {400, 40}),
                                });
  TreeNode demo = withChildren(
      imageNode("img_stage_demo", menuPicture("stage_frame"), {520, 330}, {380, 320}),
      {
          imageNode("img_level_stage", "KiteRes/imgs/stageSelect/pic_scene02.png", {480, 270}, {260, 175}),
          imageNode("img_title", titleImagePath(0), {320, 64}, {260, 320}),
          std::move(items),
      });
  std::vector<TreeNode> difficulties;
  for (int level = 0; level < 3; ++level)
    difficulties.push_back(panelNode(formatName("page_difficult_%d", level), {240, 60}, kOrigin,
                                     menuPicture(formatName("difficult_%d", level))));
  TreeNode difficultyPager =
      withChildren(pageViewNode("pageview_difficult", {240, 60}, {380, 50}, true), std::move(difficulties));
  return withChildren(panelNode("page_stage", kStagePage, kOrigin), {std::move(demo), std::move(difficultyPager)});
}

ksbwriter::Document stageLayer() {
  return layoutDocument(withChildren(
      screenRoot("Panel_stage"),
      {
          imageNode("img_stage_bg", screenBackgroundPath("StageLayer"), kScreen, kScreenCentre),
          backButton(kBackUnderBar),
          listViewNode("list_chapter_btn", {180, 400}, {30, 120, 0, 0}, "Vertical", 10),
          // The pages' bottom 10 points above the window's.
          withChildren(pageViewNode("PageView_1", kStagePage, {640, 10 + kStagePage.height / 2}, true), {stagePage()}),
          // Either side of the focused page, left of the column where the
          // history panel slides in (the right-hand 200 points).
          arrowButton("btn_laststage", {245, 340}, Towards::Last),
          arrowButton("btn_nextstage", {1035, 340}, Towards::Next),
          // Either side of the focused page's difficulty pager.
          arrowButton("btn_level_lastdifficult", {480, 60}, Towards::Last),
          arrowButton("btn_level_nextdifficult", {800, 60}, Towards::Next),
          roundButton("btn_zhufu", {1240, 40}),
          // Under the history panel, clear of the start button.
          imageNode("img_zhufubeijing", menuPicture("pic_blessing"), {200, 140}, {1170, 85}),
      }));
}

ksbwriter::Document menuScene() {
  // The menu puts the fairy panel at (1200, -200): its holder lifts it onto
  // the ground line.
  TreeNode fairyHolder =
      withChildren(panelNode("lay_fairy_holder", {0, 0}, {0, 400, 0, 0}), {panelNode("lay_spr", {200, 200}, {1200, -200})});
  return layoutDocument(withChildren(screenRoot("Panel_menu", screenBackgroundPath("MenuScene")),
                                     {
                                         imageNode("img_hero", menuPicture("img_hero"), {200, 300}, {69.57f, 234.95f}),
                                         std::move(fairyHolder),
                                         // The menu sets the play picture (96 high) 50 points
                                         // below this button's position: anchored a quarter of
                                         // the way up, the picture overlaps only the button's
                                         // lower edge and leaves its centred word clear.
                                         plainButton("btn_start", {640, 190, 0.5f, 0.25f}, "冒险", {240, 120}),
                                         plainButton("btn_setup", {920, 220}, "整备"),
                                         plainButton("btn_store", {1140, 540}, "商店"),
                                         plainButton("btn_mission", {140, 540}, "任务"),
                                         plainButton("btn_notice", {140, 460}, "公告"),
                                         plainButton("btn_event", {140, 380}, "活动"),
                                     }));
}

ksbwriter::Document topBarLayer() {
  // The bar layer sits at (640, 660): the root reaches back to the left edge
  // and up to the top of the window.
  const float middle = 48;
  return layoutDocument(withChildren(
      panelNode("Panel_top_bar", {1280, 96}, {-640, -36, 0, 0}, screenBackgroundPath("TopBarLayer")),
      {
          imageNode("img_sprite_icon", "imgs/pic_fairy01.png", {80, 80}, {56, middle}),
          textNode("text_mingzi", "Hero", 24, {170, 64}),
          textNode("Text_lv", "LV.1", 20, {170, 28}),
          loadingBarNode("bar_ap", menuPicture("bar_ap"), {200, 20}, {380, 60}),
          textNode("text_ap", "100/100", 18, {380, 60}),
          bitmapTextNode("text_time", "00:00", {380, 26}),
          roundButton("btn_editor", {540, middle}, "E"),
          imageNode("img_gold", "KiteRes/imgs/objects/goldcoin/pic_gold06.png", {32, 32}, {640, middle}),
          textNode("Text_gold", "0", 24, {720, middle}),
          roundButton("btn_gold_plus", {810, middle}, "+"),
          imageNode("img_diamond", menuPicture("pic_diamond"), {32, 32}, {880, middle}),
          textNode("Text_dia", "0", 24, {950, middle}),
          roundButton("btn_diamond_plus", {1030, middle}, "+"),
          markedRoundButton("btn_continue", {1100, middle}),
          markedRoundButton("btn_settings", {1170, middle}),
          markedRoundButton("btn_end", {1240, middle}),
      }));
}

ksbwriter::Document helloScene() {
  return layoutDocument(withChildren(screenRoot("Panel_hello", screenBackgroundPath("HelloScene")),
                                     {
                                         imageNode("img_play", menuPicture("img_play"), {256, 64}, {640, 270}),
                                         plainButton("btn_start", {640, 160}, "开始游戏", {240, 80}),
                                     }));
}

// One item of the shop: the fairy's picture, its price and the buy button.
TreeNode storeGoods(int item, const std::string& price, int fairyNumber, float x) {
  const std::string buy = formatName("btn_tobuy_%d_%s", item, price.c_str());
  return withChildren(panelNode(formatName("lay_goods_%d", item), {300, 240}, {x, 10, 0, 0}),
                      {
                          imageNode(formatName("img_goods_%d", item), formatName("imgs/pic_fairy0%d.png", fairyNumber),
                                    {128, 128}, {150, 160}),
                          textNode(formatName("text_price_%d", item), price, 24, {150, 80}),
                          plainButton(buy, {150, 36}, "购买"),
                      });
}

ksbwriter::Document storeLayer() {
  TreeNode goods = withChildren(scrollViewNode("scroll_goods", {720, 260}, {720, 260}, {400, 190}, 2),
                                {storeGoods(4, "400", 2, 40), storeGoods(5, "1000", 3, 380)});
  TreeNode board = withChildren(imageNode("img_store_bg", screenBackgroundPath("StoreLayer"), {800, 480}, kScreenCentre),
                                {
                                    textNode("text_title", "商店", 32, {400, 444}),
                                    roundButton("btn_close", {760, 440}, "X"),
                                    plainButton("btn_glyph", {200, 372}, "符文"),
                                    plainButton("btn_chest", {420, 372}, "宝箱"),
                                    std::move(goods),
                                });
  return layoutDocument(withChildren(screenRoot("Panel_store"), {std::move(board)}));
}

// An attribute bar's end marker rides the filled end in the bar's space,
// also past the bar's end for a value above the bar's scale: it sits in a
// clipped holder over the bar, its right side on the filled end, so it
// shows inside the bar only.
TreeNode barWithTail(TreeNode bar, Size barSize, const std::string& tailName) {
  const Size tail{12, 40};
  const float below = (tail.height - barSize.height) / 2;
  // The page puts the marker's anchor at the height of the bar's middle,
  // counted from the holder's bottom: the marker then spans the holder.
  TreeNode marker = imageNode(tailName, menuPicture("bar_tail"), tail, {0, 0, 1, barSize.height / 2 / tail.height});
  TreeNode holder = withChildren(
      panelNode(tailName + "_holder", {barSize.width, tail.height}, {0, -below, 0, 0}, "", true), {std::move(marker)});
  return withChildren(std::move(bar), {std::move(holder)});
}

// The names of the six attributes, in row order, as both the set-up page
// and the fairy page show them.
const char* const kAttributeLabels[] = {"生命", "能量", "力量", "速度", "灵力", "跳跃"};

// The six attribute rows of the set-up page: the green total bar, the
// yellow bonus bar over it with its end marker, and the bonus text.
struct AttributeRow {
  const char* bar;
  const char* bonusText;
};

const AttributeRow kSetupRows[] = {
    {"HP", "text_hp_add"},       {"SP", "text_sp_add"},                 {"strength", "text_strength_add"},
    {"speed", "text_speed_add"}, {"intelligence", "text_magic_add"}, {"jump", nullptr},
};

void addSetupAttributes(std::vector<TreeNode>& children) {
  for (int row = 0; row < 6; ++row) {
    const AttributeRow& attribute = kSetupRows[row];
    const float y = 570.0f - 66.0f * static_cast<float>(row);
    children.push_back(textNode(formatName("text_attribute_%d", row + 1), kAttributeLabels[row], 22, {880, y}));
    children.push_back(
        loadingBarNode(formatName("LoadingBar_green_%s", attribute.bar), menuPicture("bar_green"), {240, 32}, {1060, y}));
    children.push_back(barWithTail(loadingBarNode(formatName("LoadingBar_yellow_%s", attribute.bar),
                                                  menuPicture("bar_yellow"), {240, 32}, {1060, y}),
                                   {240, 32}, formatName("img_bar_tail_%d", row + 1)));
    if (attribute.bonusText != nullptr) children.push_back(textNode(attribute.bonusText, "+0", 20, {1224, y}));
  }
}

TreeNode glyphPanel() {
  std::vector<TreeNode> children = {
      imageNode("img_item_bg_lock", menuPicture("item_lock"), {96, 96}, {520, 280}),
      plainButton("btn_equip", {190, 60}, "装备", {160, 56}),
      plainButton("btn_sell", {410, 60}, "出售", {160, 56}),
  };
  // Every other child is an item the page lets the player pick.
  for (int item = 1; item <= 4; ++item)
    children.push_back(buttonNode(formatName("btn_glyph_item_%d", item), menuPicture("btn_item"),
                                  menuPicture("btn_item_push"), {96, 96}, {static_cast<float>(item) * 100.0f, 280}));
  return hidden(withChildren(imageNode("img_glyph_bg", menuPicture("panel"), {600, 400}, kScreenCentre), std::move(children)));
}

TreeNode allSkillsPanel() {
  std::vector<TreeNode> icons;
  for (int level = 1; level <= 5; ++level)
    icons.push_back(imageNode(formatName("img_all_skill_%d", level), skillIconPath(0, level, false), {80, 80},
                              {static_cast<float>(level) * 100.0f, 200}));
  // The page only toggles it, so it starts closed.
  return hidden(withChildren(imageNode("img_totalSkill", menuPicture("panel"), {600, 400}, kScreenCentre), std::move(icons)));
}

ksbwriter::Document setupScene() {
  std::vector<TreeNode> children = {
      imageNode("img_bg", screenBackgroundPath("SetupScene"), kScreen, kScreenCentre),
      backButton(kBackUnderBar),
      panelNode("lay_spr", {300, 300}, {110, 160, 0, 0}),
      panelNode("lay_sprite", {200, 200}, {420, 420}),
      imageNode("img_sprite_name", "imgs/pic_name01.png", {256, 64}, {280, kTopBarBottom - 48}),
      // The page runs a 140 × 90 animation at the button's centre.
      buttonNode("btn_change", menuPicture("btn_change"), menuPicture("btn_change_push"), {140, 90}, {260, 110}),
      buttonNode("btn_skill_currlevel", skillIconPath(0, 1, false), skillIconPath(0, 1, true), {96, 96}, {580, 390}),
      buttonNode("btn_skill_nextlevel", skillIconPath(0, 2, false), skillIconPath(0, 2, true), {96, 96}, {760, 390}),
      textNode("text_currlevel", "当前等级", 20, {580, 320}),
      textNode("text_nextlevel", "下一等级", 20, {760, 320}),
      plainButton("btn_allskill", {1120, 130}, "全部技能"),
  };
  for (int i = 0; i < 5; ++i) {
    const float step = static_cast<float>(i);
    children.push_back(imageNode(formatName("img_star_%d", i), "KiteRes/imgs/spriteSelect/pic_bigstar02.png", {40, 40},
                                 {540 + 64 * step, kTopBarBottom - 40}));
    // Left of the attribute labels.
    children.push_back(buttonNode(formatName("btn_level_%d", i), skillIconPath(0, i + 1, false),
                                  skillIconPath(0, i + 1, true), {72, 72}, {500 + 80 * step, 500}));
  }
  for (int i = 0; i < 4; ++i) {
    const float x = 540 + 46 * static_cast<float>(i);
    children.push_back(imageNode(formatName("img_heart_%d", i), "KiteRes/demoimgs/pic_heart.png", {40, 40}, {x, 250}));
    children.push_back(imageNode(formatName("img_luck_%d", i), "KiteRes/demoimgs/pic_lucky.png", {40, 40}, {x, 196}));
  }
  for (int glyph = 1; glyph <= 3; ++glyph)
    children.push_back(
        roundButton(formatName("btn_glyph_%d", glyph), {640 + 80 * static_cast<float>(glyph), 130}, formatName("%d", glyph)));
  addSetupAttributes(children);
  // The two panels last, over the page.
  children.push_back(allSkillsPanel());
  children.push_back(glyphPanel());
  return layoutDocument(withChildren(screenRoot("Panel_setup"), std::move(children)));
}

// The skill popup sits 200 points left of the pressed button, centred on it.
ksbwriter::Document skillInfoNode() {
  return layoutDocument(withChildren(panelNode("Panel_skill_info", {320, 120}, {0, 0}, menuPicture("skill_info_bg")),
                                     {textNode("text_jinengjieshao", " ", 20, {160, 60})}));
}

// The six bars of the fairy panel, each with its end marker.
const char* const kSelectBars[] = {"HP", "SP", "Power", "Speed", "Spiritual", "Jump"};

ksbwriter::Document selectSpriteScene() {
  std::vector<TreeNode> pages;
  for (int fairy = 1; fairy <= 4; ++fairy)
    pages.push_back(withChildren(panelNode(formatName("page_sprite_%d", fairy), {300, 300}, kOrigin),
                                 {imageNode(formatName("img_sprite_%d", fairy),
                                            formatName("imgs/pic_fairy0%d_%d.png", fairy, fairy), {256, 256}, {150, 150})}));
  // The carousel turns round (640, -126) of its holder: the holder lifts it
  // into the left half of the window.
  std::vector<TreeNode> children = {
      panelNode("layout_2", kScreen, {-300, 344, 0, 0}),
      // The layer keeps the fairy pager hidden.
      hidden(withChildren(pageViewNode("PageView_sprits", {300, 300}, {340, 360}, true), std::move(pages))),
      // Below the two side fairies, either side of the front one.
      arrowButton("btn_left", {60, 90}, Towards::Last),
      arrowButton("btn_right", {620, 90}, Towards::Next),
      backButton(kBackUnderBar),
      imageNode("img_lock", menuPicture("pic_lock"), {96, 96}, {340, 200}),
      imageNode("img_title", "imgs/pic_fairyname01.png", {256, 64}, {960, kTopBarBottom - 48}),
      textNode("text_introduce", " ", 20, {960, 395}),
      plainButton("btn_select", {960, 70}, "选择"),
      imageNode("img_selected", menuPicture("pic_selected"), {96, 64}, {820, 70}),
      withChildren(buttonNode("btn_upgrade", menuPicture("btn_normal"), menuPicture("btn_pressed"), {200, 64}, {1100, 70}),
                   {textNode("text_upgrade", "升级", 22, {50, 32}), bitmapTextNode("fnt_upgrade_price", "100", {140, 32})}),
  };
  for (int i = 0; i < 5; ++i) {
    const float step = static_cast<float>(i);
    children.push_back(imageNode(formatName("img_star_%d", i), "KiteRes/imgs/spriteSelect/pic_bigstar02.png", {40, 40},
                                 {864 + 48 * step, 530}));
    children.push_back(
        imageNode(formatName("img_skill_%d", i + 1), skillIconPath(0, i + 1, false), {64, 64}, {800 + 80 * step, 460}));
  }
  for (int row = 0; row < 6; ++row) {
    const float y = 345.0f - 44.0f * static_cast<float>(row);
    children.push_back(textNode(formatName("text_bar_%d", row + 1), kAttributeLabels[row], 20, {820, y}));
    children.push_back(barWithTail(
        loadingBarNode(std::string("LoadingBar_") + kSelectBars[row], menuPicture("bar_yellow"), {240, 33}, {1000, y}),
        {240, 33}, formatName("img_tail_%d", row + 1)));
  }
  return layoutDocument(withChildren(screenRoot("Panel_select", screenBackgroundPath("SelectSpriteScene")),
                                     std::move(children)));
}

ksbwriter::Document editorSelectScene() {
  return layoutDocument(withChildren(screenRoot("Panel_editor_select", screenBackgroundPath("EditorSelectScene")),
                                     {
                                         backButton({80, 660}),
                                         textNode("text_chapter_title", "章节", 28, {340, 640}),
                                         textNode("text_section_title", "关卡", 28, {940, 640}),
                                         listViewNode("list_chapter", {400, 520}, {140, 80, 0, 0}, "Vertical", 10),
                                         listViewNode("list_section", {400, 520}, {740, 80, 0, 0}, "Vertical", 10),
                                         listTemplate("btn_demo", {360, 56}, "text_demo"),
                                     }));
}

ksbwriter::Document editorScene() {
  return layoutDocument(withChildren(screenRoot("Panel_editor", screenBackgroundPath("EditorScene")),
                                     {
                                         // The editor sizes the inner map to the level.
                                         scrollViewNode("scroll_map", {960, 720}, {960, 720}, kOrigin, 3),
                                         // Clipped: scrolled entries stay off the buttons above.
                                         listViewNode("list_items", {280, 560}, {990, 20, 0, 0}, "Vertical", 4, true),
                                         backButton({1040, 660}),
                                         plainButton("btn_save", {1190, 660}, "保存", {120, 56}),
                                         listTemplate("btn_item_1", {260, 44}, ""),
                                     }));
}

ksbwriter::Document editorBodyInfoLayer() {
  TreeNode board = withChildren(
      imageNode("img_info_bg", screenBackgroundPath("EditorBodyInfoLayer"), {800, 480}, kScreenCentre),
      {
          textNode("text_name", " ", 30, {400, 445}),
          textNode("Text_Des", " ", 20, {400, 405}),
          // The panel lays its fields out in three columns from (150, 250).
          panelNode("lay_panel", {700, 300}, {50, 90, 0, 0}),
          plainButton("btn_back", {160, 45}, "返回"),
          plainButton("Btn_Del", {400, 45}, "删除"),
          plainButton("Btn_OK", {640, 45}, "确定"),
      });
  return layoutDocument(withChildren(screenRoot("Panel_body_info"), {std::move(board)}));
}

}  // namespace menu_screen_layouts_detail

std::vector<LayoutEntry> menuScreenLayouts() {
  using namespace menu_screen_layouts_detail;
  return {
      {"KiteRes/StageLayer.ksb", stageLayer, "Layout, Button, ImageView, Text, PageView, ListView"},
      {"KiteRes/MenuScene.ksb", menuScene, "Layout, Button, ImageView"},
      {"KiteRes/TopBarLayer.ksb", topBarLayer, "Layout, Button, ImageView, Text, TextBMFont, LoadingBar"},
      {"KiteRes/HelloScene.ksb", helloScene, "Layout, Button, ImageView"},
      {"KiteRes/StoreLayer.ksb", storeLayer, "Layout, Button, ImageView, Text, ScrollView"},
      {"KiteRes/SetupScene.ksb", setupScene, "Layout, Button, ImageView, Text, LoadingBar"},
      {"KiteRes/SkillInfoNode.ksb", skillInfoNode, "Layout, Text"},
      {"KiteRes/SelectSpriteScene.ksb", selectSpriteScene,
       "Layout, Button, ImageView, Text, TextBMFont, LoadingBar, PageView"},
      {"KiteRes/EditorSelectScene.ksb", editorSelectScene, "Layout, Button, Text, ListView"},
      {"KiteRes/EditorScene.ksb", editorScene, "Layout, Button, ListView, ScrollView"},
      {"KiteRes/EditorBodyInfoLayer.ksb", editorBodyInfoLayer, "Layout, Button, ImageView, Text"},
  };
}

void addMenuScreenPictures(std::vector<PictureSpec>& list) {
  using menu_screen_layouts_detail::menuPicture;
  const std::vector<PictureSpec> pictures = {
      {menuPicture("btn_normal"), 200, 64, Shape::RoundRect},
      {menuPicture("btn_pressed"), 200, 64, Shape::RoundRect},
      {menuPicture("btn_small"), 64, 64, Shape::Ellipse},
      {menuPicture("btn_small_push"), 64, 64, Shape::Ellipse},
      {menuPicture("btn_arrow"), 64, 96, Shape::RightArrow},
      {menuPicture("btn_arrow_push"), 64, 96, Shape::RightArrow},
      {menuPicture("btn_arrow_left"), 64, 96, Shape::LeftArrow},
      {menuPicture("btn_arrow_left_push"), 64, 96, Shape::LeftArrow},
      {menuPicture("btn_back"), 96, 64, Shape::LeftArrow},
      {menuPicture("btn_back_push"), 96, 64, Shape::LeftArrow},
      // The top bar's round buttons: go on, sound settings, leave the game.
      {menuPicture("btn_continue"), 64, 64, Shape::Ellipse, 0, ">"},
      {menuPicture("btn_continue_push"), 64, 64, Shape::Ellipse, 0, ">"},
      {menuPicture("btn_settings"), 64, 64, Shape::Ellipse, 0, "~"},
      {menuPicture("btn_settings_push"), 64, 64, Shape::Ellipse, 0, "~"},
      {menuPicture("btn_end"), 64, 64, Shape::Ellipse, 0, "END"},
      {menuPicture("btn_end_push"), 64, 64, Shape::Ellipse, 0, "END"},
      {menuPicture("btn_list"), 360, 56, Shape::RoundRect},
      {menuPicture("btn_list_push"), 360, 56, Shape::RoundRect},
      {menuPicture("btn_item"), 96, 96, Shape::RoundRect},
      {menuPicture("btn_item_push"), 96, 96, Shape::RoundRect},
      {menuPicture("btn_change"), 140, 90, Shape::Ellipse},
      {menuPicture("btn_change_push"), 140, 90, Shape::Ellipse},
      {menuPicture("stage_frame"), 520, 330, Shape::RoundRect},
      {menuPicture("difficult_0"), 240, 60, Shape::RoundRect, 0, "EASY"},
      {menuPicture("difficult_1"), 240, 60, Shape::RoundRect, 0, "NORMAL"},
      {menuPicture("difficult_2"), 240, 60, Shape::RoundRect, 0, "HARD"},
      {menuPicture("pic_blessing"), 240, 160, Shape::Ellipse},
      {menuPicture("img_hero"), 200, 300, Shape::RoundRect},
      {menuPicture("img_play"), 256, 64, Shape::RoundRect},
      {menuPicture("pic_diamond"), 32, 32, Shape::Diamond},
      {menuPicture("bar_ap"), 200, 20, Shape::Rect},
      {menuPicture("bar_green"), 240, 32, Shape::Rect},
      {menuPicture("bar_yellow"), 240, 32, Shape::Rect},
      {menuPicture("bar_tail"), 12, 40, Shape::Rect},
      {menuPicture("panel"), 600, 400, Shape::RoundRect},
      {menuPicture("item_lock"), 96, 96, Shape::Diamond},
      {menuPicture("pic_lock"), 96, 96, Shape::Diamond},
      {menuPicture("pic_selected"), 96, 64, Shape::Ellipse},
      {menuPicture("skill_info_bg"), 320, 120, Shape::RoundRect},
  };
  list.insert(list.end(), pictures.begin(), pictures.end());
}

}  // namespace respack
