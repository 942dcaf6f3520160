#pragma once
// The game controller of one stage: builds the stage scene and runs it.
// A fresh one serves every stage; the scene router destroys it whenever the
// player enters or leaves a stage. For now it builds an empty stage scene
// and holds the physics world of the current child level. It carries the
// player's control word as its second base.
#include "IUIControl.h"
#include "base/Ref.h"

namespace kite {
class Scene;
}
class LevelSelectInfo;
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

  // The stage scene for the chosen level, or null when the stage cannot be
  // built.
  kite::Scene* createGameScene(LevelSelectInfo* info);

  // Drops the physics world of the last child level, with every body and
  // joint in it, and makes a new one: loading a child level starts here.
  ZQBox2d* createBox2d();
  // Null before the first child level.
  ZQBox2d* getBox2d() const { return _box2d; }
  // Every entity builds its body in this world; null without one.
  b2World* getWorld() const;
  // The level frame's body, which mouse joints anchor on.
  b2Body* getGroundBody() const;

 private:
  GameBLL() = default;
  ~GameBLL() override;
  static GameBLL* s_instance;

  ZQBox2d* _box2d = nullptr;
};
