/*
 * Shows one child level's map and moves it as the camera. init loads the map file, moves its named
 * panel into this layer, sizes the map from it, and borrows the controller's physics world for
 * debug drawing. followHero and isHeroAtMapEnd read the controller's hero each frame through
 * runGame; stopPlay ends the layer's scheduled work and lets go of the world before the controller
 * deletes it.
 */
#include "stage/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ZQBox2d.h"
#include "data/DataRecordCodec.h"
#include "data/SoundBLL.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "stage/GameBLL.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/Log.h"
#include "editor-support/SceneLoader.h"
#include "ui/Helper.h"
#include "ui/Layout.h"

namespace {

constexpr const char* kMapPanelName = "Panel_1";
constexpr const char* kStageMusic = "sound/bgmusic_forest.mp3";

kite::ui::Layout* findMapPanel(kite::Node* map) {
  if (map == nullptr) return nullptr;
  return dynamic_cast<kite::ui::Layout*>(kite::ui::Helper::seekWidgetByName(map, kMapPanelName));
}

}  // namespace

GameLayer* GameLayer::create(LevelModel* level) {
  return kite::finishCreate(new (std::nothrow) GameLayer(), [level](GameLayer* layer) { return layer->init(level); });
}

GameLayer::GameLayer() = default;

GameLayer::~GameLayer() = default;

void GameLayer::onEnterTransitionDidFinish() { kite::Layer::onEnterTransitionDidFinish(); }

void GameLayer::draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) {
  kite::Layer::draw(renderer, transform, flags);
  if (box2d != nullptr) box2d->debugDraw();
}

bool GameLayer::init(LevelModel* level) {
  if (!kite::Layer::init()) return true;
  winSize = kite::Director::getInstance()->getWinSize();
  const std::string mapFile = level != nullptr ? recordText(level->MapFile) : std::string();
  // An empty file name skips loading and leaves the map empty.
  kite::Node* map = mapFile.empty() ? nullptr : kite::SceneLoader::getInstance()->createNode(mapFile);
  mapPanel = findMapPanel(map);
  if (mapPanel != nullptr) {
    // The panel leaves the loaded tree for this layer.
    mapPanel->retain();
    mapPanel->removeFromParentAndCleanup(false);
    addChild(mapPanel);
    mapPanel->release();
    mapPanel->setTouchEnabled(false);
    mapPanelLookup = findMapPanel(this);
    mapSize = mapPanel->getContentSize();
  } else {
    kite::log("GameLayer: map '%s' has no %s; the level plays on an empty map", mapFile.c_str(), kMapPanelName);
    // Without a panel the map is one window in size, so the camera stays still.
    mapSize = winSize;
  }
  // The world is taken at build time, so the controller must create it before this layer.
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) box2d = controller->getBox2d();
  SoundBLL::getInstance()->playMusic(kStageMusic);
  return true;
}

void GameLayer::followHero() {
  GameBLL* controller = GameBLL::getInstanceIfExists();
  HeroBase* hero = controller != nullptr ? controller->getHero() : nullptr;
  if (hero == nullptr) return;
  const kite::Vec2 p = hero->getPosition();
  // Example: a 2000-wide map in a 960-wide window shows the go sign once the hero passes x 1040.
  if (p.x > mapSize.width - winSize.width) {
    if (GameUILayer* hud = controller->getGameUILayer()) hud->showGoArmature();
  }
  const kite::Size window = kite::Director::getInstance()->getWinSize();
  const float halfWidth = window.width / 2;
  const float halfHeight = window.height / 2;
  // The camera's centre is kept half a window inside the map: for a 960-wide window and a
  // 2000-wide map, x stays between 480 and 1520, so a hero at x 1800 puts the layer at x -1040.
  const float x = std::min(std::max(p.x, halfWidth), mapSize.width - halfWidth);
  // Whole pixels vertically.
  float y = std::trunc(std::max(p.y, halfHeight));
  y = std::trunc(std::min(y, mapSize.height - halfHeight));
  setPosition(kite::Vec2(halfWidth - x, halfHeight - y));
}

bool GameLayer::isHeroAtMapEnd() {
  GameBLL* controller = GameBLL::getInstanceIfExists();
  HeroBase* hero = controller != nullptr ? controller->getHero() : nullptr;
  if (hero == nullptr) return false;
  // The hero must pass within kMapEndMargin pixels of the map's right edge.
  return hero->getPositionX() > mapSize.width - kMapEndMargin;
}

void GameLayer::stopPlay() {
  // cleanup stops this layer's scheduled work and running actions.
  cleanup();
  // Cleared so draw no longer uses a world that is about to be deleted.
  box2d = nullptr;
}
