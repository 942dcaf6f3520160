// The in-game screens and popups. Each root is a screen-sized Layout with
// its anchor in the middle of the screen, so the pause menu's re-centring
// leaves it where it is and positions the code gives in the root's space
// (the sound switch, the result animation) are screen positions. Popups
// draw an 800 × 480 panel in the middle of the screen and hold their
// widgets in it.
#include "LayoutNodes.h"
#include "LayoutTable.h"
#include "PackPaths.h"
#include "PictureCatalogue.h"

namespace respack {

namespace play_screen_layouts_detail {

constexpr Size kScreen{1280, 720};
constexpr Size kPanel{800, 480};
constexpr Size kWideButton{240, 72};
constexpr Size kCloseButton{64, 64};
// The middle of the screen, and the panel's top-right corner for its close button.
constexpr At kScreenCentre{640, 360};
constexpr At kPanelCloseAt{760, 440};

const char* const kWideButtonPicture = "KiteRes/imgs/popup/btn_long.png";
const char* const kWideButtonPressed = "KiteRes/imgs/popup/btn_long_push.png";
const char* const kCloseButtonPicture = "KiteRes/imgs/popup/btn_close.png";
const char* const kCloseButtonPressed = "KiteRes/imgs/popup/btn_close_push.png";
const char* const kSliderBar = "KiteRes/imgs/music/slider_bar.png";
const char* const kSliderBall = "KiteRes/imgs/music/slider_ball.png";
const char* const kSliderProgress = "KiteRes/imgs/music/slider_progress.png";

// A point with its anchor on the left edge, for lines of text.
At leftAt(float x, float y) { return {x, y, 0, 0.5f}; }
At rightAt(float x, float y) { return {x, y, 1, 0.5f}; }

ksbwriter::Document screen(const std::string& name, std::vector<TreeNode> children) {
  return layoutDocument(withChildren(panelNode(name, kScreen, kScreenCentre), std::move(children)));
}

// The popup's panel in the middle of the screen, drawn with the screen's
// own background.
TreeNode popupPanel(const std::string& screenName, std::vector<TreeNode> children) {
  return withChildren(imageNode("img_bg", screenBackgroundPath(screenName), kPanel, kScreenCentre),
                      std::move(children));
}

TreeNode wideButton(const std::string& name, At at, const std::string& title) {
  return buttonNode(name, kWideButtonPicture, kWideButtonPressed, kWideButton, at, title);
}

TreeNode closeButton() {
  return buttonNode("btn_close", kCloseButtonPicture, kCloseButtonPressed, kCloseButton, kPanelCloseAt);
}

TreeNode panelTitle(const std::string& text) { return textNode("", text, 36, {400, 420}); }

// The grade picture shown until the code loads the record's own.
const char* const kGradePicture = "KiteRes/imgs/result/pic_S.png";

// Score lines: a caption on the left, the number (named) on the right.
void addScoreLines(std::vector<TreeNode>& children, const std::vector<std::pair<std::string, std::string>>& lines,
                   float captionX, float numberX, float topY, float step, bool numberOnRight) {
  float y = topY;
  for (const auto& [caption, name] : lines) {
    children.push_back(textNode("", caption, 28, leftAt(captionX, y)));
    children.push_back(textNode(name, "0", 28, numberOnRight ? rightAt(numberX, y) : leftAt(numberX, y)));
    y -= step;
  }
}

// The HUD: portrait, name and bars top left, time in the middle, counters
// and the pause button top right, skill and jump buttons bottom right (the
// joypad takes the bottom left).
ksbwriter::Document uiLayer() {
  const std::string hud = "KiteRes/imgs/hud/";
  return screen("UILayer",
                {
                    imageNode("img_sprite_head", "imgs/pic_fairy01.png", {128, 128}, {80, 640}),
                    textNode("text_mingzi", "", 26, leftAt(164, 692)),
                    imageNode("", hud + "bar_bg.png", {264, 32}, {296, 650}),
                    loadingBarNode("bar_xuetiao", hud + "bar_hp.png", {256, 24}, {296, 650}),
                    imageNode("", hud + "bar_bg.png", {264, 32}, {296, 610}),
                    loadingBarNode("bar_lantiao", hud + "bar_skill.png", {256, 24}, {296, 610}, 0),
                    bitmapTextNode("text_time", "00:00", {640, 680}),
                    imageNode("", "KiteRes/imgs/objects/goldcoin/pic_gold06.png", {32, 32}, {850, 680}),
                    textNode("text_gold", "X 0", 26, leftAt(875, 680)),
                    imageNode("", "KiteRes/imgs/objects/star/pic_star.png", {40, 40}, {980, 680}),
                    textNode("text_star", "X 0", 26, leftAt(1005, 680)),
                    buttonNode("btn_gantanhao", hud + "btn_gantanhao.png", hud + "btn_gantanhao_push.png", {80, 80},
                               {1130, 670}),
                    buttonNode("Button_5", hud + "btn_pause.png", hud + "btn_pause_push.png", {80, 80}, {1220, 670}),
                    imageNode("img_wupin_beijing", hud + "pic_wupin_bg.png", {64, 64}, {1140, 570}),
                    imageNode("img_zhufu_beijing", hud + "pic_zhufu_bg.png", {64, 64}, {1220, 570}),
                    imageNode("img_special_bg", hud + "pic_special_bg.png", {128, 128}, {1030, 110}),
                    buttonNode("btn_special", skillIconPath(0, 1, false), skillIconPath(0, 1, true), {96, 96},
                               {1030, 110}),
                    buttonNode("btn_special_0", hud + "btn_jump.png", hud + "btn_jump_push.png", {128, 128},
                               {1180, 110}),
                });
}

ksbwriter::Document pauseLayer() {
  return screen("PauseLayer", {popupPanel("PauseLayer", {
                                                            panelTitle("暂停"),
                                                            wideButton("btn_continue", {400, 320}, "继续游戏"),
                                                            wideButton("btn_restart", {400, 225}, "重新开始"),
                                                            wideButton("btn_exit", {400, 130}, "返回城镇"),
                                                            closeButton(),
                                                        })});
}

// The win or fail animation (400 × 200) goes at (640, 510) of the screen:
// (200, 290) to (600, 490) of the panel, its top 10 points above the
// panel's. Everything else keeps clear of it: the title above the panel,
// the lines on the left, the grade and the way back on the right. The
// popup hides a widget named "img_title", so the title goes by another
// name.
ksbwriter::Document resultLayer() {
  std::vector<TreeNode> lines;
  addScoreLines(lines,
                {{"基础分", "text_fen_1"}, {"金币分", "text_fen_2"}, {"星星分", "text_fen_3"}, {"无伤分", "text_fen_4"}},
                100, 300, 255, 40, false);
  lines.push_back(textNode("", "总分", 32, leftAt(100, 80)));
  lines.push_back(textNode("text_defen", "0", 32, leftAt(300, 80)));
  lines.push_back(imageNode("img_pingjia", kGradePicture, {128, 128}, {620, 200}));
  lines.push_back(wideButton("btn_back", {620, 60}, "返回城镇"));
  return screen("ResultLayer",
                {popupPanel("ResultLayer", std::move(lines)),
                 imageNode("img_result_title", "KiteRes/imgs/result/pic_title.png", {320, 80}, {640, 665}),
                 imageNode("img_jixu", "KiteRes/imgs/result/pic_jixu.png", {256, 48}, {640, 80})});
}

ksbwriter::Document rebornLayer() {
  return screen("PopRebornLayer",
                {popupPanel("PopRebornLayer", {
                                                  panelTitle("复活"),
                                                  imageNode("img_time", "fonts/reborn/pic_relive09.png", {96, 128},
                                                            {400, 290}),
                                                  textNode("", "花费 500 金币立即复活", 28, {400, 180}),
                                                  wideButton("btn_cancel", {230, 80}, "放弃"),
                                                  wideButton("btn_reborn", {570, 80}, "复活"),
                                              })});
}

ksbwriter::Document confirmLayer() {
  return screen("ConfirmLayer", {popupPanel("ConfirmLayer", {
                                                                panelTitle("提示"),
                                                                textNode("text_info", "", 30, {400, 270}),
                                                                wideButton("btn_ok", {400, 100}, "确定"),
                                                                closeButton(),
                                                            })});
}

// The effects switch is built in code at (700, 275) of the root: beside
// the "音效" caption, below the music slider.
ksbwriter::Document musicLayer() {
  return screen("MusicLayer",
                {popupPanel("MusicLayer", {
                                              panelTitle("声音设置"),
                                              textNode("", "音乐", 30, {150, 300}),
                                              sliderNode("slider_music", kSliderBar, kSliderBall, kSliderProgress,
                                                         {400, 24}, {460, 300}, 100),
                                              textNode("", "音效", 30, {150, 155}),
                                              closeButton(),
                                          })});
}

// A strip along the bottom of the screen: the hero speaks from the left,
// a fairy from the right; the arrow marker is placed by the code.
ksbwriter::Document dialogLayer() {
  return screen("DialogLayer",
                {
                    imageNode("img_bg", screenBackgroundPath("DialogLayer"), {1200, 240}, {640, 130}),
                    imageNode("img_hero", "KiteRes/imgs/dialog/pic_hero.png", {256, 256}, {180, 300}),
                    imageNode("Image_10", "imgs/pic_fairy01_1.png", {256, 256}, {1100, 300}),
                    textNode("Text_9", "", 28, {640, 130}),
                });
}

ksbwriter::Document boardLayer(const std::string& name, const std::string& title, const std::string& body) {
  return screen(name, {popupPanel(name, {panelTitle(title), textNode("", body, 28, {400, 240}), closeButton()})});
}

// The panel sits on the right edge of the screen, anchored at its middle:
// the code moves it out past the edge and slides it back in. The stage map
// keeps that 200-point column free for it, under the town's top bar.
ksbwriter::Document historyLayer() {
  constexpr Size kHistoryPanel{200, 400};
  std::vector<TreeNode> lines = {textNode("", "最佳成绩", 28, {100, 372})};
  addScoreLines(lines,
                {{"基础分", "text_jichufen"},
                 {"金币分", "text_jinbifen"},
                 {"星星分", "text_xingxingfen"},
                 {"无伤分", "text_wushangfen"},
                 {"总分", "text_zongfen"}},
                14, 186, 320, 42, true);
  lines.push_back(imageNode("img_pingjia", kGradePicture, {96, 96}, {100, 62}));
  return screen("HistoryLayer", {withChildren(imageNode("img_history_bg", screenBackgroundPath("HistoryLayer"),
                                                        kHistoryPanel, {1280 - kHistoryPanel.width / 2, 380}),
                                              std::move(lines))});
}

}  // namespace play_screen_layouts_detail

std::vector<LayoutEntry> playScreenLayouts() {
  using namespace play_screen_layouts_detail;
  return {
      {"KiteRes/UILayer.ksb", uiLayer, "Layout, Button, ImageView, Text, TextBMFont, LoadingBar"},
      {"KiteRes/PauseLayer.ksb", pauseLayer, "Layout, Button, ImageView"},
      {"KiteRes/ResultLayer.ksb", resultLayer, "Layout, Button, ImageView, Text"},
      {"KiteRes/PopRebornLayer.ksb", rebornLayer, "Layout, Button, ImageView, Text"},
      {"KiteRes/ConfirmLayer.ksb", confirmLayer, "Layout, Button, Text"},
      {"KiteRes/MusicLayer.ksb", musicLayer, "Layout, Button, Slider"},
      {"KiteRes/DialogLayer.ksb", dialogLayer, "Layout, ImageView, Text"},
      {"KiteRes/EventLayer.ksb", [] { return boardLayer("EventLayer", "活动", "暂时没有活动，敬请期待。"); },
       "Layout, Button"},
      {"KiteRes/TaskLayer.ksb", [] { return boardLayer("TaskLayer", "任务", "暂时没有任务。"); }, "Layout, Button"},
      {"KiteRes/NoticeLayer.ksb", [] { return boardLayer("NoticeLayer", "公告", "欢迎来到森林！"); },
       "Layout, Button"},
      {"KiteRes/HistoryLayer.ksb", historyLayer, "Layout, ImageView, Text"},
  };
}

void addPlayScreenPictures(std::vector<PictureSpec>& list) {
  const std::vector<PictureSpec> pictures = {
      {"KiteRes/imgs/hud/bar_bg.png", 264, 32, Shape::RoundRect},
      {"KiteRes/imgs/hud/bar_hp.png", 256, 24, Shape::Rect},
      {"KiteRes/imgs/hud/bar_skill.png", 256, 24, Shape::Rect},
      // The HUD's buttons carry their marks: they have no captions.
      {"KiteRes/imgs/hud/btn_gantanhao.png", 80, 80, Shape::Ellipse, 0, "!"},
      {"KiteRes/imgs/hud/btn_gantanhao_push.png", 80, 80, Shape::Ellipse, 0, "!"},
      {"KiteRes/imgs/hud/btn_pause.png", 80, 80, Shape::RoundRect, 0, "|"},
      {"KiteRes/imgs/hud/btn_pause_push.png", 80, 80, Shape::RoundRect, 0, "|"},
      {"KiteRes/imgs/hud/btn_jump.png", 128, 128, Shape::Ellipse, 0, "JUMP"},
      {"KiteRes/imgs/hud/btn_jump_push.png", 128, 128, Shape::Ellipse, 0, "JUMP"},
      {"KiteRes/imgs/hud/pic_special_bg.png", 128, 128, Shape::Ellipse},
      {"KiteRes/imgs/hud/pic_wupin_bg.png", 64, 64, Shape::RoundRect},
      {"KiteRes/imgs/hud/pic_zhufu_bg.png", 64, 64, Shape::RoundRect},
      {play_screen_layouts_detail::kWideButtonPicture, 240, 72, Shape::RoundRect},
      {play_screen_layouts_detail::kWideButtonPressed, 240, 72, Shape::RoundRect},
      {play_screen_layouts_detail::kCloseButtonPicture, 64, 64, Shape::Ellipse, 0, "X"},
      {play_screen_layouts_detail::kCloseButtonPressed, 64, 64, Shape::Ellipse, 0, "X"},
      {play_screen_layouts_detail::kSliderBar, 400, 24, Shape::RoundRect},
      {play_screen_layouts_detail::kSliderProgress, 400, 24, Shape::RoundRect},
      {play_screen_layouts_detail::kSliderBall, 48, 48, Shape::Ellipse},
      {"KiteRes/imgs/result/pic_title.png", 320, 80, Shape::RoundRect, 0, "RESULT"},
      {"KiteRes/imgs/result/pic_jixu.png", 256, 48, Shape::RoundRect, 0, "CONTINUE"},
      {"KiteRes/imgs/dialog/pic_hero.png", 256, 256, Shape::RoundRect},
  };
  list.insert(list.end(), pictures.begin(), pictures.end());
}

}  // namespace respack
