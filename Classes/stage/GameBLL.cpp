/*
 * Runs one stage. createGameScene reads the level record, lists its child levels and loads the
 * first; each load makes a fresh physics world, then a play layer, then the frame body, then the
 * level file's entities. The scheduler calls update every frame and the state machine hands it on;
 * runGame ticks the clock, steps physics, moves the camera and goes to the next child level at the
 * map's end. One shared instance holds the retained layers and scene, the counters, the message
 * holds that keep the stage paused, and the win and score records.
 */
#include "stage/GameBLL.h"

#include <cmath>
#include <string>

#include "ZQBox2d.h"
#include "ZQSystem.h"
#include "data/DataFile.h"
#include "data/DataRecordCodec.h"
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "entities/EntityBase.h"
#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"
#include "hud/GameUILayer.h"
#include "hud/PopDialogLayer.h"
#include "hud/PopRebornLayer.h"
#include "screens/PopConfirmLayer.h"
#include "stage/EntityWorldFrame.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelFileText.h"
#include "stage/LevelSelectInfo.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/Touch.h"

namespace {

constexpr int kGameLayerZOrder = 0;
constexpr int kGameUILayerZOrder = 100;
constexpr int kPopupZOrder = 10000000;
constexpr float kNextLevelBlackout = 0.5f;
constexpr float kNextLevelHold = 1.0f;
constexpr float kNextLevelFadeIn = 0.3f;

// Keeps `next` in `field` (retained), letting go of what was there.
template <typename T>
void holdGameNode(T*& field, T* next) {
  // Retaining before releasing keeps an object alive when it is passed in again in place of
  // itself.
  if (next != nullptr) next->retain();
  if (field != nullptr) field->release();
  field = next;
}

}  // namespace

GameBLL* GameBLL::s_instance = nullptr;

GameBLL* GameBLL::getInstance() {
  // Lazily built, so any caller of getInstance after destroyInstance gets a fresh controller with
  // zeroed counters.
  if (s_instance == nullptr) s_instance = new GameBLL();
  return s_instance;
}

GameBLL* GameBLL::getInstanceIfExists() { return s_instance; }

void GameBLL::destroyInstance() {
  if (s_instance == nullptr) return;
  GameBLL* instance = s_instance;
  // The pointer is cleared before the release, so code run by the destructor sees no instance
  // through getInstanceIfExists and cannot reach the dying one.
  s_instance = nullptr;
  instance->release();
}

GameBLL::GameBLL() {
  // Registers update with the scheduler; the destructor unregisters it, or the scheduler would
  // call into freed memory.
  kite::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false);
  // Every controller starts in the ready state.
  stateMachine = new StateMachine<GameBLL>(this, GameStateReadly::Instance());
}

GameBLL::~GameBLL() {
  if (gameLayer != nullptr) gameLayer->setStateFlag(false);
  // The scene may still show for a frame: the blackout's pending load must
  // not call back into a controller that is gone.
  if (gameScene != nullptr) gameScene->stopAllActions();
  // levelConfig is retained by loadLevelFile, so it is released here.
  if (levelConfig != nullptr) levelConfig->release();
  delete stateMachine;
  // Runs before the layers are let go, because deleteBox2d stops the play layer while it is still
  // held.
  deleteBox2d();
  kite::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
  holdGameNode(gameLayer, static_cast<GameLayer*>(nullptr));
  holdGameNode(gameUILayer, static_cast<GameUILayer*>(nullptr));
  holdGameNode(gameScene, static_cast<kite::Scene*>(nullptr));
}

void GameBLL::setGameUILayer(GameUILayer* layer) { holdGameNode(gameUILayer, layer); }

void GameBLL::setGameLayer(GameLayer* layer) { holdGameNode(gameLayer, layer); }

// --- Building the stage -------------------------------------------------------

kite::Scene* GameBLL::createGameScene(LevelSelectInfo* info) {
  if (info == nullptr) return nullptr;
  // levelIndex keeps the requested index for the log lines even when the record lookup fails.
  levelIndex = info->LevelIndex;
  LevelModelBLL* levels = LevelModelBLL::create(dataFilePath(kDataFileVersion));
  const LevelModel* record = levels != nullptr ? levels->getModel(levelIndex) : nullptr;
  if (record == nullptr) {
    kite::log("GameBLL: level %d does not exist; no stage", levelIndex);
    return nullptr;
  }
  levelModel = *record;
  // The record is copied, so the chosen difficulty and later score fields change only this stage's
  // copy until saveScore stores it.
  levelModel.Difficulty = info->Difficulty;
  leftTime = levelModel.TimeLimit;
  childLevels.clear();
  LevelBLL::getInstance()->getChildLevels(levelModel.LevelIndex, childLevels);
  if (childLevels.empty()) {
    kite::log("GameBLL: level %d has no child level; no stage", levelIndex);
    return nullptr;
  }
  childIndex = 0;
  // Sets gameLayer, gameUILayer and the hero; the scene does not exist yet, so loadChildLevel
  // cannot add the layer to it.
  loadChildLevel(0);
  // A stage without its hero has nothing to play, and must cost nothing.
  if (hero == nullptr) {
    kite::log("GameBLL: level %d starts without a hero; no stage", levelIndex);
    return nullptr;
  }
  holdGameNode(gameScene, kite::Scene::create());
  // The first part's layers go on the scene here; later parts add their own layer in
  // loadChildLevel.
  gameScene->addChild(gameLayer);
  gameScene->addChild(gameUILayer);
  // The layout's clock reads 00:00 until the first tick.
  gameUILayer->setTime(leftTime);
  startGame();
  return gameScene;
}

ZQBox2d* GameBLL::createBox2d() {
  // The old world is dropped first, so two worlds never exist at once.
  deleteBox2d();
  box2d = new ZQBox2d();
  return box2d;
}

void GameBLL::deleteBox2d() {
  // Entities that schedule themselves or run actions would otherwise touch
  // their freed bodies while the old layer still runs.
  if (gameLayer != nullptr) gameLayer->stopPlay();
  delete box2d;
  box2d = nullptr;
}

b2World* GameBLL::getWorld() const { return box2d != nullptr ? box2d->getWorld() : nullptr; }

b2Body* GameBLL::getGroundBody() const { return box2d != nullptr ? box2d->getGroundBody() : nullptr; }

void GameBLL::loadChildLevel(int index) {
  createBox2d();
  // at throws for an index outside childLevels; nextChildLevel checks the bound first.
  LevelModel* child = childLevels.at(static_cast<size_t>(index));
  // Built after createBox2d, so the new layer's init picks up the new world from getBox2d.
  GameLayer* layer = GameLayer::create(child);
  if (gameLayer != nullptr) {
    // The old layer leaves the scene before setGameLayer releases it; on the first part there is
    // no old layer and nothing is added.
    gameLayer->removeFromParentAndCleanup(true);
    if (gameScene != nullptr) gameScene->addChild(layer);
  }
  setGameLayer(layer);
  gameLayer->setLocalZOrder(kGameLayerZOrder);

  // The frame comes after both the world and the play layer are set, because createBody reads them
  // through the controller.
  EntityWorldFrame* frame = EntityWorldFrame::create();
  b2Body* ground = frame->createBody();
  gameLayer->addChild(frame);
  box2d->setGroundBody(ground);

  if (gameUILayer != nullptr) {
    // The HUD is made once, on the first part, and reused by later parts, keeping its counters on
    // screen.
    gameUILayer->hideGoArmature();
  } else {
    setGameUILayer(GameUILayer::create());
  }
  gameUILayer->setLocalZOrder(kGameUILayerZOrder);
  loadLevelFile(child);
}

void GameBLL::loadLevelFile(LevelModel* child) {
  if (hero != nullptr) {
    // The leaving hero's hit points are kept so the next part's hero starts with them.
    heroHp = hero->getHeroModel().Hp;
    hero->removeFromParentAndCleanup(true);
    hero = nullptr;
  }
  const std::string file = recordText(child->LevelFile);
  kite::log("file:%s", file.c_str());
  // The switches and bricks of the level that goes would keep bodies of the
  // world that went with it.
  colorBricks.clear();
  colorCtrls.clear();
  if (levelConfig != nullptr) levelConfig->release();
  levelConfig = LevelConfigInfo::create(file);
  // A file that gives no config leaves the part with no entities and no hero.
  if (levelConfig == nullptr) return;
  levelConfig->retain();
  playShippedForUnplayableCopy();
  for (EntityBase* entity : levelConfig->getEntities()) {
    gameLayer->addChild(entity);
    entity->createBody();
    // Only an entity reporting type 0 that is really a HeroBase becomes the hero; each such entity
    // replaces the last.
    if (entity->getType() == 0) {
      hero = dynamic_cast<HeroBase*>(entity);
      if (hero != nullptr) {
        hero->attachPet(gameLayer);
        // heroHp is negative only on the first part, when the HUD bar is set from the new hero
        // instead.
        if (heroHp >= 0) {
          hero->setHp(heroHp);
        } else if (gameUILayer != nullptr) {
          // The bar outlives the parts; it shows each part's hero.
          gameUILayer->setHpPercent(hero->getHpPercent());
        }
      }
    }
  }
}

void GameBLL::playShippedForUnplayableCopy() {
  std::string why;
  if (levelConfig->isWritableCopyUnread()) {
    why = level_file_text::unreadText(levelConfig->getFileState());
  } else if (levelConfig->isWritableCopyRead() && !levelConfig->hasHero()) {
    why = level_file_text::kNoHeroText;
  }
  // An empty reason means the saved copy is playable, or no saved copy was read.
  if (why.empty()) return;
  kite::log("GameBLL: the saved %s cannot be played; playing the shipped level",
            levelConfig->getWritableFilePath().c_str());
  levelConfig->readShippedLevel();
  // The message shows only if the shipped level has a hero; it also holds the stage until
  // answered.
  if (levelConfig->hasHero() && gameUILayer != nullptr) {
    holdForMessage(gameUILayer->showMessage(why + level_file_text::kShippedPlayedText));
  }
}

void GameBLL::resumePlay() {
  // With a message still held, the stage goes to pause instead of running.
  stateMachine->changeState(messagesHolding > 0 ? static_cast<State<GameBLL>*>(GameStatePause::Instance())
                                          : GameStateRun::Instance());
}

void GameBLL::holdForMessage(PopConfirmLayer* box) {
  if (box == nullptr) return;
  messagesHolding += 1;
  // Through the instance, and only for a box on its own HUD: a box may
  // outlive the controller that showed it.
  const auto ownBox = [](const kite::Node* node) -> GameBLL* {
    GameBLL* controller = getInstanceIfExists();
    if (controller == nullptr || node == nullptr || node->getParent() == nullptr) return nullptr;
    // A box whose parent is another controller's HUD, or no longer on a HUD, is ignored.
    return node->getParent() == controller->gameUILayer ? controller : nullptr;
  };
  const auto answered = [ownBox](kite::Ref* sender) {
    if (GameBLL* controller = ownBox(dynamic_cast<kite::Node*>(sender))) controller->releaseMessageHold();
  };
  box->okCallback = answered;
  box->closeCallback = answered;
  // A stage's entities resume as its scene enters, undoing the pause its
  // start put them in; the box enters after them and pauses them again.
  box->setOnEnterCallback([box, ownBox]() {
    GameBLL* controller = ownBox(box);
    if (controller != nullptr && controller->messagesHolding > 0 &&
        controller->stateMachine->getCurrentState() == GameStatePause::Instance())
      controller->stateMachine->changeState(GameStatePause::Instance());
  });
}

PopConfirmLayer* GameBLL::showHoldingMessage(const std::string& text) {
  PopConfirmLayer* box = gameUILayer != nullptr ? gameUILayer->showMessage(text) : nullptr;
  if (box == nullptr) return nullptr;
  // Only a running stage is paused here; a stage in any other state keeps it, and resumePlay later
  // chooses pause while the hold lasts.
  if (stateMachine->getCurrentState() == GameStateRun::Instance()) stateMachine->changeState(GameStatePause::Instance());
  holdForMessage(box);
  return box;
}

void GameBLL::releaseMessageHold() {
  // A second answer from the same box cannot push the count below zero.
  if (messagesHolding == 0) return;
  messagesHolding -= 1;
  if (messagesHolding > 0) return;
  // Only a pause is lifted, so a finished or failed stage stays as it is.
  if (stateMachine->getCurrentState() == GameStatePause::Instance()) stateMachine->changeState(GameStateRun::Instance());
}

bool GameBLL::nextChildLevel() {
  if (childIndex + 1 >= static_cast<int>(childLevels.size())) return false;
  // Paused before the blackout, so the clock and physics stand still while the next part loads.
  stateMachine->changeState(GameStatePause::Instance());
  childIndex += 1;
  HeroBuffManager::getInstance()->clear();
  // Captures this; the destructor stops the scene's actions, so this never runs on a freed
  // controller.
  auto loadNext = [this]() {
    loadChildLevel(childIndex);
    resumePlay();
  };
  if (gameScene == nullptr) {
    loadNext();
    return true;
  }
  // Hidden at once, loaded after 0.5 s, shown, then held for 1.0 s and faded in over 0.3 s: 1.8 s
  // in all.
  gameScene->runAction(kite::Sequence::create(
      kite::Hide::create(), kite::DelayTime::create(kNextLevelBlackout), kite::CallFunc::create(loadNext),
      kite::Show::create(), kite::DelayTime::create(kNextLevelHold), kite::FadeIn::create(kNextLevelFadeIn), nullptr));
  return true;
}

// --- Frames ---------------------------------------------------------------

void GameBLL::update(float dt) { stateMachine->updateTime(dt); }

void GameBLL::runGame(float dt) {
  timeAccumulator += dt;
  if (timeAccumulator >= 1.0f) {
    // Reset to zero, not reduced by one second, so any overshoot is dropped: frames of 0.6 s then
    // 0.6 s give one tick and start again from zero.
    timeAccumulator = 0.0f;
    leftTime -= 1;
    // With a 60 s limit, the clock shows 0 on the sixtieth tick and the sixty-first calls heroDie.
    if (leftTime < 0) {
      heroDie();
    } else if (gameUILayer != nullptr) {
      gameUILayer->setTime(leftTime);
    }
  }
  if (box2d != nullptr) box2d->step(dt);
  if (gameLayer != nullptr) gameLayer->followHero();
  // With no config there are no entities to update.
  if (levelConfig == nullptr) return;
  if (gameLayer != nullptr && gameLayer->isHeroAtMapEnd()) {
    SoundBLL::getInstance()->playMusic("sound/bgmusic_forest.mp3");
    // On the last part nextChildLevel returns false and the stage keeps running.
    nextChildLevel();
  }
  // By index: an update may take its entity out of the list.
  kite::Vector<EntityBase*>& entities = levelConfig->getEntities();
  // size is read on every pass, so a removal shortens the loop at once.
  for (ssize_t i = 0; i < entities.size(); ++i) entities.at(i)->update(dt);
}

// --- Game flow ------------------------------------------------------------

void GameBLL::startGame() {
  // The state is chosen before the dialog, so a held message keeps the stage paused under it.
  resumePlay();
  HeroBuffManager::getInstance()->clear();
  // No HUD, or no dialog for this level, means no dialog is shown.
  if (gameUILayer == nullptr || !DialogBLL::getInstance()->hasDialog(levelModel.LevelIndex)) return;
  PopDialogLayer* dialog = PopDialogLayer::create();
  if (dialog == nullptr) return;
  gameUILayer->addChild(dialog);
  dialog->setLocalZOrder(kPopupZOrder);
  dialog->showDialog(levelModel.LevelIndex);
}

void GameBLL::restartGame() {
  LevelSelectInfo* info = LevelSelectInfo::create();
  if (info == nullptr) return;
  // Copies the index and difficulty the stage was started with.
  info->LevelIndex = levelModel.LevelIndex;
  info->Difficulty = levelModel.Difficulty;
  // The router destroys this controller: nothing of it may be used after.
  ZQSystem::getInstance()->changeScene(ZQSystem::kStage, info);
}

void GameBLL::readyGame() { stateMachine->changeState(GameStateReadly::Instance()); }

void GameBLL::pauseGame() { stateMachine->changeState(GameStatePause::Instance()); }

void GameBLL::gameWin() {
  // A second exit contact, or an exit on a later child level, would pay the
  // coins again and stack result popups.
  if (stageWon || stateMachine->getCurrentState() != GameStateRun::Instance()) return;
  stageWon = true;
  stateMachine->changeState(GameStateFinish::Instance());
  saveScore(true);
  if (gameUILayer != nullptr) gameUILayer->showWinResult(&levelModel);
}

void GameBLL::heroDie() {
  // The fail state comes first; the revive popup's buttons then call gameFail or heroReborn.
  stateMachine->changeState(GameStateFail::Instance());
  PopRebornLayer* popup = PopRebornLayer::create();
  if (popup == nullptr) return;
  popup->setCancelCallback([this](kite::Ref* sender) { gameFail(sender); });
  popup->setRebornCallback([this](kite::Ref* sender) { heroReborn(sender); });
  // Above the joypad and the HUD's buttons, as the result popup.
  if (gameUILayer != nullptr) gameUILayer->addChild(popup, GameUILayer::kPopupZOrder);
}

void GameBLL::gameFail(kite::Ref* /*sender*/) {
  saveScore(false);
  if (gameUILayer != nullptr) gameUILayer->showFailResult(&levelModel);
}

void GameBLL::heroReborn(kite::Ref* /*sender*/) {
  if (hero != nullptr) {
    // Dead of the hits, or out of time after one.
    if (hero->getHeroModel().Hp < hero->getHeroModel().MaxHp) heroWasHurt = true;
    hero->revive();
  }
  // A negative clock means the time ran out, so a full limit is given again.
  if (leftTime < 0) {
    leftTime = levelModel.TimeLimit;
    if (gameUILayer != nullptr) gameUILayer->setTime(leftTime);
  }
  stateMachine->changeState(GameStateRun::Instance());
}

void GameBLL::saveScore(bool win) {
  const float starScore = static_cast<float>(starCount) * 150.0f;
  const float goldScore = static_cast<float>(goldCount) * 25.0f;
  // The hit points are carried through the parts, so full ones at the end
  // mean no hurt in the whole stage, unless a revival restored them.
  const float noHurtScore = hero != nullptr && !heroWasHurt && hero->getHpPercent() > 99.0f ? 100.0f : 0.0f;
  // Example: 3 stars, 10 gold and no hurt give 500 + 450 + 250 + 100 = 1300.
  const int total = static_cast<int>(500.0f + starScore + goldScore + noHurtScore);
  LevelBLL* levels = LevelBLL::getInstance();
  const int grade = levels->getGrade(total);
  // Gold is paid only on a win, not on a lost run.
  if (win) PlayerBLL::getInstance()->addGold(goldCount);
  // The stored record's earlier total, from levelModel as copied at the stage's start.
  const int oldTotal = levelModel.BaseScore + levelModel.GoldScore + levelModel.StarScore + levelModel.NoHurtScore;
  kite::log("oldSumScore=%d\nNEwallscore=%d", oldTotal, total);
  levelModel.BaseScore = 500;
  levelModel.GoldScore = static_cast<int>(goldScore);
  levelModel.StarScore = static_cast<int>(starScore);
  levelModel.NoHurtScore = static_cast<int>(noHurtScore);
  levelModel.Grade = grade;
  levelModel.StarCount = starCount;
  // The stored result stays the best run's, but any win opens the next level,
  // even after a lost run scored more.
  if (total > oldTotal)
    levels->finishLevel(levelModel, win);
  else if (win)
    levels->unlockNextLevel(levelModel.LevelIndex);
}

// --- Counters -------------------------------------------------------------

void GameBLL::addGold(int n) {
  goldCount += n;
  // The HUD, when present, shows the new total.
  if (gameUILayer != nullptr) gameUILayer->setGold(goldCount);
}

void GameBLL::addStar(int n) {
  starCount += n;
  if (gameUILayer != nullptr) gameUILayer->setStar(starCount);
}

void GameBLL::addKey(int n) {
  keyCount += n;
  if (gameUILayer != nullptr) gameUILayer->setKeyIcon(keyCount);
}

void GameBLL::addBodyToDestroy(EntityBase* entity) {
  // The body is only queued on the wrapper; nothing is done without a world, an entity or its
  // body.
  if (box2d != nullptr && entity != nullptr && entity->getBody() != nullptr)
    box2d->addBodyToDestroy(entity->getBody());
}

void GameBLL::removeEntity(EntityBase* entity) {
  // eraseObject takes the entity out of the list that runGame updates by index.
  if (levelConfig != nullptr) levelConfig->getEntities().eraseObject(entity);
}

// --- Touch drag -----------------------------------------------------------

namespace {

b2Vec2 gameTouchInMetres(GameLayer* layer, kite::Touch* touch) {
  // The touch is taken into the play layer's space, which follows the camera, then into metres.
  return ZQBox2d::pixelsToMetres(layer->convertToNodeSpace(touch->getLocation()));
}

}  // namespace

bool GameBLL::onTouchBegan(kite::Touch* touch, kite::Event* /*event*/) {
  kite::log("GameUILayer::onTouchBegan");
  if (box2d == nullptr || gameLayer == nullptr || touch == nullptr) return false;
  // True only when the wrapper starts a drag, so the later touch events follow only then.
  return box2d->beginDrag(gameTouchInMetres(gameLayer, touch));
}

void GameBLL::onTouchMoved(kite::Touch* touch, kite::Event* /*event*/) {
  if (box2d == nullptr || gameLayer == nullptr || touch == nullptr) return;
  box2d->moveDrag(gameTouchInMetres(gameLayer, touch));
}

void GameBLL::onTouchEnded(kite::Touch* /*touch*/, kite::Event* /*event*/) {
  // A drag ends the same way on release and on cancel.
  if (box2d != nullptr) box2d->endDrag();
}

void GameBLL::onTouchCancelled(kite::Touch* /*touch*/, kite::Event* /*event*/) {
  if (box2d != nullptr) box2d->endDrag();
}
