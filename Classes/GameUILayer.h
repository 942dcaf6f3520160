#pragma once
// The stage HUD over the play layer. For now a bare layer with the calls
// the game controller and the play layer make; each shows nothing yet.
#include <string>

#include "DataModels.h"
#include "2d/Layer.h"

class GameUILayer : public kite::Layer {
 public:
  static GameUILayer* create();

  // Remaining stage time in seconds.
  virtual void setTime(int /*seconds*/) {}
  virtual void setGold(int /*count*/) {}
  virtual void setStar(int /*count*/) {}
  // One key icon per call while count ≥ 1; none below.
  virtual void setKeyIcon(int /*count*/) {}
  // The result popup for the stage record.
  virtual void showWinResult(LevelModel* /*level*/) {}
  virtual void showFailResult(LevelModel* /*level*/) {}
  // The "Go" hint near the map's end.
  virtual void showGoArmature() {}
  virtual void hideGoArmature() {}
  // The hero's hit points and its fairy's skill energy, 0 to 100.
  virtual void setHpPercent(float /*percent*/) {}
  virtual void setSkillPercent(float /*percent*/) {}
  // The skill button's normal and pressed pictures.
  virtual void setSkillButtonTextures(const std::string& /*normal*/, const std::string& /*pressed*/) {}
  // The skill button bright and touchable, or dimmed and not.
  virtual void setSkillButtonEnabled(bool /*enabled*/) {}
  // The flash when the hero is hit.
  virtual void playHurtEffect() {}
};
