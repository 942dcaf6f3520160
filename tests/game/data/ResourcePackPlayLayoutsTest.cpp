// The in-game screens, popups and maps of the resource pack load through the
// scene loader with every widget the game looks up by name, of the class it
// casts to, and with the pictures they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameTables.h"
#include "PackPaths.h"
#include "game/data/PackTestSupport.h"
#include "base/AutoreleasePool.h"
#include "editor-support/SceneLoader.h"
#include "platform/FileUtils.h"
#include "renderer/GLTestSupport.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace resource_pack_play_layouts_test {

// The class the game casts a widget to; a plain Layout is exactly that
// class, not one of the containers derived from it.
enum class Kind { Layout, Button, ImageView, Text, TextBMFont, LoadingBar, Slider };

const char* kindName(Kind kind) {
  static const char* const names[] = {"Layout", "Button", "ImageView", "Text", "TextBMFont", "LoadingBar", "Slider"};
  return names[static_cast<int>(kind)];
}

bool isKind(kite::Node* node, Kind kind) {
  switch (kind) {
    case Kind::Layout: return node != nullptr && typeid(*node) == typeid(kite::ui::Layout);
    case Kind::Button: return dynamic_cast<kite::ui::Button*>(node) != nullptr;
    case Kind::ImageView: return dynamic_cast<kite::ui::ImageView*>(node) != nullptr;
    case Kind::Text: return dynamic_cast<kite::ui::Text*>(node) != nullptr;
    case Kind::TextBMFont: return dynamic_cast<kite::ui::TextBMFont*>(node) != nullptr;
    case Kind::LoadingBar: return dynamic_cast<kite::ui::LoadingBar*>(node) != nullptr;
    case Kind::Slider: return dynamic_cast<kite::ui::Slider*>(node) != nullptr;
  }
  return false;
}

struct NamedWidget {
  const char* layout;
  const char* name;
  Kind kind;
};

// Every name the screens and popups look up, with the class they use it as.
const NamedWidget kNamedWidgets[] = {
    {"KiteRes/UILayer.ksb", "btn_gantanhao", Kind::Button},
    {"KiteRes/UILayer.ksb", "Button_5", Kind::Button},
    {"KiteRes/UILayer.ksb", "btn_special_0", Kind::Button},
    {"KiteRes/UILayer.ksb", "btn_special", Kind::Button},
    {"KiteRes/UILayer.ksb", "img_special_bg", Kind::ImageView},
    {"KiteRes/UILayer.ksb", "img_zhufu_beijing", Kind::ImageView},
    {"KiteRes/UILayer.ksb", "img_wupin_beijing", Kind::ImageView},
    {"KiteRes/UILayer.ksb", "img_sprite_head", Kind::ImageView},
    {"KiteRes/UILayer.ksb", "text_mingzi", Kind::Text},
    {"KiteRes/UILayer.ksb", "text_gold", Kind::Text},
    {"KiteRes/UILayer.ksb", "text_star", Kind::Text},
    {"KiteRes/UILayer.ksb", "text_time", Kind::TextBMFont},
    {"KiteRes/UILayer.ksb", "bar_xuetiao", Kind::LoadingBar},
    {"KiteRes/UILayer.ksb", "bar_lantiao", Kind::LoadingBar},
    {"KiteRes/PauseLayer.ksb", "btn_continue", Kind::Button},
    {"KiteRes/PauseLayer.ksb", "btn_restart", Kind::Button},
    {"KiteRes/PauseLayer.ksb", "btn_exit", Kind::Button},
    {"KiteRes/PauseLayer.ksb", "btn_close", Kind::Button},
    {"KiteRes/ResultLayer.ksb", "btn_back", Kind::Button},
    {"KiteRes/ResultLayer.ksb", "text_fen_1", Kind::Text},
    {"KiteRes/ResultLayer.ksb", "text_fen_2", Kind::Text},
    {"KiteRes/ResultLayer.ksb", "text_fen_3", Kind::Text},
    {"KiteRes/ResultLayer.ksb", "text_fen_4", Kind::Text},
    {"KiteRes/ResultLayer.ksb", "text_defen", Kind::Text},
    {"KiteRes/ResultLayer.ksb", "img_pingjia", Kind::ImageView},
    {"KiteRes/ResultLayer.ksb", "img_jixu", Kind::ImageView},
    {"KiteRes/PopRebornLayer.ksb", "btn_cancel", Kind::Button},
    {"KiteRes/PopRebornLayer.ksb", "btn_reborn", Kind::Button},
    {"KiteRes/PopRebornLayer.ksb", "img_time", Kind::ImageView},
    {"KiteRes/ConfirmLayer.ksb", "btn_close", Kind::Button},
    {"KiteRes/ConfirmLayer.ksb", "btn_ok", Kind::Button},
    {"KiteRes/ConfirmLayer.ksb", "text_info", Kind::Text},
    {"KiteRes/MusicLayer.ksb", "btn_close", Kind::Button},
    {"KiteRes/MusicLayer.ksb", "slider_music", Kind::Slider},
    {"KiteRes/DialogLayer.ksb", "img_hero", Kind::ImageView},
    {"KiteRes/DialogLayer.ksb", "Image_10", Kind::ImageView},
    {"KiteRes/DialogLayer.ksb", "Text_9", Kind::Text},
    {"KiteRes/EventLayer.ksb", "btn_close", Kind::Button},
    {"KiteRes/TaskLayer.ksb", "btn_close", Kind::Button},
    {"KiteRes/NoticeLayer.ksb", "btn_close", Kind::Button},
    {"KiteRes/HistoryLayer.ksb", "img_history_bg", Kind::ImageView},
    {"KiteRes/HistoryLayer.ksb", "text_jichufen", Kind::Text},
    {"KiteRes/HistoryLayer.ksb", "text_jinbifen", Kind::Text},
    {"KiteRes/HistoryLayer.ksb", "text_xingxingfen", Kind::Text},
    {"KiteRes/HistoryLayer.ksb", "text_wushangfen", Kind::Text},
    {"KiteRes/HistoryLayer.ksb", "text_zongfen", Kind::Text},
    {"KiteRes/HistoryLayer.ksb", "img_pingjia", Kind::ImageView},
};

const char* const kPlayLayouts[] = {
    "KiteRes/UILayer.ksb",    "KiteRes/PauseLayer.ksb",   "KiteRes/ResultLayer.ksb", "KiteRes/PopRebornLayer.ksb",
    "KiteRes/ConfirmLayer.ksb", "KiteRes/MusicLayer.ksb", "KiteRes/DialogLayer.ksb", "KiteRes/EventLayer.ksb",
    "KiteRes/TaskLayer.ksb",  "KiteRes/NoticeLayer.ksb",  "KiteRes/HistoryLayer.ksb"};

// Every node of a tree, the root first.
void forEachNode(kite::Node* node, const std::function<void(kite::Node*)>& visit) {
  visit(node);
  for (kite::Node* child : node->getChildren()) forEachNode(child, visit);
}

// The pack is found the way the game finds it, names given from its "res"
// folder.
class ResourcePackPlayLayoutsTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    kite_test::GLDrawTest::SetUp();
    _searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
    kite::FileUtils::getInstance()->addSearchPath(KITE_PACK_DIR, true);
  }
  void TearDown() override {
    kite::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite_test::GLDrawTest::TearDown();
  }

  static kite::Node* load(const std::string& layout) {
    return kite::SceneLoader::getInstance()->createNode(layout);
  }

 private:
  std::vector<std::string> _searchPaths;
};

TEST_F(ResourcePackPlayLayoutsTest, EveryNamedWidgetIsFoundFromTheRootWithItsClass) {
  for (const NamedWidget& expected : kNamedWidgets) {
    SCOPED_TRACE(std::string(expected.layout) + " " + expected.name);
    kite::Node* root = load(expected.layout);
    ASSERT_NE(root, nullptr);
    kite::ui::Widget* widget = kite::ui::Helper::seekWidgetByName(root, expected.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(isKind(widget, expected.kind)) << "not a " << kindName(expected.kind);
  }
}

// A missing or misnamed picture loads as an empty texture: every picture
// widget of every screen shows one of its own size.
TEST_F(ResourcePackPlayLayoutsTest, EveryPictureWidgetShowsItsPicture) {
  for (const char* layout : kPlayLayouts) {
    kite::Node* root = load(layout);
    ASSERT_NE(root, nullptr) << layout;
    int pictures = 0;
    forEachNode(root, [&](kite::Node* node) {
      const bool drawsPicture = isKind(node, Kind::ImageView) || isKind(node, Kind::Button) ||
                                isKind(node, Kind::LoadingBar) || isKind(node, Kind::Slider);
      if (!drawsPicture) return;
      ++pictures;
      const kite::Size size = static_cast<kite::ui::Widget*>(node)->getVirtualRendererSize();
      EXPECT_GT(size.width, 0) << layout << " " << node->getName();
      EXPECT_GT(size.height, 0) << layout << " " << node->getName();
    });
    EXPECT_GT(pictures, 0) << layout;
  }
}

// The code places widgets in screen coordinates of the root (the sound
// switch at (700, 275), the result animation at (640, 510)) and the pause
// menu moves the root to the middle of the screen: each root covers the
// screen exactly, centred there.
TEST_F(ResourcePackPlayLayoutsTest, EachRootCoversTheScreenFromItsMiddle) {
  for (const char* layout : kPlayLayouts) {
    SCOPED_TRACE(layout);
    kite::Node* root = load(layout);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(isKind(root, Kind::Layout));
    EXPECT_EQ(root->getPosition(), kite::Vec2(640, 360));
    EXPECT_EQ(root->getAnchorPoint(), kite::Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getContentSize(), kite::Size(1280, 720));
  }
}

// The history panel slides with its anchor in the middle: shown, its right
// edge is on the right edge of the screen.
TEST_F(ResourcePackPlayLayoutsTest, HistoryPanelIsAnchoredInItsMiddleOnTheRightEdge) {
  kite::Node* root = load("KiteRes/HistoryLayer.ksb");
  ASSERT_NE(root, nullptr);
  kite::ui::Widget* panel = kite::ui::Helper::seekWidgetByName(root, "img_history_bg");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getAnchorPoint(), kite::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(panel->getPositionX(), 1280 - panel->getContentSize().width / 2);
  for (const char* name : {"text_jichufen", "text_jinbifen", "text_xingxingfen", "text_wushangfen", "text_zongfen",
                           "img_pingjia"})
    EXPECT_NE(kite::ui::Helper::seekWidgetByName(panel, name), nullptr) << name << " outside the panel";
}

// Each child level's map: "Panel_1" is a Layout at (0, 0), anchor (0, 0),
// of the map's size, and its backgrounds cover it from end to end.
TEST_F(ResourcePackPlayLayoutsTest, EachMapIsAPanelOfTheMapSizeCoveredByItsBackground) {
  const std::vector<respack::ChildLevel> children = respack::childLevels();
  ASSERT_FALSE(children.empty());
  for (const respack::ChildLevel& child : children) {
    const std::string file = respack::mapFilePath(child.record);
    SCOPED_TRACE(file);
    kite::Node* root = load(file);
    ASSERT_NE(root, nullptr);
    kite::ui::Widget* panel = kite::ui::Helper::seekWidgetByName(root, "Panel_1");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(isKind(panel, Kind::Layout));
    EXPECT_EQ(panel->getPosition(), kite::Vec2::ZERO);
    EXPECT_EQ(panel->getAnchorPoint(), kite::Vec2::ZERO);
    EXPECT_EQ(panel->getContentSize(), kite::Size(child.mapWidth, child.mapHeight));

    // Left to right, the backgrounds leave no gap from 0 to the map's width.
    float coveredTo = 0;
    for (kite::Node* image : panel->getChildren()) {
      ASSERT_TRUE(isKind(image, Kind::ImageView));
      EXPECT_GT(static_cast<kite::ui::Widget*>(image)->getVirtualRendererSize().width, 0);
      const kite::Rect box = image->getBoundingBox();
      EXPECT_LE(box.getMinX(), coveredTo);
      EXPECT_LE(box.getMinY(), 0);
      EXPECT_GE(box.getMaxY(), child.mapHeight);
      coveredTo = std::max(coveredTo, box.getMaxX());
    }
    EXPECT_GE(coveredTo, child.mapWidth);
  }
}

}  // namespace resource_pack_play_layouts_test
