#pragma once
// The scene router: every change of screen goes through changeScene by
// number.
//   0 menu, 1 and 2 a stage (LevelSelectInfo argument), 3 title, 4 set-up,
//   5 stage selection, 6 fairy selection, 7 editor level chooser, 8 editor
//   (kite::__Integer argument: the level), 9 logo.
// 0, 1, 2 and 5 destroy the game controller first; 4 to 7 slide the new
// scene in from the right over 0.2 s, the others replace the running scene
// at once. Other numbers do nothing.
#include "base/Ref.h"

class ZQSystem : public kite::Ref {
 public:
  // Created on first use and kept to the end of the process.
  static ZQSystem* getInstance();

  virtual bool init() { return true; }
  // The caller keeps ownership of `argument`.
  virtual void changeScene(int id, kite::Ref* argument = nullptr);

  static constexpr int kMenu = 0;
  static constexpr int kStage = 1;
  static constexpr int kStageAgain = 2;
  static constexpr int kTitle = 3;
  static constexpr int kSetup = 4;
  static constexpr int kStageSelect = 5;
  static constexpr int kSpriteSelect = 6;
  static constexpr int kEditorSelect = 7;
  static constexpr int kEditor = 8;
  static constexpr int kLogo = 9;

 private:
  ZQSystem() = default;
};
