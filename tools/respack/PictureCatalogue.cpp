#include "PictureCatalogue.h"

#include <map>

#include "GameTables.h"
#include "HeroArmature.h"
#include "LayoutTable.h"
#include "PackPaths.h"
#include "SkeletonFiles.h"
#include "TimelineFiles.h"

namespace respack {

namespace picture_catalogue_detail {

// Stage objects. Sizes that become bodies: the box pictures 64 × 64, the
// bullet's width is its diameter, the slime over 35 px and the rabbit over
// 55 px each way (their bodies are that much smaller), the track 432 × 55
// with 42 × 11 belt segments. Blocks and ice repeat their texture, so their
// sizes are powers of two.
void addStageObjects(std::vector<PictureSpec>& list) {
  const std::vector<PictureSpec> objects = {
      {"KiteRes/imgs/arrow/arrow.png", 64, 64, Shape::RightArrow},
      {"KiteRes/imgs/objects/S3_item02.png", 64, 96, Shape::Rect},
      {"KiteRes/imgs/objects/area06_key.png", 32, 32, Shape::Diamond},
      {"KiteRes/imgs/objects/S4_item04.png", 128, 32, Shape::Rect},
      {"KiteRes/imgs/objects/item_block.png", 64, 64, Shape::Rect},
      {"KiteRes/imgs/objects/item_ladder.png", 48, 128, Shape::Rect},
      {"KiteRes/imgs/objects/area01_box.png", 64, 64, Shape::Rect},
      {"KiteRes/imgs/objects/item_chair.png", 64, 64, Shape::RoundRect},
      {"KiteRes/imgs/objects/item_smallstone.png", 64, 64, Shape::Ellipse},
      {"KiteRes/imgs/objects/area02_post01.png", 64, 32, Shape::RoundRect},
      {"KiteRes/imgs/objects/area02_post02.png", 64, 128, Shape::Rect},
      {"KiteRes/imgs/objects/area02_transporter01.png", 48, 48, Shape::Ellipse},
      {"KiteRes/imgs/objects/area02_transporter04.png", 432, 55, Shape::RoundRect},
      {"KiteRes/imgs/objects/area02_transporter_0.png", 42, 11, Shape::Rect},
      {"KiteRes/imgs/objects/area02_transporter_1.png", 42, 11, Shape::Rect},
      {"KiteRes/imgs/objects/book/book_close/book_close04.png", 64, 80, Shape::Rect},
      {"KiteRes/imgs/objects/cloud/S1_cloud01.png", 128, 80, Shape::Ellipse},
      {"KiteRes/imgs/objects/cloud/testWind.png", 80, 100, Shape::RoundRect},
      {"KiteRes/imgs/objects/goldcoin/pic_gold06.png", 32, 32, Shape::Ellipse},
      {"KiteRes/imgs/objects/item_fireflower.png", 48, 64, Shape::Diamond},
      {"KiteRes/imgs/objects/item_platform.png", 192, 32, Shape::RoundRect},
      // Flat enough that the hero, whose node is its body's centre, stands a
      // picture height above it when it rests on the cloud.
      {"KiteRes/imgs/objects/item_rainycloud.png", 160, 48, Shape::Ellipse},
      {"KiteRes/imgs/objects/item_rig.png", 64, 48, Shape::Triangle},
      {"KiteRes/imgs/objects/item_spidernet.png", 96, 96, Shape::Diamond},
      {"KiteRes/imgs/objects/item_unrealbrick.png", 64, 64, Shape::Rect},
      {"KiteRes/imgs/objects/peashooter/S1_Bullet.png", 24, 24, Shape::Ellipse},
      {"KiteRes/imgs/objects/peashooter/pic_ball.png", 32, 32, Shape::Ellipse},
      {"KiteRes/imgs/objects/peashooter/pic_mofa01.png", 96, 64, Shape::RoundRect},
      {"KiteRes/imgs/objects/peashooter/S1_pea01.png", 64, 96, Shape::RoundRect},
      {"KiteRes/imgs/objects/rabbit/rabbitattack/S1_Rabbit_attack01.png", 96, 96, Shape::Ellipse},
      {"KiteRes/imgs/objects/rain/S1_Raindrop01.png", 41, 52, Shape::Diamond},
      {"KiteRes/imgs/objects/slime/S1_Slime01.png", 80, 64, Shape::Ellipse},
      {"KiteRes/imgs/objects/star/pic_star.png", 40, 40, Shape::Diamond},
      {"KiteRes/imgs/ui/flr_skill_exit.png", 96, 128, Shape::RoundRect},
  };
  list.insert(list.end(), objects.begin(), objects.end());
  // Colour 0 is red, colour 1 blue.
  const unsigned kSwitch[2] = {0xd83c3c, 0x3c5ad8};
  const unsigned kBar[2] = {0xe86a6a, 0x6a84e8};
  const unsigned kBarOutline[2] = {0x9a2a2a, 0x2a3a9a};
  for (int colour = 0; colour < 2; ++colour) {
    list.push_back({formatName("KiteRes/imgs/colorstick/ctrl_%d.png", colour), 48, 48, Shape::Ellipse, kSwitch[colour]});
    list.push_back({formatName("KiteRes/imgs/colorstick/stick_%d.png", colour), 128, 32, Shape::Rect, kBar[colour]});
    list.push_back(
        {formatName("KiteRes/imgs/colorstick/stick_bg_%d.png", colour), 136, 40, Shape::RoundRect, kBarOutline[colour]});
  }
  // Grass pictures 1 to 19: a larger number reads as 19.
  for (int id = 1; id <= 19; ++id) list.push_back({formatName("KiteRes/imgs/grass/grass%d.png", id), 64, 32, Shape::Triangle});
}

void addInterface(std::vector<PictureSpec>& list) {
  const std::vector<PictureSpec> pictures = {
      {"KiteRes/imgs/music/pic_off.png", 96, 48, Shape::RoundRect},
      {"KiteRes/imgs/music/pic_on.png", 96, 48, Shape::RoundRect},
      {"KiteRes/imgs/spriteSelect/pic_bigstar.png", 64, 64, Shape::Diamond},
      {"KiteRes/imgs/spriteSelect/pic_bigstar02.png", 64, 64, Shape::Diamond},
      {"KiteRes/imgs/stageSelect/btn_chapterlock.png", 160, 64, Shape::RoundRect, 0, "LOCK"},
      {"KiteRes/imgs/stageSelect/pic_scene02.png", 480, 270, Shape::Rect},
      {"KiteRes/imgs/ui/btn_Play.png", 96, 96, Shape::Ellipse, 0, "PLAY"},
      {"KiteRes/imgs/ui/btn_PlayPush.png", 96, 96, Shape::Ellipse, 0, "PLAY"},
      // The town shows it while the set-up button is held: no play mark.
      {"KiteRes/imgs/ui/btn_PlayPush02.png", 96, 96, Shape::Ellipse},
      // The joypad takes touches that begin within 62 points right of its
      // centre and 55 above it: the pad, knob and arrows fit in that.
      {"KiteRes/imgs/ui/btn_controller01.png", 96, 96, Shape::Ellipse},
      {"KiteRes/imgs/ui/btn_controller02.png", 40, 40, Shape::Ellipse},
      {"KiteRes/imgs/ui/btn_controller03.png", 22, 22, Shape::RightArrow},
      {"KiteRes/imgs/ui/btn_controller04.png", 22, 22, Shape::RightArrow},
      {"KiteRes/demoimgs/pic_heart.png", 40, 40, Shape::Diamond},
      {"KiteRes/demoimgs/pic_halfheart.png", 40, 40, Shape::Diamond},
      {"KiteRes/demoimgs/pic_emptyheart.png", 40, 40, Shape::Diamond},
      {"KiteRes/demoimgs/pic_lucky.png", 40, 40, Shape::Ellipse},
      {"KiteRes/demoimgs/pic_halflucky.png", 40, 40, Shape::Ellipse},
      {"KiteRes/demoimgs/pic_emptylucky.png", 40, 40, Shape::Ellipse},
      {"imgs/hurt.png", 640, 360, Shape::Rect, 0xc81e1e},
      {"imgs/logo/img_logo1.png", 512, 256, Shape::RoundRect, 0, "KITE"},
      {"imgs/stageSelect/pic_star.png", 48, 48, Shape::Diamond},
      {"imgs/stageSelect/pic_star02.png", 48, 48, Shape::Diamond},
  };
  list.insert(list.end(), pictures.begin(), pictures.end());
  for (const char* grade : {"S", "A", "B", "C", "D"})
    list.push_back({formatName("KiteRes/imgs/result/pic_%s.png", grade), 128, 128, Shape::RoundRect, 0, grade});
  for (int area = 1; area <= 2; ++area) {
    const std::string caption = formatName("CH %d", area);
    list.push_back(
        {formatName("KiteRes/imgs/stageSelect/btn_chapter%d.png", area), 160, 64, Shape::RoundRect, 0, caption});
    list.push_back(
        {formatName("KiteRes/imgs/stageSelect/btn_chapter%d_push.png", area), 160, 64, Shape::RoundRect, 0, caption});
  }
  for (int digit = 1; digit <= 9; ++digit)
    list.push_back(
        {formatName("fonts/reborn/pic_relive0%d.png", digit), 96, 128, Shape::RoundRect, 0, formatName("%d", digit)});
  // Fairies are numbered from 1 in picture names. Their name plates (the
  // fairy selection's and the set-up page's) carry the fairy's name in
  // English, after what it does: the lettering has no Chinese.
  const char* const kFairyNames[] = {"WIND", "POWER", "MAGIC", "TIME"};
  for (int n = 1; n <= 4; ++n) {
    list.push_back({formatName("imgs/pic_fairy0%d.png", n), 128, 128, Shape::Ellipse});
    list.push_back({formatName("imgs/pic_fairy0%d_%d.png", n, n), 256, 256, Shape::RoundRect});
    list.push_back({formatName("imgs/pic_fairyname0%d.png", n), 256, 64, Shape::Rect, 0, kFairyNames[n - 1]});
    list.push_back({formatName("imgs/pic_name0%d.png", n), 256, 64, Shape::RoundRect, 0, kFairyNames[n - 1]});
  }
}

const Shape kIconShapes[] = {Shape::RoundRect, Shape::Ellipse, Shape::Diamond, Shape::Triangle, Shape::Rect};

// The pictures the data file names.
void addDataFilePictures(std::vector<PictureSpec>& list) {
  const std::vector<EntityValues> entities = entityValues();
  for (size_t type = 0; type < entities.size(); ++type)
    list.push_back({entities[type].iconPath, 64, 64, kIconShapes[type % 5]});
  for (const SkillValues& skill : skillValues()) {
    list.push_back({skill.iconPath, 96, 96, Shape::Ellipse});
    list.push_back({skill.altIconPath, 96, 96, Shape::Ellipse});
  }
  // The stage map shows a level's title plate above its picture: it names
  // the level by its area and its place in the area, "STAGE 1-3".
  std::map<int, int> placeInArea;
  for (const MainLevel& level : mainLevels()) {
    list.push_back({stageImagePath(level.record), 480, 270, Shape::Rect});
    const std::string title = formatName("STAGE %d-%d", level.area, ++placeInArea[level.area]);
    list.push_back({titleImagePath(level.record), 320, 64, Shape::RoundRect, 0, title});
  }
}

void addBackgrounds(std::vector<PictureSpec>& list) {
  for (const std::string& screen : screensWithBackground()) {
    const bool fullScreen = screen.size() > 5 && screen.compare(screen.size() - 5, 5, "Scene") == 0;
    if (screen == "TopBarLayer") {
      list.push_back({screenBackgroundPath(screen), 1280, 96, Shape::Rect});
    } else if (fullScreen || screen == "StageLayer") {
      list.push_back({screenBackgroundPath(screen), 1280, 720, Shape::Rect});
    } else if (screen == "DialogLayer") {
      // A strip along the bottom of the screen.
      list.push_back({screenBackgroundPath(screen), 1200, 240, Shape::RoundRect});
    } else if (screen == "HistoryLayer") {
      // The small panel that slides in on the stage map.
      list.push_back({screenBackgroundPath(screen), 320, 440, Shape::RoundRect});
    } else {
      list.push_back({screenBackgroundPath(screen), 800, 480, Shape::RoundRect});
    }
  }
  // One screen-sized background per map, repeated along it by the layout:
  // unoutlined, so the stage shows no seam where two copies meet.
  for (const ChildLevel& child : childLevels())
    list.push_back({mapBackgroundPath(child.record), 1280, 720, Shape::Rect, 0, "", false});
}

}  // namespace picture_catalogue_detail

std::vector<std::string> screensWithBackground() {
  return {"HelloScene",   "MenuScene",   "StageLayer",      "SetupScene",   "SelectSpriteScene", "EditorSelectScene",
          "EditorScene",  "TopBarLayer", "PauseLayer",      "ResultLayer",  "PopRebornLayer",    "ConfirmLayer",
          "MusicLayer",   "DialogLayer", "EventLayer",      "TaskLayer",    "NoticeLayer",       "HistoryLayer",
          "StoreLayer",   "EditorBodyInfoLayer"};
}

std::vector<PictureSpec> pictureCatalogue() {
  using namespace picture_catalogue_detail;
  std::vector<PictureSpec> list;
  addStageObjects(list);
  addInterface(list);
  addDataFilePictures(list);
  addBackgrounds(list);
  addPlayScreenPictures(list);
  addMenuScreenPictures(list);
  addTimelinePictures(list);
  addHeroPictures(list);
  addSkeletonPictures(list);
  return list;
}

}  // namespace respack
