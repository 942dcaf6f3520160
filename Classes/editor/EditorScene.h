#pragma once
// The level editor for one level: the level's play layer in a scrollable
// map with every entity of its level file placed without physics, a palette
// of the catalogue's entity types, selection of the entity drawn on top,
// dragging that keeps the picked spot under the finger, a double tap that
// opens the property sheet, snapping of land end points, and saving into
// the writable folder. A level file that could not be read whole is named
// in a message when the editor opens, and kept aside, never saved over; one
// that gave nothing opens as the shipped level. No entity is placed past
// the level's entity budget, and a level without a hero is not saved.
#include "data/DataModels.h"
#include "editor/EditorBodyInfoLayer.h"
#include "2d/DrawNode.h"
#include "2d/Layer.h"
#include "base/EventListenerTouch.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"

class EntityBase;
class GameLayer;
class LevelConfigInfo;
class PopConfirmLayer;

class EditorScene : public kite::Layer {
 public:
  static constexpr int kPaletteSize = 29;
  static constexpr float kIconBox = 30.0f;
  static constexpr float kIconX = 50.0f;
  // A new entity lands this far into the visible map.
  static constexpr float kNewEntityX = 400.0f;
  static constexpr float kNewEntityY = 300.0f;
  static constexpr float kMapMargin = 200.0f;
  static constexpr float kDoubleTapSeconds = 1.0f;
  static constexpr float kSnapDistance = 20.0f;
  static constexpr float kMarkerRadius = 10.0f;
  static constexpr int kMarkerZOrder = 100000;
  static constexpr int kMarkerTag = 1000000;
  static constexpr int kGameLayerZOrder = 10000000;
  static constexpr int kSheetZOrder = 10000000;
  static constexpr int kMessageZOrder = kSheetZOrder + 1;

  static kite::Scene* createScene(int levelIndex);
  static EditorScene* create(int levelIndex);
  EditorScene();
  ~EditorScene() override;

  using kite::Layer::init;
  virtual bool init(int levelIndex);
  void update(float dt) override;
  bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
  void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
  void onTouchEnded(kite::Touch* touch, kite::Event* event) override;

  void onBackButton(kite::Ref* sender);
  void onSaveButton(kite::Ref* sender);
  void onItemButton(kite::Ref* sender);
  void onBodyInfoButton(EditorBodyInfoLayer* panel, EditorBodyInfoLayer::ButtonType type);

  int getLevelIndex() const { return levelRecord.LevelIndex; }
  GameLayer* getGameLayer() const { return gameLayer; }
  LevelConfigInfo* getLevelConfig() const { return levelConfig; }
  kite::ui::ScrollView* getMapView() const { return mapView; }
  kite::ui::ListView* getItemList() const { return itemList; }
  kite::Node* getRoot() const { return root; }
  EntityBase* getSelectedEntity() const { return selectedEntity; }
  EditorBodyInfoLayer* getPanel() const { return panel; }
  bool isEditing() const { return editing; }
  // The message box on show; null when none is up.
  PopConfirmLayer* getMessageBox() const { return messageBox; }
  kite::DrawNode* getHighlight() const { return highlight; }
  const kite::Vec2& getSnapPoint() const { return snapPoint; }

 private:
  void buildPalette();
  void loadLevel();
  // The entity drawn on top at the point of the play layer; null when none.
  EntityBase* entityAt(const kite::Vec2& point);
  // Moves the selected entity so that the spot picked stays under the
  // finger, and marks a land end point near a dragged land end.
  void dragTo(const kite::Vec2& location);
  // Where setEditorPosition puts the entity: a land's picked end point,
  // else the node's position.
  static kite::Vec2 editorPositionOf(EntityBase* entity);
  void openPanel(EntityBase* entity);
  void markSnapPoint(const kite::Vec2& point);
  // A message box over the editor, which takes no touch until it closes.
  void showMessage(const std::string& text);
  // Tells the player when the level file was not read whole, and whether
  // the shipped level was opened in its place.
  void reportLevelFile(bool shippedOpened);
  // Whether the touch lands on a palette entry, a button or the open sheet,
  // which the editor leaves to the widgets.
  bool isOnControls(const kite::Vec2& location) const;
  // A touch location in the play layer's space, where the entities are.
  kite::Vec2 toLevel(const kite::Vec2& location) const;

  EntityBase* selectedEntity = nullptr;
  GameLayer* gameLayer = nullptr;
  LevelConfigInfo* levelConfig = nullptr;
  LevelModel levelRecord{};
  kite::Node* root = nullptr;
  kite::ui::ScrollView* mapView = nullptr;
  kite::ui::ListView* itemList = nullptr;
  kite::ui::Button* itemTemplate = nullptr;
  kite::ui::Button* backButton = nullptr;
  kite::ui::Button* saveButton = nullptr;
  kite::EventListenerTouchOneByOne* touchListener = nullptr;
  // Far past the double-tap window until the first selection.
  float selectTime = 1.0e9f;
  bool editing = true;
  EditorBodyInfoLayer* panel = nullptr;
  PopConfirmLayer* messageBox = nullptr;
  kite::DrawNode* highlight = nullptr;
  kite::Vec2 snapPoint;
  // From the finger to the selected entity's editor position, fixed when
  // the touch picked it.
  kite::Vec2 dragOffset;
};
