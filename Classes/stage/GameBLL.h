#pragma once
// The game controller of one stage: builds the stage scene from a level
// record, loads its child levels one after another (each with its own map,
// level file, physics world and hero), steps them through a small state
// machine, keeps the stage's counters, scores the result, and hands touches
// on the play area to the physics drag. A fresh one serves every stage; the
// scene router destroys it whenever the player enters or leaves a stage.
// It carries the player's control word as its second base.
#include <string>
#include <vector>

#include "data/DataModels.h"
#include "hud/IUIControl.h"
#include "stage/StateMachine.h"
#include "base/Ref.h"
#include "base/Vector.h"

namespace kite {
class Event;
class Scene;
class Touch;
}  // namespace kite
class EntityBase;
class GameLayer;
class GameUILayer;
class HeroBase;
class LevelConfigInfo;
class LevelSelectInfo;
class PopConfirmLayer;
class ZQBox2d;
class b2Body;
class b2World;

class GameBLL : public kite::Ref, public IUIControl {
 public:
  // Created on first use.
  static GameBLL* getInstance();
  // Null when none exists.
  static GameBLL* getInstanceIfExists();
  // Lets go of the controller; the next getInstance makes a new one.
  static void destroyInstance();

  virtual GameUILayer* getGameUILayer() { return gameUILayer; }
  // The controller keeps the layers it is given until it goes or replaces
  // them.
  virtual void setGameUILayer(GameUILayer* layer);
  virtual GameLayer* getGameLayer() { return gameLayer; }
  virtual void setGameLayer(GameLayer* layer);
  virtual HeroBase* getHero() { return hero; }
  virtual void setHero(HeroBase* value) { hero = value; }
  virtual int getLeftTime() { return leftTime; }
  virtual void setLeftTime(int value) { leftTime = value; }
  virtual int getGoldCount() { return goldCount; }
  virtual void setGoldCount(int value) { goldCount = value; }
  virtual int getStarCount() { return starCount; }
  virtual void setStarCount(int value) { starCount = value; }
  virtual int getKeyCount() { return keyCount; }
  virtual void setKeyCount(int value) { keyCount = value; }

  // Runs the stage, opening the level's unseen dialogue first.
  virtual void startGame();
  // The same stage and difficulty again, through the scene router.
  virtual void restartGame();
  virtual void readyGame();
  virtual void pauseGame();
  // The stage is won: scored, paid and its result shown. Counts once per
  // stage, and only while running.
  virtual void gameWin();
  // The hero died or the time ran out: the revive offer.
  virtual void heroDie();
  // The revive offer was declined: the stage is lost.
  virtual void gameFail(kite::Ref* sender);
  // The hero lives again; after the time ran out it gets the stage's time
  // limit anew.
  virtual void heroReborn(kite::Ref* sender);
  // Every frame, from the scheduler.
  virtual void update(float dt);
  // The running state's frame: the one-second tick, the physics step, the
  // camera, the map's end and the entities' updates.
  virtual void runGame(float dt);
  virtual void addBodyToDestroy(EntityBase* entity);
  // Takes the entity out of the level's list: no more updates or pauses.
  virtual void removeEntity(EntityBase* entity);
  // The drag of a body by touch, in the play layer's space.
  virtual bool onTouchBegan(kite::Touch* touch, kite::Event* event);
  virtual void onTouchMoved(kite::Touch* touch, kite::Event* event);
  virtual void onTouchEnded(kite::Touch* touch, kite::Event* event);
  virtual void onTouchCancelled(kite::Touch* touch, kite::Event* event);

  // The stage scene for the chosen level, or null, with a log line, when the
  // level does not exist, has no child level or its first part no hero.
  kite::Scene* createGameScene(LevelSelectInfo* info);
  // A new world, play layer, frame and level file for child level `index`.
  void loadChildLevel(int index);
  // The child level's entities into the play layer, with their bodies.
  void loadLevelFile(LevelModel* child);
  // Moves on to the next child level after a short blackout; false on the
  // last one.
  bool nextChildLevel();
  // Scores the run into the level record; a better total is stored.
  void saveScore(bool win);
  void addGold(int n);
  void addStar(int n);
  void addKey(int n);

  // Stops the old play layer, then drops the physics world of the last child
  // level with every body and joint in it, and makes a new one.
  ZQBox2d* createBox2d();
  // Null before the first child level.
  ZQBox2d* getBox2d() const { return box2d; }
  // Every entity builds its body in this world; null without one.
  b2World* getWorld() const;
  // The level frame's body, which mouse joints anchor on.
  b2Body* getGroundBody() const;

  kite::Vector<EntityBase*>& getColorBricks() { return colorBricks; }
  kite::Vector<EntityBase*>& getColorCtrls() { return colorCtrls; }
  LevelConfigInfo* getLevelConfig() const { return levelConfig; }
  StateMachine<GameBLL>* getStateMachine() const { return stateMachine; }
  kite::Scene* getGameScene() const { return gameScene; }
  LevelModel& getLevelModel() { return levelModel; }
  // True from a holding message's showing until every one is answered.
  bool isHeldByMessage() const { return messagesHolding > 0; }
  // A message on the HUD that stops the stage until it is answered: the
  // play stops where it is, and a stage still starting waits for it. Null,
  // showing nothing, without a HUD.
  PopConfirmLayer* showHoldingMessage(const std::string& text);
  int getChildIndex() const { return childIndex; }
  const std::vector<LevelModel*>& getChildLevels() const { return childLevels; }

 private:
  GameBLL();
  ~GameBLL() override;
  static GameBLL* s_instance;
  // Stops the play layer, then deletes the world.
  void deleteBox2d();
  // A saved level that gave no entity, or no hero, would be a stage with
  // the clock running and nothing to play: the shipped level stands in for
  // it, and the HUD says so. The file stays for the editor to keep aside.
  void playShippedForUnplayableCopy();
  // The running state, or the pause while the message holds the stage.
  void resumePlay();
  // The stage stands still under the damaged-level message (its clock would
  // run out, its hero walk on under a held joypad, while the player reads)
  // until either of the box's buttons answers it.
  void holdForMessage(PopConfirmLayer* box);
  void releaseMessageHold();

  GameUILayer* gameUILayer = nullptr;
  GameLayer* gameLayer = nullptr;
  HeroBase* hero = nullptr;
  int leftTime = 0;
  int goldCount = 0;
  int starCount = 0;
  int keyCount = 0;
  kite::Vector<EntityBase*> colorBricks;
  kite::Vector<EntityBase*> colorCtrls;
  kite::Scene* gameScene = nullptr;
  std::vector<LevelModel*> childLevels;
  int childIndex = 0;
  float timeAccumulator = 0.0f;
  int levelIndex = 0;
  ZQBox2d* box2d = nullptr;
  LevelModel levelModel{};
  LevelConfigInfo* levelConfig = nullptr;
  // Set by the first win of the stage; later ones are ignored.
  bool stageWon = false;
  // The stage's parts share one hero's health: the hit points the last
  // part's hero left with, for the next part's; negative before any.
  int heroHp = -1;
  // A revival restores full hit points but not the no-hurt score of a hero
  // that was hurt.
  bool heroWasHurt = false;
  // The messages on show that hold the stage.
  int messagesHolding = 0;
  StateMachine<GameBLL>* stateMachine = nullptr;
};
