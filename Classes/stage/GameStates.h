#pragma once
// The five states of a stage. Only the running state moves the world; the
// others stand still while the scheduler keeps calling the controller.
#include "stage/StateMachine.h"

class GameBLL;

// Before the stage starts; does nothing.
class GameStateReadly : public State<GameBLL> {
 public:
  static GameStateReadly* Instance();
};

// The stage plays: the controller's runGame every frame.
class GameStateRun : public State<GameBLL> {
 public:
  static GameStateRun* Instance();
  void enter(GameBLL* owner) override;
  void execute(GameBLL* owner, float dt) override;
};

// Pauses every entity of the level on entry and resumes them on exit.
class GameStatePause : public State<GameBLL> {
 public:
  static GameStatePause* Instance();
  void enter(GameBLL* owner) override;
  void exit(GameBLL* owner) override;
};

// The hero died; waits for the revive popup's answer.
class GameStateFail : public State<GameBLL> {
 public:
  static GameStateFail* Instance();
};

// The stage was won: after a short pause the next child level, if any.
class GameStateFinish : public State<GameBLL> {
 public:
  static constexpr float kDelayBeforeNextLevel = 0.2f;
  static GameStateFinish* Instance();
  void enter(GameBLL* owner) override;
  void execute(GameBLL* owner, float dt) override;

 private:
  float _timer = 0.0f;
};
