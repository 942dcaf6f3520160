// The game controller on a generated stage of three child levels: building
// the scene, moving from child to child at the map's end, the state table,
// the time, scoring and paying, and tearing down while entities still run.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/LevelModelBLL.h"
#include "data/PlayerBLL.h"
#include "data/PlayerModelBLL.h"
#include "data/SoundBLL.h"
#include "entities/EntityFactory.h"
#include "game/hero/HeroStageTestSupport.h"
#include "game/hud/RecordingGameUILayer.h"
#include "game/stage/StageTestSupport.h"
#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"
#include "hud/PopRebornLayer.h"
#include "screens/PopConfirmLayer.h"
#include "stage/EntityLand.h"
#include "stage/EntityWorldFrame.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "stage/LevelConfigInfo.h"
#include "stage/LevelSelectInfo.h"
#include "base/Create.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "base/Touch.h"

// An entity that schedules itself and reads its body every frame, as wind
// zones do; it counts its frames.
class StageProbeEntity : public EntityBase {
 public:
  StageProbeEntity() { _draggable = true; }
  static StageProbeEntity* create() {
    return kite::finishCreate(new (std::nothrow) StageProbeEntity(), [](StageProbeEntity* probe) {
      if (!probe->init()) return false;
      probe->scheduleUpdate();
      return true;
    });
  }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float /*degrees*/) override {}
  int getType() override { return 27; }
  b2Body* createBody() override {
    _body = hero_stage_support::testCrateBody(this);
    return _body;
  }
  void update(float /*dt*/) override {
    if (_body != nullptr) lastY = _body->GetPosition().y;
    ++frames;
  }

  int frames = 0;
  float lastY = 0.0f;
};

KITE_REGISTER_ENTITY(StageProbeEntity)

namespace game_bll_test {

using stage_test_support::LevelRecord;
using stage_test_support::levelEntity;
using stage_test_support::RecordingGameUILayer;

// The revive offer among the HUD's own layers; null when none is up.
PopRebornLayer* rebornOffer(kite::Node* hud) {
  PopRebornLayer* found = nullptr;
  int count = 0;
  for (kite::Node* child : hud->getChildren()) {
    if (auto* popup = dynamic_cast<PopRebornLayer*>(child)) {
      found = popup;
      ++count;
    }
  }
  return count == 1 ? found : nullptr;
}

constexpr int kMainLevel = 1;
constexpr int kNextMainLevel = 5;
constexpr float kFrame = 1.0f / 60;

class GameBLLTest : public stage_test_support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    makeFolder("maps");
    makeFolder("levels");
    ASSERT_TRUE(stage_test_support::writeMap(resource("maps/wide.ksb"), 3840, 720));
    const float heroX[3] = {100, 222, 333};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(stage_test_support::writeLevelFile(
          resource("levels/child" + std::to_string(i + 1) + ".plist"),
          {levelEntity("EntityLand", 0, 64, {{"x1", kite::Value(3840.0f)}, {"y1", kite::Value(64.0f)}}),
           levelEntity("HeroBase", heroX[i], 100), levelEntity("StageProbeEntity", 200, 300)}));
    }
    writeStage(100, 0);
  }

  void TearDown() override {
    hero_stage_support::tearDownStage();
    StageTest::TearDown();
  }

  // Record 1 is the stage with children 2, 3 and 4; record 5 the next stage,
  // in the same area or the first of the next.
  void writeStage(int timeLimit, int storedBaseScore, int nextArea = 0) {
    std::vector<LevelRecord> levels(6);
    levels[0] = {-2, -1, -1};
    levels[1] = {-1, 0, 1, timeLimit, "", "", storedBaseScore};
    for (int i = 2; i <= 4; ++i)
      levels[i] = {kMainLevel, 0, 0, 0, "maps/wide.ksb", "levels/child" + std::to_string(i - 1) + ".plist"};
    levels[5] = {-1, nextArea, -1};
    scratch.writeDataFile(stage_test_support::dataFileWith(levels));
  }

  kite::Scene* startStage(int level = kMainLevel) {
    controller = GameBLL::getInstance();
    hud = RecordingGameUILayer::create();
    controller->setGameUILayer(hud);
    LevelSelectInfo* info = LevelSelectInfo::create();
    info->LevelIndex = level;
    info->Difficulty = 2;
    return controller->createGameScene(info);
  }

  // The stage as the running scene, so its blackout actions run.
  kite::Scene* runStage() {
    kite::Scene* scene = startStage();
    director->runWithScene(scene);
    director->mainLoop();
    return scene;
  }

  // One run of the stage with that many stars, won or lost (the revive
  // offer declined); the controller goes with it, the level table stays.
  void playRun(int stars, bool win) {
    startStage();
    controller->setStarCount(stars);
    if (win) {
      controller->gameWin();
    } else {
      controller->heroDie();
      auto* popup = rebornOffer(hud);
      ASSERT_NE(popup, nullptr);
      popup->getCancelCallback()(popup);
    }
    GameBLL::destroyInstance();
    controller = nullptr;
  }

  void tick(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) director->getScheduler()->update(dt);
  }

  // The hero's node and body, so the next step keeps it there.
  void moveHero(float x, float y) const {
    HeroBase* hero = controller->getHero();
    hero->setPosition(x, y);
    hero->getBody()->SetTransform(ZQBox2d::pixelsToMetres(kite::Vec2(x, y)), 0.0f);
  }

  State<GameBLL>* state() const { return controller->getStateMachine()->getCurrentState(); }
  StageProbeEntity* probe() const {
    for (EntityBase* entity : controller->getLevelConfig()->getEntities())
      if (auto* found = dynamic_cast<StageProbeEntity*>(entity)) return found;
    return nullptr;
  }
  LevelModel stored(int i) { return *LevelModelBLL::create(scratch.dataFile())->getModel(i); }
  int purse() { return PlayerModelBLL::create(scratch.dataFile())->getModel()->Gold; }

  GameBLL* controller = nullptr;
  RecordingGameUILayer* hud = nullptr;
};

TEST_F(GameBLLTest, StageSceneHoldsTheFirstChildLevelAndRuns) {
  kite::Scene* scene = startStage();
  ASSERT_NE(scene, nullptr);
  GameLayer* layer = controller->getGameLayer();
  EXPECT_EQ(layer->getParent(), scene);
  EXPECT_EQ(layer->getLocalZOrder(), 0);
  EXPECT_EQ(hud->getParent(), scene);
  EXPECT_EQ(hud->getLocalZOrder(), 100);
  EXPECT_EQ(state(), GameStateRun::Instance());
  EXPECT_EQ(controller->getLeftTime(), 100);
  EXPECT_EQ(controller->getLevelModel().Difficulty, 2);
  ASSERT_EQ(controller->getChildLevels().size(), 3u);

  ASSERT_NE(controller->getHero(), nullptr);
  EXPECT_EQ(controller->getHero()->getPositionX(), 100);
  EXPECT_EQ(controller->getHero()->getParent(), layer);
  auto* frame = dynamic_cast<EntityWorldFrame*>(box2d_compat::userEntity(controller->getGroundBody()));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getParent(), layer);
  // Frame, land, hero and probe.
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), 4);
}

TEST_F(GameBLLTest, PassingTheMapEndLoadsEachNextChildLevelUntilTheLast) {
  kite::Scene* scene = runStage();
  HeroBuff buff;
  buff.value2 = 3;
  const float heroX[3] = {100, 222, 333};
  for (int child = 1; child <= 2; ++child) {
    SCOPED_TRACE(child);
    HeroBuffManager::getInstance()->addBuff(&buff);
    // Colour switches of the level that goes keep bodies of its world.
    controller->getColorBricks().pushBack(controller->getHero());
    controller->getColorCtrls().pushBack(controller->getHero());
    b2World* oldWorld = controller->getWorld();
    moveHero(3790, 100);
    tick(kFrame);
    EXPECT_EQ(state(), GameStatePause::Instance());
    EXPECT_EQ(controller->getChildIndex(), child);
    EXPECT_EQ(HeroBuffManager::getInstance()->getTotalSpeed(), 0.0f);
    // The blackout starts with the next frame's actions.
    tick(kFrame);
    EXPECT_FALSE(scene->isVisible());

    EXPECT_TRUE(hud->goShown);
    tick(kFrame, 40);
    EXPECT_EQ(state(), GameStateRun::Instance());
    EXPECT_TRUE(scene->isVisible());
    EXPECT_FALSE(hud->goShown);
    ASSERT_NE(controller->getHero(), nullptr);
    EXPECT_EQ(controller->getHero()->getPositionX(), heroX[child]);
    EXPECT_EQ(controller->getHero()->getParent(), controller->getGameLayer());
    EXPECT_EQ(controller->getGameLayer()->getParent(), scene);
    EXPECT_NE(controller->getWorld(), oldWorld);
    EXPECT_TRUE(controller->getColorBricks().empty());
    EXPECT_TRUE(controller->getColorCtrls().empty());
    EXPECT_EQ(box2d_compat::userEntity(controller->getGroundBody())->getParent(), controller->getGameLayer());
    EXPECT_EQ(controller->getWorld()->GetBodyCount(), 4);
    // The old play layer went.
    int layers = 0;
    for (kite::Node* node : scene->getChildren()) layers += dynamic_cast<GameLayer*>(node) != nullptr ? 1 : 0;
    EXPECT_EQ(layers, 1);
  }
  moveHero(3790, 100);
  tick(kFrame, 60);
  EXPECT_EQ(state(), GameStateRun::Instance());
  EXPECT_EQ(controller->getChildIndex(), 2);
  EXPECT_FALSE(controller->nextChildLevel());
}

TEST_F(GameBLLTest, ScoreIsStoredWhenItBeatsTheStoredOneAndCoinsArePaidOnAWin) {
  const struct {
    const char* what;
    int stars, coins, hp;
    bool win;
    int storedBase;
    int total, grade, noHurt;
    bool stored;
    int nextState;
  } cases[] = {
      {"clean win", 4, 10, 100, true, 0, 1450, 4, 100, true, 1},
      {"hurt win", 10, 30, 50, true, 0, 2750, 1, 0, true, 1},
      // The stored result stays, yet a win opens the next stage.
      {"worse second win", 4, 10, 100, true, 3000, 1450, 4, 100, false, 1},
      {"failed first run", 4, 10, 100, false, 0, 1450, 4, 100, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeStage(100, c.storedBase);
    startStage();
    const int purseBefore = purse();
    controller->setStarCount(c.stars);
    controller->setGoldCount(c.coins);
    controller->getHero()->getHeroModel().Hp = c.hp;
    if (c.win) {
      controller->gameWin();
      EXPECT_EQ(hud->winResults, 1);
    } else {
      controller->heroDie();
      auto* popup = rebornOffer(hud);
      ASSERT_NE(popup, nullptr);
      popup->getCancelCallback()(popup);
      EXPECT_EQ(hud->failResults, 1);
    }
    const LevelModel& run = controller->getLevelModel();
    EXPECT_EQ(run.BaseScore + run.StarScore + run.GoldScore + run.NoHurtScore, c.total);
    EXPECT_EQ(run.NoHurtScore, c.noHurt);
    EXPECT_EQ(run.Grade, c.grade);
    EXPECT_EQ(run.StarCount, c.stars);

    const LevelModel kept = stored(kMainLevel);
    EXPECT_EQ(kept.BaseScore + kept.StarScore + kept.GoldScore + kept.NoHurtScore, c.stored ? c.total : c.storedBase);
    EXPECT_EQ(kept.Grade, c.stored ? c.grade : 0);
    EXPECT_EQ(stored(kNextMainLevel).LevelState, c.nextState);
    EXPECT_EQ(purse(), purseBefore + (c.win ? c.coins : 0));

    GameBLL::destroyInstance();
    LevelBLL::destroyInstance();
    PlayerBLL::destroyInstance();
  }
}

// Whatever order a lost and a won run come in, the win opens the next stage
// (in the area or the next area's first) and the better total is stored.
TEST_F(GameBLLTest, AWinUnlocksTheNextStageAndTheBetterRunOfALossAndAWinIsStored) {
  const struct {
    const char* what;
    int nextArea;
    int firstStars;
    bool firstWin;
    int secondStars;
    bool secondWin;
  } cases[] = {
      {"richer loss, then a win", 0, 4, false, 0, true},
      {"richer loss, then a win of the area's last stage", 1, 4, false, 0, true},
      {"win, then a richer loss", 0, 0, true, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeStage(100, 0, c.nextArea);
    playRun(c.firstStars, c.firstWin);
    EXPECT_EQ(stored(kNextMainLevel).LevelState, c.firstWin ? 1 : -1);
    playRun(c.secondStars, c.secondWin);

    const LevelModel kept = stored(kMainLevel);
    EXPECT_EQ(kept.LevelState, 1);
    EXPECT_EQ(kept.BaseScore + kept.StarScore + kept.GoldScore + kept.NoHurtScore, 500 + 4 * 150 + 100);
    EXPECT_EQ(kept.StarCount, 4);
    EXPECT_EQ(stored(kNextMainLevel).LevelState, 1);
    // The stage map reads the table the run left.
    EXPECT_EQ(LevelBLL::getInstance()->getLevel(kNextMainLevel)->LevelState, 1);
    EXPECT_FALSE(LevelBLL::getInstance()->isAreaLocked(c.nextArea));

    LevelBLL::destroyInstance();
    PlayerBLL::destroyInstance();
  }
}

// The child levels are parts of one stage with one health: each part's
// hero starts with the hit points the last part's hero left with, the bar
// shows them, and a hit anywhere in the stage costs the no-hurt score.
TEST_F(GameBLLTest, HitPointsCarryIntoEachNextChildLevelAndTheBarShowsThem) {
  runStage();
  ASSERT_FALSE(hud->hp.empty());
  EXPECT_FLOAT_EQ(hud->hp.back(), 100.0f);
  controller->getHero()->hurt(10);
  EXPECT_FLOAT_EQ(hud->hp.back(), 66.0f);
  for (int child = 1; child <= 2; ++child) {
    SCOPED_TRACE(child);
    moveHero(3790, 100);
    tick(kFrame, 42);
    ASSERT_EQ(controller->getChildIndex(), child);
    ASSERT_EQ(state(), GameStateRun::Instance());
    EXPECT_FLOAT_EQ(controller->getHero()->getHpPercent(), 66.0f);
    EXPECT_FLOAT_EQ(hud->hp.back(), 66.0f);
  }
  controller->gameWin();
  EXPECT_EQ(controller->getLevelModel().NoHurtScore, 0);
}

// The no-hurt score is for a stage without a hit: a revival's full hit
// points do not earn it after hits, and keep it after a time-out alone.
TEST_F(GameBLLTest, ARevivalKeepsTheNoHurtScoreOnlyOfAHeroNeverHit) {
  const struct {
    const char* what;
    int hits;
    int noHurt;
  } cases[] = {
      {"killed by hits", 3, 0},
      {"out of time after a hit", 1, 0},
      {"out of time unhurt", 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startStage();
    HeroBase* hero = controller->getHero();
    for (int i = 0; i < c.hits; ++i) hero->hurt(10);
    if (state() != GameStateFail::Instance()) controller->heroDie();
    controller->heroReborn(nullptr);
    EXPECT_FLOAT_EQ(hero->getHpPercent(), 100.0f);
    EXPECT_FLOAT_EQ(hud->hp.back(), 100.0f);
    controller->gameWin();
    EXPECT_EQ(controller->getLevelModel().NoHurtScore, c.noHurt);
    GameBLL::destroyInstance();
    LevelBLL::destroyInstance();
    PlayerBLL::destroyInstance();
  }
}

TEST_F(GameBLLTest, TimeCountsDownOnceASecondAndRunningOutKillsTheHero) {
  writeStage(2, 0);
  startStage();
  // The limit shows from the first frame, not the layout's 00:00.
  EXPECT_EQ(hud->times, std::vector<int>{2});
  tick(0.5f);
  EXPECT_EQ(hud->times, std::vector<int>{2});
  tick(0.5f);
  tick(1.0f);
  EXPECT_EQ(hud->times, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(state(), GameStateRun::Instance());
  tick(1.0f);
  EXPECT_EQ(state(), GameStateFail::Instance());
  EXPECT_EQ(controller->getLeftTime(), -1);
  // The fail state stands still.
  tick(1.0f, 3);
  EXPECT_EQ(controller->getLeftTime(), -1);

  auto* popup = rebornOffer(hud);
  ASSERT_NE(popup, nullptr);
  controller->getHero()->getHeroModel().Hp = 1;
  popup->getRebornCallback()(popup);
  EXPECT_EQ(state(), GameStateRun::Instance());
  EXPECT_EQ(controller->getLeftTime(), 2);
  EXPECT_EQ(hud->times.back(), 2);
  EXPECT_EQ(controller->getHero()->getHpPercent(), 100.0f);

  // A revival with time left keeps it.
  tick(1.0f);
  controller->heroDie();
  controller->heroReborn(nullptr);
  EXPECT_EQ(controller->getLeftTime(), 1);
}

TEST_F(GameBLLTest, CountersShowOnTheHud) {
  startStage();
  controller->addGold(3);
  controller->addGold(2);
  controller->addStar(1);
  controller->addKey(1);
  controller->addKey(-1);
  EXPECT_EQ(hud->gold, (std::vector<int>{3, 5}));
  EXPECT_EQ(hud->stars, (std::vector<int>{1}));
  EXPECT_EQ(hud->keys, (std::vector<int>{1, 0}));
}

TEST_F(GameBLLTest, OnlyTheFirstWinOfAStageCountsAndOnlyWhileRunning) {
  runStage();
  controller->setGoldCount(10);
  controller->pauseGame();
  controller->gameWin();
  EXPECT_EQ(state(), GameStatePause::Instance());
  EXPECT_EQ(hud->winResults, 0);
  controller->startGame();

  const int purseBefore = purse();
  controller->gameWin();
  controller->gameWin();
  EXPECT_EQ(state(), GameStateFinish::Instance());
  EXPECT_EQ(purse(), purseBefore + 10);
  EXPECT_EQ(hud->winResults, 1);

  // An exit on the next child level pays nothing either.
  tick(kFrame, 60);
  EXPECT_EQ(controller->getChildIndex(), 1);
  EXPECT_EQ(state(), GameStateRun::Instance());
  controller->gameWin();
  EXPECT_EQ(state(), GameStateRun::Instance());
  EXPECT_EQ(purse(), purseBefore + 10);
  EXPECT_EQ(hud->winResults, 1);
}

TEST_F(GameBLLTest, StatesMoveTheWorldAndTheEntitiesOnlyWhileRunning) {
  EXPECT_EQ(GameBLL::getInstance()->getStateMachine()->getCurrentState(), GameStateReadly::Instance());
  runStage();
  StageProbeEntity* entity = probe();
  ASSERT_NE(entity, nullptr);

  // Running: the world falls and the probe gets its own and the level's update.
  int frames = entity->frames;
  float y = entity->lastY;
  tick(kFrame, 3);
  EXPECT_EQ(entity->frames - frames, 6);
  EXPECT_LT(entity->lastY, y);

  struct Step {
    const char* event;
    std::function<void()> act;
    State<GameBLL>* state;
    int updatesPerFrame;
    bool worldMoves;
  };
  const Step steps[] = {
      {"pause", [&] { controller->pauseGame(); }, GameStatePause::Instance(), 0, false},
      {"continue", [&] { controller->startGame(); }, GameStateRun::Instance(), 2, true},
      {"die", [&] { controller->heroDie(); }, GameStateFail::Instance(), 1, false},
      {"revive", [&] { controller->heroReborn(nullptr); }, GameStateRun::Instance(), 2, true},
      {"ready", [&] { controller->readyGame(); }, GameStateReadly::Instance(), 1, false},
      {"start", [&] { controller->startGame(); }, GameStateRun::Instance(), 2, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.event);
    s.act();
    EXPECT_EQ(state(), s.state);
    frames = entity->frames;
    const b2Vec2 before = entity->getBody()->GetPosition();
    const b2Vec2 velocity = entity->getBody()->GetLinearVelocity();
    tick(kFrame, 2);
    EXPECT_EQ(entity->frames - frames, 2 * s.updatesPerFrame);
    EXPECT_EQ(entity->getBody()->GetPosition() != before || entity->getBody()->GetLinearVelocity() != velocity,
              s.worldMoves);
  }

  // A win finishes; 0.2 s later the next child level comes after a pause.
  controller->gameWin();
  EXPECT_EQ(state(), GameStateFinish::Instance());
  tick(0.1f, 2);
  EXPECT_EQ(state(), GameStateFinish::Instance());
  tick(0.05f);
  EXPECT_EQ(state(), GameStatePause::Instance());
  tick(kFrame, 40);
  EXPECT_EQ(state(), GameStateRun::Instance());
  EXPECT_EQ(controller->getChildIndex(), 1);

  // Restarting builds the stage anew with a new controller.
  GameBLL* old = controller;
  old->retain();
  controller->restartGame();
  EXPECT_EQ(old->getReferenceCount(), 1u);
  old->release();
  controller = GameBLL::getInstanceIfExists();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(state(), GameStateRun::Instance());
  EXPECT_EQ(controller->getChildIndex(), 0);
  director->mainLoop();
  EXPECT_EQ(director->getRunningScene(), controller->getGameScene());
}

TEST_F(GameBLLTest, LeavingTheStageStopsEntitiesBeforeTheWorldGoes) {
  runStage();
  StageProbeEntity* entity = probe();
  entity->retain();
  tick(kFrame);
  // A blackout pending on the scene must not call back either; running
  // again, the probe updates itself.
  moveHero(3790, 100);
  tick(kFrame);
  ASSERT_EQ(state(), GameStatePause::Instance());
  moveHero(100, 100);
  controller->startGame();
  int frames = entity->frames;
  tick(kFrame);
  ASSERT_EQ(entity->frames, frames + 2);
  frames = entity->frames;

  GameBLL::destroyInstance();
  controller = nullptr;
  // The old scene still shows and ticks: nothing may reach the freed world.
  tick(kFrame, 60);
  director->mainLoop();
  EXPECT_EQ(entity->frames, frames);
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
  entity->release();
}

TEST_F(GameBLLTest, AStageWithoutChildLevelsOrRecordIsNotBuilt) {
  EXPECT_EQ(startStage(kNextMainLevel), nullptr);
  GameBLL::destroyInstance();
  EXPECT_EQ(startStage(200), nullptr);
}

// A saved level the stage cannot play (damaged, past 4 MB, past 2,048
// entities, without its hero) plays as the shipped one, with one message;
// the saved file stays as it was, for the editor to keep aside.
TEST_F(GameBLLTest, ASavedLevelThatCannotBePlayedPlaysAsTheShippedOneWithOneMessage) {
  std::mt19937 random(5);
  std::string damaged(1500, '\0');
  for (char& byte : damaged) byte = static_cast<char>(random());
  const std::string saved = scratch.dir / "2.03/levels/child1.plist";
  const std::string played = "已改用游戏自带的关卡。";
  const struct {
    const char* what;
    std::function<void()> write;
    std::string message;
  } cases[] = {
      {"damaged", [&] { scratch.dir.write("2.03/levels/child1.plist", damaged); },
       std::string("关卡文件已损坏，无法读取。") + played},
      {"too large", [&] { scratch.dir.write("2.03/levels/child1.plist", std::string((4 << 20) + 1, ' ')); },
       std::string("关卡文件超过4MB，无法读取。") + played},
      {"too many entities",
       [&] {
         stage_test_support::writeLevelFile(saved, std::vector<kite::Value>(2049, levelEntity("HeroBase", 500, 100)));
       },
       std::string("关卡中的物件超过2048个，无法读取。") + played},
      {"no hero",
       [&] {
         stage_test_support::writeLevelFile(
             saved, {levelEntity("EntityLand", 0, 64, {{"x1", kite::Value(3840.0f)}, {"y1", kite::Value(64.0f)}}),
                     levelEntity("StageProbeEntity", 200, 300)});
       },
       std::string("关卡中没有主角，无法进行游戏。") + played},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kite::FileUtils::getInstance()->createDirectory(scratch.dir / "2.03/levels");
    c.write();
    kite::FileUtils::getInstance()->purgeCachedEntries();
    const std::string bytes = kite::testing_support::TempDir::read(saved);
    ASSERT_NE(startStage(), nullptr);
    ASSERT_NE(controller->getHero(), nullptr);
    EXPECT_EQ(controller->getHero()->getPositionX(), 100);
    // Frame, land, hero and probe: the shipped level, and only it.
    EXPECT_EQ(controller->getWorld()->GetBodyCount(), 4);
    EXPECT_EQ(hud->messages, std::vector<std::string>{c.message});
    // Held still until the message is answered.
    EXPECT_EQ(state(), GameStatePause::Instance());
    EXPECT_TRUE(controller->isHeldByMessage());
    EXPECT_TRUE(kite::testing_support::TempDir::read(saved) == bytes);
    EXPECT_FALSE(kite::FileUtils::getInstance()->isFileExist(saved + ".bad"));
    GameBLL::destroyInstance();
    controller = nullptr;
  }
}

// The stage stands still under the damaged-level message, at its start or
// at a part change: the clock, the world and the entities' own schedules
// wait for the player's answer, by either button.
TEST_F(GameBLLTest, TheDamagedLevelMessageHoldsTheStageUntilItIsAnswered) {
  const struct {
    const char* what;
    int part;
    bool ok;
  } cases[] = {{"first part, answered OK", 0, true}, {"second part, closed", 1, false}};
  kite::FileUtils::getInstance()->createDirectory(scratch.dir / "2.03/levels");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = "2.03/levels/child" + std::to_string(c.part + 1) + ".plist";
    scratch.dir.write(saved, "\x01 not a level");
    kite::FileUtils::getInstance()->purgeCachedEntries();
    kite::Scene* scene = startStage();
    ASSERT_NE(scene, nullptr);
    if (director->getRunningScene() == nullptr) {
      director->runWithScene(scene);
    } else {
      director->replaceScene(scene);
    }
    director->mainLoop();
    if (c.part > 0) {
      EXPECT_FALSE(controller->isHeldByMessage());
      moveHero(3790, 100);
      tick(kFrame, 42);
      ASSERT_EQ(controller->getChildIndex(), c.part);
    }
    ASSERT_EQ(hud->messages.size(), 1u);
    EXPECT_TRUE(controller->isHeldByMessage());
    EXPECT_EQ(state(), GameStatePause::Instance());

    const int left = controller->getLeftTime();
    const std::vector<int> shown = hud->times;
    const int frames = probe()->frames;
    tick(kFrame, 6 * 60);
    EXPECT_EQ(controller->getLeftTime(), left);
    EXPECT_EQ(hud->times, shown);
    EXPECT_EQ(probe()->frames, frames);

    PopConfirmLayer* box = nullptr;
    for (kite::Node* child : hud->getChildren())
      if (auto* found = dynamic_cast<PopConfirmLayer*>(child)) box = found;
    ASSERT_NE(box, nullptr);
    if (c.ok) {
      box->okButtonOnTouch(box, kite::ui::Widget::TouchEventType::ENDED);
    } else {
      box->closeButtonOnTouch(box, kite::ui::Widget::TouchEventType::ENDED);
    }
    EXPECT_FALSE(controller->isHeldByMessage());
    EXPECT_EQ(state(), GameStateRun::Instance());
    tick(1.0f);
    EXPECT_EQ(controller->getLeftTime(), left - 1);
    EXPECT_GT(probe()->frames, frames);

    std::remove((scratch.dir / saved).c_str());
    GameBLL::destroyInstance();
    controller = nullptr;
  }
}

// With the shipped level no better, or missing, the stage cannot start: no
// scene is built and nothing is said on a stage that never shows.
TEST_F(GameBLLTest, AStageWhoseFirstPartHasNoHeroIsNotBuilt) {
  const std::vector<kite::Value> heroless = {levelEntity("StageProbeEntity", 200, 300)};
  const struct {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"shipped without hero", [&] { stage_test_support::writeLevelFile(resource("levels/child1.plist"), heroless); }},
      {"saved and shipped without hero",
       [&] { stage_test_support::writeLevelFile(scratch.dir / "2.03/levels/child1.plist", heroless); }},
      {"saved damaged, shipped missing",
       [&] {
         scratch.dir.write("2.03/levels/child1.plist", "\x01 not a level");
         std::remove(resource("levels/child1.plist").c_str());
       }},
  };
  kite::FileUtils::getInstance()->createDirectory(scratch.dir / "2.03/levels");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    kite::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(startStage(), nullptr);
    EXPECT_TRUE(hud->messages.empty());
    GameBLL::destroyInstance();
    controller = nullptr;
  }
}

TEST_F(GameBLLTest, TouchesDragBodiesInThePlayLayersSpace) {
  startStage();
  // The camera moved: the probe at (200, 300) in the layer shows at (100, 250).
  controller->getGameLayer()->setPosition(-100, -50);
  auto* touch = new kite::Touch();
  touch->setTouchInfo(0, 600, 100);
  EXPECT_FALSE(controller->onTouchBegan(touch, nullptr));
  touch->release();

  touch = new kite::Touch();
  touch->setTouchInfo(0, 100, 720 - 250);
  ASSERT_TRUE(controller->onTouchBegan(touch, nullptr));
  b2MouseJoint* joint = controller->getBox2d()->getDragJoint();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(box2d_compat::userEntity(joint->GetBodyB()), probe());
  touch->setTouchInfo(0, 132, 720 - 250);
  controller->onTouchMoved(touch, nullptr);
  // The director's projection leaves a fraction of a pixel.
  EXPECT_NEAR(joint->GetTarget().x * 32, 232.0f, 1.0f);
  EXPECT_NEAR(joint->GetTarget().y * 32, 300.0f, 1.0f);
  controller->onTouchEnded(touch, nullptr);
  EXPECT_EQ(controller->getBox2d()->getDragJoint(), nullptr);
  touch->release();
}

TEST_F(GameBLLTest, RemovedEntitiesGetNoMoreUpdates) {
  startStage();
  StageProbeEntity* entity = probe();
  entity->retain();
  controller->removeEntity(entity);
  const int frames = entity->frames;
  tick(kFrame, 3);
  EXPECT_EQ(entity->frames, frames);
  EXPECT_EQ(controller->getLevelConfig()->getEntities().size(), 2);
  entity->release();
}

}  // namespace game_bll_test
