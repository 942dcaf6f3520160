/*
 * Runs the level editor: init reads the level's record, loads the layout, builds the palette from
 * the entity catalogue, loads the level file into a play layer inside the scroll view and installs
 * a touch listener. Touches then select, drag and double-tap entities, and a dragged land end
 * snaps to a nearby land end that the highlight marks. While the property sheet or a message box
 * is up, editing or messageBox keeps the touch handlers idle. Saving goes through LevelConfigInfo,
 * and each outcome worth telling appears in a single message box.
 */
#include "editor/EditorScene.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "data/DataFile.h"
#include "data/EntityModelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/ProgressSaveReport.h"
#include "entities/EntityBase.h"
#include "entities/EntityFactory.h"
#include "screens/MenuScene.h"
#include "screens/PopConfirmLayer.h"
#include "screens/SaveFailureText.h"
#include "screens/SceneHolding.h"
#include "screens/ScreenWidgets.h"
#include "stage/EntityLand.h"
#include "stage/GameLayer.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelFileText.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "renderer/Texture2D.h"

namespace {

// The entity type treated as a land, the only kind whose end points are picked, dragged and
// snapped.
constexpr int kEditorLandType = 2;
constexpr float kEditorMarkerAngle = 20.0f;
constexpr unsigned int kEditorMarkerSegments = 36;

constexpr const char* kShippedOpenedText = "已打开游戏自带的关卡。";
constexpr const char* kKeptOnSaveText = "保存时原文件会另存一份。";
constexpr const char* kLevelFullText = "每关最多放置%d个物件。";
constexpr const char* kKeptText = "原关卡文件已另存为 ";
constexpr const char* kNotSavedText = "保存失败，关卡没有保存。";
constexpr const char* kCauseText = "原因：";
constexpr const char* kNoHeroText = "关卡中没有主角，无法保存。请先放置主角。";

// The failure and its cause: in the player's words where there are some,
// naming what stands in the way (the folder, the file, the disk), always
// with the system's own, which a designer can look up.
std::string notSavedText(const std::string& path, int error) {
  // A zero error gives no cause, so only the failure sentence is shown.
  if (error == 0) return kNotSavedText;
  const ProgressSaveReport report = progressSaveReport(ProgressSaveReport::Subject::kProgress, path, false, error);
  const std::string words = save_failure_text::causeText(error, report.place);
  const std::string system = std::strerror(error);
  // With the player's words, the cause reads as those words followed by the system text in
  // full-width brackets; without them, as the system text alone.
  return std::string(kNotSavedText) + kCauseText + (words.empty() ? system : words + "（" + system + "）") + "。";
}

bool editorTouchesWidget(kite::ui::Widget* widget, const kite::Vec2& location) {
  return widget != nullptr && widget->isVisible() && widget->hitTest(location);
}

}  // namespace

kite::Scene* EditorScene::createScene(int levelIndex) { return sceneHolding(create(levelIndex)); }

EditorScene* EditorScene::create(int levelIndex) {
  return kite::finishCreate(new (std::nothrow) EditorScene(),
                            [levelIndex](EditorScene* layer) { return layer->init(levelIndex); });
}

// Scheduled from the start, so update adds to selectTime every frame and it measures the time
// since the last selection.
EditorScene::EditorScene() { scheduleUpdate(); }

// The listener was both retained and added to the dispatcher in init, so both are undone here.
EditorScene::~EditorScene() {
  unscheduleUpdate();
  if (levelConfig != nullptr) levelConfig->release();
  if (touchListener != nullptr) {
    _eventDispatcher->removeEventListener(touchListener);
    touchListener->release();
  }
}

bool EditorScene::init(int levelIndex) {
  if (!kite::Layer::init()) return false;
  LevelModelBLL* levels = LevelModelBLL::create(dataFilePath(kDataFileVersion));
  // An unknown index leaves levelRecord value-initialised, and the level is loaded from that empty
  // record.
  if (levels != nullptr && levels->getModel(levelIndex) != nullptr) levelRecord = *levels->getModel(levelIndex);

  root = screen_widgets::loadLayout("KiteRes/EditorScene.ksb");
  if (root != nullptr) addChild(root);
  itemList = screen_widgets::find<kite::ui::ListView>(root, "list_items");
  mapView = screen_widgets::find<kite::ui::ScrollView>(root, "scroll_map");
  // Without its palette or map the editor opens empty rather than stopping
  // the game: there is nowhere to show the level.
  if (itemList == nullptr || mapView == nullptr) {
    kite::log("EditorScene: the layout lacks its palette or map view; nothing to edit");
    // Returns true so the scene still shows; no touch listener or highlight is made, so no touch
    // reaches the editing handlers.
    return true;
  }
  backButton = screen_widgets::onEnded(root, "btn_back", [this](kite::Ref* sender) { onBackButton(sender); });
  saveButton = screen_widgets::onEnded(root, "btn_save", [this](kite::Ref* sender) { onSaveButton(sender); });
  itemTemplate = screen_widgets::onEnded(root, "btn_item_1", [this](kite::Ref* sender) { onItemButton(sender); });

  // The palette comes first, then the level; loadLevel creates gameLayer, which the highlight
  // below is added to.
  buildPalette();
  loadLevel();

  // Kept: the director may drop every listener before the scene goes.
  touchListener = kite::EventListenerTouchOneByOne::create();
  touchListener->retain();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](kite::Touch* touch, kite::Event* event) { return onTouchBegan(touch, event); };
  touchListener->onTouchMoved = [this](kite::Touch* touch, kite::Event* event) { onTouchMoved(touch, event); };
  touchListener->onTouchEnded = [this](kite::Touch* touch, kite::Event* event) { onTouchEnded(touch, event); };
  // Once onTouchBegan claims a touch it is swallowed; over the controls it returns false, so the
  // widgets still get those touches.
  _eventDispatcher->addEventListenerWithFixedPriority(touchListener, -1);

  highlight = kite::DrawNode::create();
  gameLayer->addChild(highlight, kMarkerZOrder, kMarkerTag);
  highlight->setVisible(false);
  return true;
}

void EditorScene::buildPalette() {
  if (itemTemplate == nullptr) return;
  EntityModelBLL* catalogue = EntityModelBLL::create(dataFilePath(kDataFileVersion));
  if (catalogue == nullptr) return;
  // Stops at the first missing catalogue record or failed clone, so a shorter catalogue gives a
  // shorter palette.
  for (int i = 0; i < kPaletteSize; ++i) {
    auto* entry = dynamic_cast<kite::ui::Button*>(itemTemplate->clone());
    const EntityModel* record = catalogue->getModel(i);
    if (entry == nullptr || record == nullptr) break;
    // The tag is the catalogue position, which onItemButton reads back to know which type to
    // place.
    entry->setTag(i);
    screen_widgets::onEnded(entry, [this](kite::Ref* sender) { onItemButton(sender); });
    itemList->pushBackCustomItem(entry);
    kite::log("entity->IconPath[%d]:%s", i, record->IconPath);
    if (kite::Sprite* icon = kite::Sprite::create(record->IconPath)) {
      const kite::Texture2D* texture = icon->getTexture();
      const int longer = std::max(texture->getPixelsWide(), texture->getPixelsHigh());
      // Scales the icon's longer side to kIconBox: a 60 by 40 texture gets scale 0.5.
      if (longer > 0) icon->setScale(kIconBox / static_cast<float>(longer));
      icon->setPosition(kIconX, entry->getContentSize().height / 2);
      entry->addChild(icon);
    }
    entry->setTitleText(record->EntityName);
    entry->setTitleColor(kite::Color3B::WHITE);
  }
}

void EditorScene::loadLevel() {
  gameLayer = GameLayer::create(&levelRecord);
  levelConfig = LevelConfigInfo::create(levelRecord.LevelFile);
  if (levelConfig != nullptr) {
    levelConfig->retain();
    // An empty level saved over the copy would play as an empty stage: the
    // editing starts from the level the copy replaced.
    bool shippedOpened = false;
    // The shipped level is read only when the writable copy was not read, and shippedOpened is
    // true only if that gave entities.
    if (levelConfig->isWritableCopyUnread()) {
      levelConfig->readShippedLevel();
      shippedOpened = !levelConfig->getEntities().empty();
    }
    for (EntityBase* entity : levelConfig->getEntities()) {
      gameLayer->addChild(entity);
      entity->setEditorMode(true);
    }
    reportLevelFile(shippedOpened);
  }
  mapView->getInnerContainer()->addChild(gameLayer, kGameLayerZOrder);
  const kite::Size& map = gameLayer->getMapSize();
  // The scrollable area is the map plus kMapMargin on each axis, so a 2000 by 640 map scrolls over
  // 2200 by 840.
  mapView->setInnerContainerSize(kite::Size(map.width + kMapMargin, map.height + kMapMargin));
  mapView->jumpToBottomLeft();
}

void EditorScene::reportLevelFile(bool shippedOpened) {
  std::string text = level_file_text::unreadText(levelConfig->getFileState());
  // An empty text means the file was read whole, and nothing is shown.
  if (text.empty()) return;
  if (shippedOpened) text += kShippedOpenedText;
  if (levelConfig->isWritableCopyRead()) text += kKeptOnSaveText;
  showMessage(text);
}

void EditorScene::showMessage(const std::string& text) {
  // A new message replaces the box on show.
  if (messageBox != nullptr) messageBox->removeFromParentAndCleanup(true);
  messageBox = PopConfirmLayer::create(text);
  if (messageBox == nullptr) return;
  kite::log("EditorScene: %s", text.c_str());
  auto closed = [this](kite::Ref* box) {
    // Compares with the current box, so only the box on show clears messageBox and lets touches
    // back in.
    if (box == messageBox) messageBox = nullptr;
  };
  messageBox->okCallback = closed;
  messageBox->closeCallback = closed;
  addChild(messageBox, kMessageZOrder);
}

void EditorScene::update(float dt) { selectTime += dt; }

void EditorScene::onBackButton(kite::Ref*) { kite::Director::getInstance()->replaceScene(MenuScene::createScene()); }

void EditorScene::onSaveButton(kite::Ref*) {
  if (levelConfig == nullptr) return;
  // Played, a level without its hero gives way to the shipped one: the
  // edits would never show.
  if (!levelConfig->hasHero()) {
    showMessage(kNoHeroText);
  } else if (!levelConfig->save()) {
    showMessage(notSavedText(levelConfig->getWritableFilePath(), levelConfig->getSaveError()));
  } else if (!levelConfig->getKeptCopy().empty()) {
    const std::string& kept = levelConfig->getKeptCopy();
    // Shows only the file name, the text after the last slash; with no slash rfind gives npos,
    // npos + 1 wraps to 0, and the whole path is shown.
    showMessage(kKeptText + kept.substr(kept.rfind('/') + 1));
  }
}

void EditorScene::onItemButton(kite::Ref* sender) {
  auto* pressed = dynamic_cast<kite::ui::Widget*>(sender);
  if (pressed == nullptr || levelConfig == nullptr) return;
  // A level past the budget would be refused when played.
  if (static_cast<size_t>(levelConfig->getEntities().size()) >= LevelConfigInfo::kMaxLevelEntities) {
    showMessage(screen_widgets::formatted(kLevelFullText, static_cast<int>(LevelConfigInfo::kMaxLevelEntities)));
    return;
  }
  // Every entry is re-brightened and the pressed one dimmed, marking the type last placed.
  for (kite::ui::Widget* entry : itemList->getItems()) entry->setBright(true);
  pressed->setBright(false);
  const EntityModel* record = EntityModelBLL::create(dataFilePath(kDataFileVersion))->getModel(pressed->getTag());
  EntityBase* entity = record != nullptr ? createEntityByClassName(record->EntityClassName) : nullptr;
  if (entity == nullptr) return;
  const kite::Vec2 inner = mapView->getInnerContainer()->getPosition();
  // Offset by the inner container's position so the new entity appears near the part of the map on
  // show rather than at the level's origin.
  entity->setPosition(kNewEntityX - inner.x, inner.y + kNewEntityY);
  gameLayer->addChild(entity);
  // Listed in the level config so it is saved and can be selected: entityAt ignores children
  // missing from this list.
  levelConfig->getEntities().pushBack(entity);
  entity->setEditorMode(true);
}

kite::Vec2 EditorScene::toLevel(const kite::Vec2& location) const { return gameLayer->convertToNodeSpace(location); }

kite::Vec2 EditorScene::editorPositionOf(EntityBase* entity) {
  // A land is positioned by its picked end point, so dragging keeps the finger's offset from that
  // point.
  if (auto* land = entity->getType() == kEditorLandType ? dynamic_cast<EntityLand*>(entity) : nullptr) {
    return land->getSelectedPoint();
  }
  return entity->getPosition();
}

EntityBase* EditorScene::entityAt(const kite::Vec2& point) {
  // The play layer draws its children in this order once sorted.
  gameLayer->sortAllChildren();
  const auto& drawn = gameLayer->getChildren();
  // Walks the children from the last drawn back to the first, so the topmost entity under the
  // point wins.
  for (auto child = drawn.rbegin(); child != drawn.rend(); ++child) {
    auto* entity = dynamic_cast<EntityBase*>(*child);
    if (entity != nullptr && entity->containsPoint(point) && levelConfig->getEntities().contains(entity)) return entity;
  }
  return nullptr;
}

bool EditorScene::isOnControls(const kite::Vec2& location) const {
  return editorTouchesWidget(itemList, location) || editorTouchesWidget(backButton, location) ||
         editorTouchesWidget(saveButton, location);
}

bool EditorScene::onTouchBegan(kite::Touch* touch, kite::Event*) {
  // No editing while the sheet is open, while a message is up, or when the level file gave no
  // config.
  if (!editing || levelConfig == nullptr || messageBox != nullptr) return false;
  const kite::Vec2 location = touch->getLocation();
  if (isOnControls(location)) return false;
  const kite::Vec2 p = toLevel(location);
  // A second touch on the selected entity within kDoubleTapSeconds of selecting it opens the
  // sheet.
  if (selectedEntity != nullptr && selectedEntity->containsPoint(p) && selectTime < kDoubleTapSeconds) {
    openPanel(selectedEntity);
    return true;
  }
  EntityBase* touched = entityAt(p);
  // Returning false over empty map leaves the touch to the other listeners, such as the scroll
  // view.
  if (touched == nullptr) return false;
  selectedEntity = touched;
  selectTime = 0;
  // Example: a touch 10 points right of the entity's editor position gives an x offset of -10, so
  // the entity keeps that gap while dragged.
  dragOffset = editorPositionOf(touched) - p;
  return true;
}

void EditorScene::onTouchMoved(kite::Touch* touch, kite::Event*) {
  if (selectedEntity == nullptr || !editing) return;
  dragTo(touch->getLocation());
}

void EditorScene::dragTo(const kite::Vec2& location) {
  const kite::Vec2 p = toLevel(location) + dragOffset;
  selectedEntity->setEditorPosition(p);
  // Only a dragged land looks for nearby land ends, comparing its picked point with both ends of
  // each land in the level.
  if (selectedEntity->getType() != kEditorLandType) return;
  for (EntityBase* entity : levelConfig->getEntities()) {
    auto* land = entity->getType() == kEditorLandType ? dynamic_cast<EntityLand*>(entity) : nullptr;
    if (land == nullptr) continue;
    if (p.distance(land->getEndPoint(0)) < kSnapDistance) {
      markSnapPoint(land->getEndPoint(0));
    } else if (p.distance(land->getEndPoint(1)) < kSnapDistance) {
      markSnapPoint(land->getEndPoint(1));
    }
  }
}

void EditorScene::markSnapPoint(const kite::Vec2& point) {
  highlight->clear();
  highlight->setVisible(true);
  // An outline circle of kMarkerRadius in opaque white; snapPoint keeps the last point marked for
  // onTouchEnded.
  highlight->drawCircle(point, kMarkerRadius, kEditorMarkerAngle, kEditorMarkerSegments, false, kite::Color4F(1, 1, 1, 1));
  snapPoint = point;
}

void EditorScene::onTouchEnded(kite::Touch* touch, kite::Event*) {
  if (selectedEntity == nullptr || !editing) return;
  // The finger may have moved since its last move event.
  if (touch->getLocation() != touch->getPreviousLocation()) dragTo(touch->getLocation());
  if (selectedEntity->getType() != kEditorLandType) return;
  auto* land = dynamic_cast<EntityLand*>(selectedEntity);
  if (land == nullptr) return;
  // Snaps only when the picked end lies within kSnapDistance of the last marked point, then
  // redraws the land's line to it.
  if (land->getSelectedPoint().distance(snapPoint) < kSnapDistance) {
    land->setSelectedPoint(snapPoint);
    land->drawLine();
  }
}

void EditorScene::openPanel(EntityBase* entity) {
  EditorBodyInfoLayer* sheet = EditorBodyInfoLayer::create(entity);
  if (sheet == nullptr) return;
  // Editing stays off until onBodyInfoButton, which every sheet button reaches.
  editing = false;
  panel = sheet;
  sheet->setCallback([this](EditorBodyInfoLayer* from, EditorBodyInfoLayer::ButtonType type) {
    onBodyInfoButton(from, type);
  });
  addChild(sheet, kSheetZOrder);
}

void EditorScene::onBodyInfoButton(EditorBodyInfoLayer* from, EditorBodyInfoLayer::ButtonType type) {
  editing = true;
  EntityBase* entity = from->getEntity();
  if (type == EditorBodyInfoLayer::kOk && entity != nullptr) {
    entity->loadConfig(from->getValueMap());
  } else if (type == EditorBodyInfoLayer::kDelete && entity != nullptr) {
    // Retained across its removal from the play layer so the entity still exists when it is erased
    // from the level's list.
    entity->retain();
    entity->removeFromParentAndCleanup(true);
    if (levelConfig != nullptr) levelConfig->getEntities().eraseObject(entity);
    entity->release();
    selectedEntity = nullptr;
  }
  if (panel == from) panel = nullptr;
  // The sheet is removed here for every button, back included.
  from->removeFromParentAndCleanup(true);
}
