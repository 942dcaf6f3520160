// The level editor on a pack level: the palette and placing, selecting the
// entity drawn on top, dragging it under the pointer, the double tap
// opening the property sheet and its results, land end points snapping,
// saving into the writable copy that the game then loads, the controls
// staying pressable over entities, level files not read whole kept from
// being saved over and replaced by the shipped level, no save without a
// hero, messages wrapped inside their box, and the entity budget.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZQSystem.h"
#include "data/DataFile.h"
#include "data/EntityModelBLL.h"
#include "data/LevelBLL.h"
#include "data/ProgressSaveReport.h"
#include "editor/EditorScene.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPlatform.h"
#include "game/SaveFailureSupport.h"
#include "game/screens/ScreenTestSupport.h"
#include "game/stage/StageTestSupport.h"
#include "hero/HeroBase.h"
#include "screens/MenuScene.h"
#include "screens/PopConfirmLayer.h"
#include "screens/SaveFailureText.h"
#include "screens/ScreenWidgets.h"
#include "stage/EntityLand.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelSelectInfo.h"
#include "support/ChildProcess.h"
#include "2d/Sprite.h"
#include "platform/FileUtils.h"
#include "ui/Text.h"

namespace editor_scene_test {

using screen_widgets::find;
using stage_test_support::levelEntity;

class EditorSceneTest : public screen_test_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::vector<LevelModel*> mains;
    std::vector<LevelModel*> children;
    LevelBLL::getInstance()->getMainLevels(mains);
    ASSERT_FALSE(mains.empty());
    LevelBLL::getInstance()->getChildLevels(mains[0]->LevelIndex, children);
    ASSERT_FALSE(children.empty());
    level = *children[0];
  }
  // Makes the level's writable copy hold just these entities.
  void writeLevel(const std::vector<kite::Value>& entities) {
    const std::string path = LevelConfigInfo::create(level.LevelFile)->getWritableFilePath();
    ASSERT_TRUE(stage_test_support::writeLevelFile(path, entities));
  }
  EditorScene* openEditor() {
    editor = EditorScene::create(level.LevelIndex);
    EXPECT_NE(editor, nullptr);
    show(editor);
    frame(1.0 / 60);
    return editor;
  }
  kite::Vector<EntityBase*>& entities() { return editor->getLevelConfig()->getEntities(); }
  kite::ValueVector savedEntities() {
    const std::string path = LevelConfigInfo::create(level.LevelFile)->getWritableFilePath();
    return kite::FileUtils::getInstance()->getValueMapFromFile(path)["EntityList"].asValueVector();
  }
  // A drag as a mouse sends it: down at `from`, a few moves along the way,
  // up at `to`.
  void drag(kite::Vec2 from, kite::Vec2 to) {
    constexpr int kSteps = 4;
    touch(&kite::GLView::handleTouchesBegin, from);
    for (int i = 1; i <= kSteps; ++i) touch(&kite::GLView::handleTouchesMove, from + (to - from) * (i / float(kSteps)));
    touch(&kite::GLView::handleTouchesEnd, to);
  }
  // Where a point of the play layer is on the screen.
  kite::Vec2 onScreen(kite::Vec2 inLayer) { return editor->getGameLayer()->convertToWorldSpace(inLayer); }
  void press(const char* button) { tap(find(editor->getRoot(), button)); }
  // The level as the game plays it: its stage opened as the player opens it,
  // read before its first step moves anything.
  LevelConfigInfo* playLevel() {
    LevelSelectInfo* info = LevelSelectInfo::create();
    info->LevelIndex = level.ParentIndex;
    info->Difficulty = 0;
    ZQSystem::getInstance()->changeScene(ZQSystem::kStage, info);
    return GameBLL::getInstance()->getLevelConfig();
  }
  std::string writablePath() { return LevelConfigInfo::create(level.LevelFile)->getWritableFilePath(); }
  // The message box's line; empty when no box is up.
  std::string message() {
    PopConfirmLayer* box = editor->getMessageBox();
    auto* line = box != nullptr ? find<kite::ui::Text>(box->getRoot(), "text_info") : nullptr;
    return line != nullptr ? line->getString() : std::string();
  }
  // The message box's line lies inside the box's panel once the box has
  // dropped in; a line too long for one row wraps onto more rows, its
  // letters keeping their size.
  void expectMessageInsideItsBox() {
    PopConfirmLayer* box = editor->getMessageBox();
    ASSERT_NE(box, nullptr);
    run(1.6);
    auto* line = find<kite::ui::Text>(box->getRoot(), "text_info");
    kite::Node* panel = find(box->getRoot(), "img_bg");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(panel, nullptr);
    const kite::Rect drawn = screen_test_support::worldBox(line->getVirtualRenderer());
    const kite::Rect inside = screen_test_support::worldBox(panel);
    SCOPED_TRACE(line->getString());
    EXPECT_GE(drawn.getMinX(), inside.getMinX());
    EXPECT_LE(drawn.getMaxX(), inside.getMaxX());
    EXPECT_GE(drawn.getMinY(), inside.getMinY());
    EXPECT_LE(drawn.getMaxY(), inside.getMaxY());
    const kite::Size oneRow = kite::ui::Text::create(line->getString(), line->getFontName(), line->getFontSize())
                                  ->getVirtualRendererSize();
    ASSERT_GT(oneRow.height, 0.0f);
    if (oneRow.width > drawn.size.width) {
      EXPECT_GE(drawn.size.height, 2 * oneRow.height - 1) << "a line wider than the box wraps";
    }
  }
  // Closes the message box with its own OK button, over the level's first
  // entity when it has one: the editor must leave that touch to the box.
  void closeMessage() {
    ASSERT_NE(editor->getMessageBox(), nullptr);
    frame(2.0);
    const kite::Vec2 ok = centreOf(find(editor->getMessageBox()->getRoot(), "btn_ok"));
    if (!entities().empty()) {
      entities().at(0)->setPosition(editor->getGameLayer()->convertToNodeSpace(ok));
      ASSERT_TRUE(entities().at(0)->containsPoint(editor->getGameLayer()->convertToNodeSpace(ok)));
    }
    tap(ok);
    EXPECT_EQ(editor->getMessageBox(), nullptr);
  }

  LevelModel level{};
  EditorScene* editor = nullptr;
};

TEST_F(EditorSceneTest, OpensTheLevelWithoutBodiesInAMapSizedToItAndAPaletteOf29) {
  const size_t shipped = LevelConfigInfo::create(level.LevelFile)->getEntities().size();
  openEditor();
  ASSERT_NE(editor->getGameLayer(), nullptr);
  EXPECT_EQ(editor->getLevelIndex(), level.LevelIndex);
  EXPECT_EQ(static_cast<size_t>(entities().size()), shipped);
  for (EntityBase* entity : entities()) {
    EXPECT_EQ(entity->getParent(), editor->getGameLayer());
    EXPECT_EQ(entity->getBody(), nullptr);
  }
  kite::ui::ScrollView* map = editor->getMapView();
  EXPECT_EQ(editor->getGameLayer()->getParent(), map->getInnerContainer());
  EXPECT_EQ(editor->getGameLayer()->getLocalZOrder(), 10000000);
  const kite::Size mapSize = editor->getGameLayer()->getMapSize();
  EXPECT_EQ(map->getInnerContainerSize(), kite::Size(mapSize.width + 200, mapSize.height + 200));
  EXPECT_EQ(map->getInnerContainer()->getPosition(), kite::Vec2::ZERO);

  EntityModelBLL* catalogue = EntityModelBLL::create(dataFilePath(kDataFileVersion));
  const auto& items = editor->getItemList()->getItems();
  ASSERT_EQ(items.size(), 29);
  for (int i = 0; i < 29; ++i) {
    SCOPED_TRACE(i);
    auto* entry = dynamic_cast<kite::ui::Button*>(items.at(i));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getTag(), i);
    EXPECT_EQ(entry->getTitleText(), catalogue->getModel(i)->EntityName);
    auto* icon = screen_test_support::childOf<kite::Sprite>(entry);
    ASSERT_NE(icon, nullptr);
    const kite::Size box = icon->getBoundingBox().size;
    EXPECT_NEAR(std::max(box.width, box.height), 30.0f, 0.01f);
  }
}

TEST_F(EditorSceneTest, PaletteEntryAddsItsClassInTheVisibleMapAndSaveWritesOnlyTheWritableCopy) {
  writeLevel({});
  openEditor();
  EntityModelBLL* catalogue = EntityModelBLL::create(dataFilePath(kDataFileVersion));
  const std::string className = catalogue->getModel(3)->EntityClassName;
  const std::string shippedPath = kite::FileUtils::getInstance()->fullPathForFilename(level.LevelFile);
  const std::string shippedBytes = kite::FileUtils::getInstance()->getStringFromFile(shippedPath);

  kite::ui::Widget* entry = editor->getItemList()->getItems().at(3);
  tap(entry);
  ASSERT_EQ(entities().size(), 1);
  EXPECT_EQ(entities().at(0)->getEntityModel().EntityClassName, className);
  EXPECT_EQ(entities().at(0)->getPosition(), kite::Vec2(400, 300));
  EXPECT_EQ(entities().at(0)->getParent(), editor->getGameLayer());
  EXPECT_FALSE(entry->isBright());
  EXPECT_EQ(editor->getSelectedEntity(), nullptr);
  // Scrolled 1,000 points to the right.
  editor->getMapView()->getInnerContainer()->setPosition(kite::Vec2(-1000, 0));
  editor->onItemButton(entry);
  ASSERT_EQ(entities().size(), 2);
  EXPECT_EQ(entities().at(1)->getPosition(), kite::Vec2(1400, 300));

  // A level is saved only with its hero, entry 0.
  editor->onItemButton(editor->getItemList()->getItems().at(0));
  press("btn_save");
  const kite::ValueVector saved = savedEntities();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].asValueMap().at("className").asString(), className);
  EXPECT_EQ(saved[1].asValueMap().at("x").asFloat(), 1400.0f);
  EXPECT_EQ(kite::FileUtils::getInstance()->getStringFromFile(shippedPath), shippedBytes);

  // Back leaves at once without saving.
  editor->onItemButton(entry);
  press("btn_back");
  frame(1.0 / 60);
  EXPECT_NE(screen_test_support::childOf<MenuScene>(kite::Director::getInstance()->getRunningScene()), nullptr);
  EXPECT_EQ(savedEntities().size(), 3u);
}

TEST_F(EditorSceneTest, TouchSelectsDragsAndADoubleTapWithinASecondOpensTheSheet) {
  writeLevel({levelEntity("EntityPlatform", 500, 400, {{"WaitTime", kite::Value(1.5f)}})});
  openEditor();
  auto* platform = dynamic_cast<EntityPlatform*>(entities().at(0));
  ASSERT_NE(platform, nullptr);
  // Empty map selects nothing.
  tap(kite::Vec2(100, 650));
  EXPECT_EQ(editor->getSelectedEntity(), nullptr);

  drag({500, 400}, {520, 380});
  EXPECT_EQ(editor->getSelectedEntity(), platform);
  EXPECT_EQ(platform->getPosition(), kite::Vec2(520, 380));
  // The old place is empty now.
  frame(2.0);
  tap(kite::Vec2(470, 420));
  frame(0.1);
  EXPECT_EQ(editor->getPanel(), nullptr);

  // Past the window a touch only selects again and restarts it.
  tap(kite::Vec2(520, 380));
  frame(1.1);
  tap(kite::Vec2(520, 380));
  EXPECT_EQ(editor->getPanel(), nullptr);
  frame(0.9);
  tap(kite::Vec2(520, 380));
  EditorBodyInfoLayer* sheet = editor->getPanel();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(editor->isEditing());
  EXPECT_EQ(sheet->getEntity(), platform);
}

// A brick of one 64-point tile.
kite::Value brickAt(kite::Vec2 at, int z = 0) {
  return levelEntity("EntityBlock", at.x, at.y,
                     {{"TileWidth", kite::Value(64.0f)}, {"TileHeight", kite::Value(64.0f)}, {"z", kite::Value(z)}});
}

// A dragged object moves as far as the pointer did, whatever the number
// of moves and with the map scrolled: the spot it was picked at stays
// under the pointer.
TEST_F(EditorSceneTest, ADraggedObjectStaysUnderThePointer) {
  const struct {
    const char* what;
    kite::Vec2 scroll;
    kite::Vec2 by;
  } cases[] = {
      {"12 right", {0, 0}, {12, 0}},
      {"12 down", {0, 0}, {0, -12}},
      {"100 right", {0, 0}, {100, 0}},
      {"100 up and left, the map scrolled", {-300, -100}, {-100, 100}},
  };
  const kite::Vec2 place(500, 400);
  // Off the brick's middle.
  const kite::Vec2 pickedAt = place + kite::Vec2(10, -8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeLevel({brickAt(place)});
    openEditor();
    editor->getMapView()->getInnerContainer()->setPosition(c.scroll);
    EntityBase* brick = entities().at(0);
    ASSERT_TRUE(brick->containsPoint(pickedAt));
    const kite::Vec2 from = onScreen(pickedAt);
    drag(from, from + c.by);
    EXPECT_EQ(editor->getSelectedEntity(), brick);
    EXPECT_NEAR(brick->getPositionX(), place.x + c.by.x, 0.001f);
    EXPECT_NEAR(brick->getPositionY(), place.y + c.by.y, 0.001f);
    EXPECT_EQ(editor->getPanel(), nullptr);
  }
}

// Where objects overlap, a touch takes the one drawn on top: the higher z
// order, and at the same z the one added later, as a brick placed from
// the palette over the exit.
TEST_F(EditorSceneTest, ATouchOnOverlappingObjectsTakesTheOneDrawnOnTop) {
  const kite::Vec2 at(400, 300);
  const struct {
    const char* what;
    std::vector<kite::Value> level;
    bool brickFromThePalette;
    const char* taken;
  } cases[] = {
      {"a brick placed over the exit", {levelEntity("EntityExit", at.x, at.y)}, true, "EntityBlock"},
      {"the exit listed after the brick",
       {brickAt(at), levelEntity("EntityExit", at.x, at.y)},
       false,
       "EntityExit"},
      {"the brick listed first, on a higher z",
       {brickAt(at, 5), levelEntity("EntityExit", at.x, at.y)},
       false,
       "EntityBlock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeLevel(c.level);
    openEditor();
    // Entry 10 of the catalogue is the brick; with the map not scrolled
    // it lands at (400, 300).
    if (c.brickFromThePalette) tap(editor->getItemList()->getItems().at(10));
    ASSERT_EQ(entities().size(), 2);
    for (EntityBase* entity : entities()) ASSERT_EQ(entity->getPosition(), at);
    drag(onScreen(at), onScreen(at) + kite::Vec2(100, 0));
    EntityBase* taken = editor->getSelectedEntity();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(std::string(taken->getEntityModel().EntityClassName), c.taken);
    for (EntityBase* entity : entities()) {
      EXPECT_EQ(entity->getPosition(), entity == taken ? at + kite::Vec2(100, 0) : at);
    }
  }
}

TEST_F(EditorSceneTest, SheetResultsApplyDeleteOrLeaveTheEntityAndSaveShowsThem) {
  writeLevel({levelEntity("EntityPlatform", 500, 400, {{"WaitTime", kite::Value(1.5f)}}),
              levelEntity("EntityBox", 200, 300), levelEntity("HeroBase", 800, 500)});
  openEditor();
  auto* platform = dynamic_cast<EntityPlatform*>(entities().at(0));
  ASSERT_NE(platform, nullptr);
  auto openSheet = [this](kite::Vec2 at) {
    tap(at);
    frame(0.2);
    tap(at);
    frame(1.0 / 60);
    return editor->getPanel();
  };
  EditorBodyInfoLayer* sheet = openSheet({500, 400});
  ASSERT_NE(sheet, nullptr);
  // The map under the sheet does not react while it is open.
  const kite::Vec2 boxAt = entities().at(1)->getPosition();
  tap(boxAt);
  EXPECT_EQ(editor->getSelectedEntity(), platform);
  sheet->getField("WaitTime")->setString("7");
  tap(find(sheet->getRoot(), "btn_back"));
  EXPECT_EQ(platform->getWaitTime(), 1.5f);
  EXPECT_EQ(editor->getPanel(), nullptr);
  EXPECT_TRUE(editor->isEditing());

  frame(2.0);
  sheet = openSheet({500, 400});
  ASSERT_NE(sheet, nullptr);
  sheet->getField("WaitTime")->setString("3");
  sheet->getField("IsFlipX")->setString("2.7");
  tap(find(sheet->getRoot(), "Btn_OK"));
  EXPECT_EQ(platform->getWaitTime(), 3.0f);
  EXPECT_TRUE(platform->isFlipX());
  EXPECT_EQ(editor->getPanel(), nullptr);

  frame(2.0);
  EntityBase* box = entities().at(1);
  box->retain();
  sheet = openSheet(box->getPosition());
  ASSERT_NE(sheet, nullptr);
  tap(find(sheet->getRoot(), "Btn_Del"));
  EXPECT_EQ(box->getParent(), nullptr);
  box->release();
  tap(boxAt);
  EXPECT_EQ(editor->getSelectedEntity(), nullptr);
  EXPECT_EQ(editor->getSelectedEntity(), nullptr);
  ASSERT_EQ(entities().size(), 2);

  press("btn_save");
  const kite::ValueVector saved = savedEntities();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].asValueMap().at("className").asString(), "EntityPlatform");
  EXPECT_EQ(saved[0].asValueMap().at("WaitTime").asFloat(), 3.0f);
  EXPECT_EQ(saved[0].asValueMap().at("IsFlipX").asInt(), 1);
}

TEST_F(EditorSceneTest, ADraggedLandEndSnapsOntoALaterLandsEndWithin20) {
  const struct {
    const char* name;
    kite::Vec2 dragFrom;
    kite::Vec2 dropAt;
    int dragged;
    kite::Vec2 endsAt;
  } cases[] = {
      {"19 towards a later land joins", {300, 100}, {581, 100}, 0, {600, 100}},
      {"21 stays", {300, 100}, {579, 100}, 0, {579, 100}},
      {"towards an earlier land stays", {600, 100}, {319, 100}, 1, {319, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeLevel({levelEntity("EntityLand", 100, 100, {{"x1", kite::Value(300.0f)}, {"y1", kite::Value(100.0f)}}),
                levelEntity("EntityLand", 600, 100, {{"x1", kite::Value(800.0f)}, {"y1", kite::Value(100.0f)}})});
    openEditor();
    auto* land = dynamic_cast<EntityLand*>(entities().at(c.dragged));
    ASSERT_NE(land, nullptr);
    drag(c.dragFrom, c.dropAt);
    EXPECT_EQ(editor->getSelectedEntity(), land);
    EXPECT_EQ(land->getSelectedPoint(), c.endsAt);
    EXPECT_TRUE(editor->getHighlight()->isVisible());
    EXPECT_EQ(editor->getHighlight()->getParent(), editor->getGameLayer());
  }
}

TEST_F(EditorSceneTest, PaletteAndSaveStayPressableOverAnEntity) {
  writeLevel({});
  openEditor();
  kite::ui::Widget* entry = editor->getItemList()->getItems().at(0);
  const kite::Vec2 entryAt = centreOf(entry);
  const kite::Vec2 saveAt = centreOf(find(editor->getRoot(), "btn_save"));
  // Entities lying under the palette entry and the save button.
  for (kite::Vec2 at : {entryAt, saveAt}) {
    EntityBase* box = createEntityByClassName("EntityBox");
    box->setPosition(editor->getGameLayer()->convertToNodeSpace(at));
    editor->getGameLayer()->addChild(box);
    entities().pushBack(box);
    box->setEditorMode(true);
  }
  ASSERT_TRUE(entities().at(0)->containsPoint(editor->getGameLayer()->convertToNodeSpace(entryAt)));
  // Entry 0 is the hero, without whom nothing is saved.
  tap(entryAt);
  EXPECT_EQ(entities().size(), 3);
  EXPECT_EQ(editor->getSelectedEntity(), nullptr);
  tap(saveAt);
  EXPECT_EQ(savedEntities().size(), 3u);
}

// Scrolled to its end, the palette's entries pass above the list, round
// the save and back buttons, but are cut off at the list's top edge; an
// entry wholly inside the list shows in the same frame.
TEST_F(EditorSceneTest, ThePaletteScrollsUnderItsOwnEdgeOnly) {
  const char* const entryPictures[] = {"KiteRes/imgs/menu/btn_list.png", "KiteRes/imgs/menu/btn_list_push.png"};
  for (const char* picture : entryPictures) ASSERT_TRUE(screen_test_support::probeable(picture));
  writeLevel({});
  openEditor();
  kite::ui::ListView* palette = editor->getItemList();
  EXPECT_TRUE(palette->isClippingEnabled());
  frame(1.0 / 60);
  palette->jumpToDestination(kite::Vec2::ZERO);
  frame(1.0 / 60);
  // The middle of an entry's left end, clear of its icon and title: one
  // entry above the list, below the buttons, and one inside the list.
  const kite::Rect list = screen_test_support::worldBox(palette);
  const float x = list.getMinX() + 24;
  kite::Vec2 above;
  kite::Vec2 inside;
  for (kite::ui::Widget* entry : palette->getItems()) {
    const kite::Rect box = screen_test_support::worldBox(entry);
    if (box.containsPoint(kite::Vec2(x, list.getMaxY() + 30))) above = kite::Vec2(x, box.getMidY());
    if (box.getMinX() < x && x < box.getMaxX() && box.getMinY() >= list.getMinY() && box.getMaxY() <= list.getMaxY())
      inside = kite::Vec2(x, box.getMidY());
  }
  ASSERT_GT(above.y, list.getMaxY());
  ASSERT_GT(inside.y, 0);
  renderFrame();
  const auto showsAnEntry = [this, &entryPictures](kite::Vec2 at) {
    const kite::Color4B seen = colourAt(at);
    for (const char* picture : entryPictures) {
      const kite::Color4B entry = screen_test_support::manifestColour(picture);
      if (seen.r == entry.r && seen.g == entry.g && seen.b == entry.b) return true;
    }
    return false;
  };
  EXPECT_TRUE(showsAnEntry(inside)) << "an entry inside the list is drawn";
  EXPECT_FALSE(showsAnEntry(above)) << "an entry above the list is cut off";
  if (HasFailure()) saveFrame("palette-edge");
}

TEST_F(EditorSceneTest, TheGamePlaysTheLevelAsTheEditorSavedIt) {
  const size_t shipped = LevelConfigInfo::create(level.LevelFile)->getEntities().size();
  ASSERT_GT(shipped, 0u);
  openEditor();
  // Entry 20 of the catalogue is the moving platform.
  editor->onItemButton(editor->getItemList()->getItems().at(20));
  EntityBase* first = entities().at(0);
  first->setPosition(first->getPosition() + kite::Vec2(40, 0));
  const kite::Vec2 moved = first->getPosition();
  press("btn_save");

  LevelConfigInfo* played = playLevel();
  ASSERT_NE(played, nullptr);
  ASSERT_EQ(static_cast<size_t>(played->getEntities().size()), shipped + 1);
  EXPECT_EQ(played->getEntities().at(0)->getPosition(), moved);
  EntityBase* added = played->getEntities().back();
  EXPECT_NE(dynamic_cast<EntityPlatform*>(added), nullptr);
  EXPECT_EQ(added->getPosition(), kite::Vec2(400, 300));
  EXPECT_NE(added->getBody(), nullptr);
  frame(1.0 / 60);
}

// The classes and places of a level's entities, in list order.
std::vector<std::string> describe(const kite::Vector<EntityBase*>& list) {
  std::vector<std::string> seen;
  for (EntityBase* entity : list) {
    kite::ValueMap config;
    entity->saveConfig(config);
    seen.push_back(config["className"].asString() + " at " + std::to_string(config["x"].asFloat()) + ", " +
                   std::to_string(config["y"].asFloat()));
  }
  return seen;
}

bool holdsAHero(const kite::ValueVector& saved) {
  return std::any_of(saved.begin(), saved.end(), [](const kite::Value& entity) {
    return entity.asValueMap().at("className").asString() == "HeroBase";
  });
}

// A writable copy the editor cannot read whole opens with a message naming
// the fault, and a save moves its bytes aside before writing the level.
// One that gave nothing opens as the shipped level it stands in for, so
// the level saved then can be played.
TEST_F(EditorSceneTest, ALevelFileNotReadWholeIsToldAndKeptAsideBySave) {
  const std::vector<std::string> shipped = describe(LevelConfigInfo::create(level.LevelFile)->getEntities());
  ASSERT_FALSE(shipped.empty());
  const std::string path = writablePath();
  const std::string head = "<?xml version=\"1.0\"?><!--";
  const std::string tail =
      "--><plist version=\"1.0\"><dict><key>EntityList</key><array><dict><key>className</key>"
      "<string>EntityBox</string></dict></array></dict></plist>";
  const std::string tooLarge = head + std::string((4 << 20) + 1 - head.size() - tail.size(), ' ') + tail;
  ASSERT_TRUE(stage_test_support::writeLevelFile(
      path, std::vector<kite::Value>(2049, levelEntity("TextureObjGrass", 100, 100))));
  const std::string tooMany = kite::FileUtils::getInstance()->getStringFromFile(path);
  const std::string unknownClass =
      "<plist version=\"1.0\"><dict><key>EntityList</key><array><dict><key>className</key>"
      "<string>HeroBase</string></dict><dict><key>className</key><string>EntityFromLater</string></dict>"
      "</array></dict></plist>";
  const struct {
    const char* what;
    std::string bytes;
    const char* told;
    bool opensShipped;
  } cases[] = {
      {"unreadable", "\x01\x02 no level here", "关卡文件已损坏，无法读取。", true},
      {"over 4 MB", tooLarge, "关卡文件超过4MB，无法读取。", true},
      {"over 2,048 entities", tooMany, "关卡中的物件超过2048个，无法读取。", true},
      // What could be read is kept.
      {"an unknown class", unknownClass, "关卡中有无法识别的物件，没有读取。", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.dir.write(path.substr(scratch.dir.path().size()), c.bytes);
    openEditor();
    const std::string shippedOpened = c.opensShipped ? "已打开游戏自带的关卡。" : "";
    EXPECT_EQ(message(), c.told + shippedOpened + "保存时原文件会另存一份。");
    expectMessageInsideItsBox();
    if (c.opensShipped) {
      EXPECT_EQ(describe(entities()), shipped);
    } else {
      ASSERT_EQ(entities().size(), 1);
      EXPECT_NE(dynamic_cast<HeroBase*>(entities().at(0)), nullptr);
    }
    for (EntityBase* entity : entities()) EXPECT_EQ(entity->getParent(), editor->getGameLayer());
    closeMessage();

    press("btn_save");
    EXPECT_EQ(message(), "原关卡文件已另存为 " + path.substr(path.rfind('/') + 1) + ".bad");
    expectMessageInsideItsBox();
    const std::string kept = kite::FileUtils::getInstance()->getStringFromFile(path + ".bad");
    EXPECT_TRUE(kept == c.bytes) << "kept " << kept.size() << " bytes of " << c.bytes.size();
    EXPECT_EQ(savedEntities().size(), static_cast<size_t>(entities().size()));
    EXPECT_TRUE(holdsAHero(savedEntities()));
    // What is there now was written by the editor: the next save keeps nothing.
    closeMessage();
    press("btn_save");
    EXPECT_EQ(editor->getMessageBox(), nullptr);
    EXPECT_FALSE(kite::FileUtils::getInstance()->isFileExist(path + ".bad.1"));
    kite::FileUtils::getInstance()->removeFile(path + ".bad");
  }
}

// With no level to fall back on, the editor opens empty and will not save
// a level without a hero, which could not be played; once a hero is
// placed, the save keeps the unread copy aside as ever.
TEST_F(EditorSceneTest, ALevelWithoutAHeroIsNotSaved) {
  const std::string damaged = "\x01\x02 no level here";
  // The shipped level is damaged too: a copy of it is found first.
  kite::FileUtils* files = kite::FileUtils::getInstance();
  scratch.dir.write(std::string("shipped/") + level.LevelFile, damaged);
  std::vector<std::string> searched = files->getSearchPaths();
  searched.insert(searched.begin(), scratch.dir / "shipped/");
  files->setSearchPaths(searched);
  const std::string path = writablePath();
  scratch.dir.write(path.substr(scratch.dir.path().size()), damaged);

  openEditor();
  EXPECT_EQ(message(), "关卡文件已损坏，无法读取。保存时原文件会另存一份。");
  EXPECT_TRUE(entities().empty());
  closeMessage();
  press("btn_save");
  EXPECT_EQ(message(), "关卡中没有主角，无法保存。请先放置主角。");
  expectMessageInsideItsBox();
  EXPECT_EQ(files->getStringFromFile(path), damaged);
  EXPECT_FALSE(files->isFileExist(path + ".bad"));
  closeMessage();

  // Entry 0 of the catalogue is the hero.
  editor->onItemButton(editor->getItemList()->getItems().at(0));
  press("btn_save");
  EXPECT_EQ(message(), "原关卡文件已另存为 " + path.substr(path.rfind('/') + 1) + ".bad");
  EXPECT_EQ(files->getStringFromFile(path + ".bad"), damaged);
  EXPECT_TRUE(holdsAHero(savedEntities()));
}

// Placing stops at the 2,048 entities a level may hold, with a message; the
// level saved there is played whole.
TEST_F(EditorSceneTest, PlacingStopsAtTheEntityBudgetAndTheLevelSavedThereIsPlayed) {
  std::vector<kite::Value> full(2046, levelEntity("TextureObjGrass", 100, 100));
  full.push_back(levelEntity("HeroBase", 200, 300));
  writeLevel(full);
  openEditor();
  ASSERT_EQ(entities().size(), 2047);
  EXPECT_EQ(editor->getMessageBox(), nullptr);
  // Entry 25 of the catalogue is the grass.
  kite::ui::Widget* grass = editor->getItemList()->getItems().at(25);
  editor->onItemButton(grass);
  ASSERT_EQ(entities().size(), 2048);
  EXPECT_EQ(editor->getMessageBox(), nullptr);
  editor->onItemButton(grass);
  EXPECT_EQ(entities().size(), 2048);
  EXPECT_EQ(message(), "每关最多放置2048个物件。");
  expectMessageInsideItsBox();
  // The box, not the editor, takes the touches while it is up.
  closeMessage();

  press("btn_save");
  EXPECT_EQ(editor->getMessageBox(), nullptr);
  LevelConfigInfo* played = playLevel();
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->getEntities().size(), 2048);
  EXPECT_NE(GameBLL::getInstance()->getHero(), nullptr);
  frame(1.0 / 60);
}

// A save that fails says why, in its message and in one log line: a folder
// that could not be made is named for what stood in its way, never as
// missing. Root writes into read-only folders, so that row saves in a child
// as an ordinary user; the rest fail for anyone.
TEST_F(EditorSceneTest, AFailedSaveNamesItsRealCauseInOneLine) {
  namespace fs = std::filesystem;
  const std::string path = writablePath();
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string saveFolder = folder.substr(0, folder.rfind('/'));
  openEditor();
  editor->onItemButton(editor->getItemList()->getItems().at(0));
  press("btn_save");
  ASSERT_EQ(editor->getMessageBox(), nullptr);
  // Caps between the log's few lines and the level's file.
  constexpr rlim_t kCap = 1024;
  ASSERT_GT(fs::file_size(path), 2 * kCap);

  struct Case {
    const char* name;
    std::function<void()> breakIt;
    int cause;
    rlim_t cap;  // 0: none
    bool full;
    bool asOrdinaryUser;
    // Where the cause lies: the folder, or the level's own file.
    ProgressSaveReport::Place place = ProgressSaveReport::Place::kFolder;
  };
  // The level's file made immutable, which holds root too, where the file
  // system allows it.
  std::unique_ptr<save_failure_support::Immutable> immutable;
  const Case cases[] = {
      {"a link to nowhere in the folder's place",
       [&] {
         fs::remove_all(folder);
         fs::create_symlink(scratch.dir / "nowhere", folder);
       },
       ENOTDIR, 0, false, false},
      {"a file in the folder's place",
       [&] {
         fs::remove_all(folder);
         std::ofstream(folder) << "x";
       },
       ENOTDIR, 0, false, false},
      {"the level past the file size allowed", [] {}, EFBIG, kCap, false, false},
      {"a full file system", [] {}, ENOSPC, kCap, true, false},
      {"a read-only save folder",
       [&] {
         fs::remove_all(folder);
         chmod(saveFolder.c_str(), 0555);
       },
       EACCES, 0, false, true},
      {"an immutable level file",
       [&] {
         press("btn_save");
         immutable = std::make_unique<save_failure_support::Immutable>(path);
       },
       EPERM, 0, false, false, ProgressSaveReport::Place::kFile},
  };
  // The user the child becomes reaches the save folder: its mode alone stands in the way.
  ASSERT_EQ(chmod(scratch.dir.path().c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt();
    if (immutable != nullptr && !immutable->made()) {
      printf("not checked: %s (no file can be made immutable here)\n", c.name);
      immutable.reset();
      continue;
    }
    std::string log;
    std::string shown;
    if (c.asOrdinaryUser) {
      // The child prints the log's lines, then the message.
      const std::string printed = kite::testing_support::printedAsOrdinaryUser([&] {
        press("btn_save");
        printf("%s", message().c_str());
      });
      const size_t messageAt = printed.rfind('\n') + 1;
      log = printed.substr(0, messageAt);
      shown = printed.substr(messageAt);
    } else {
      ::testing::internal::CaptureStdout();
      {
        std::unique_ptr<save_failure_support::FileSizeCap> cap;
        if (c.cap != 0) cap = std::make_unique<save_failure_support::FileSizeCap>(c.cap);
        std::unique_ptr<save_failure_support::NoFreeSpace> full;
        if (c.full) full = std::make_unique<save_failure_support::NoFreeSpace>();
        press("btn_save");
      }
      log = ::testing::internal::GetCapturedStdout();
      shown = message();
    }
    EXPECT_EQ(shown, std::string("保存失败，关卡没有保存。原因：") + save_failure_text::causeText(c.cause, c.place) + "（" +
                         std::strerror(c.cause) + "）。");
    size_t lines = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(log.find(std::strerror(ENOENT)), std::string::npos) << log;

    immutable.reset();
    chmod(saveFolder.c_str(), 0755);
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The child's box went with it.
    if (!c.asOrdinaryUser) closeMessage();
  }
  // Mended, it saves again.
  press("btn_save");
  EXPECT_EQ(editor->getMessageBox(), nullptr);
  EXPECT_TRUE(holdsAHero(savedEntities()));
}

}  // namespace editor_scene_test
