/*
 * Stands in for the game HUD so tests can read back what it was asked to show. Each setter appends
 * its value to a public vector, and each show or result call bumps a counter or sets a flag,
 * keeping the whole call order for inspection. HP and messages are also passed on to GameUILayer,
 * so the real bar and confirm box still appear. The other overrides replace the base behaviour.
 */
#pragma once
// A HUD that records what the controller and the play layer ask it to show.
#include <new>
#include <string>
#include <vector>

#include "hud/GameUILayer.h"
#include "base/Create.h"

namespace stage_test_support {

class RecordingGameUILayer : public GameUILayer {
 public:
  // Built through kite::finishCreate with init() as its setup step, in the same way as the
  // engine's own create functions.
  static RecordingGameUILayer* create() {
    return kite::finishCreate(new (std::nothrow) RecordingGameUILayer(),
                              [](RecordingGameUILayer* hud) { return hud->init(); });
  }

  void setTime(int seconds) override { times.push_back(seconds); }
  void setGold(int count) override { gold.push_back(count); }
  void setStar(int count) override { stars.push_back(count); }
  void setKeyIcon(int count) override { keys.push_back(count); }
  void showWinResult(LevelModel* /*level*/) override { ++winResults; }
  void showFailResult(LevelModel* /*level*/) override { ++failResults; }
  void showGoArmature() override { goShown = true; }
  void hideGoArmature() override { goShown = false; }
  void setHpPercent(float percent) override {
    hp.push_back(percent);
    // Passing HP on keeps the real HP bar in step with the recorded values.
    GameUILayer::setHpPercent(percent);
  }
  PopConfirmLayer* showMessage(const std::string& text) override {
    messages.push_back(text);
    // Returns the base layer's box so callers can still press its buttons.
    return GameUILayer::showMessage(text);
  }

  std::vector<int> times;
  std::vector<int> gold;
  std::vector<int> stars;
  std::vector<int> keys;
  std::vector<float> hp;
  std::vector<std::string> messages;
  int winResults = 0;
  int failResults = 0;
  // Holds only the last show or hide, not a count of them.
  bool goShown = false;
};

}  // namespace stage_test_support
