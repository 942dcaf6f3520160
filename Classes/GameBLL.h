#pragma once
// The game controller of one stage: builds the stage scene and runs it.
// A fresh one serves every stage; the scene router destroys it whenever the
// player enters or leaves a stage. For now it builds an empty stage scene.
#include "base/Ref.h"

namespace kite {
class Scene;
}
class LevelSelectInfo;

class GameBLL : public kite::Ref {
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

 private:
  GameBLL() = default;
  static GameBLL* s_instance;
};
