#pragma once
// Fairy 3: the rewind. While the skill button is not held the fairy records
// the hero's position every frame; while it is held the hero is pulled back
// along that path, one recorded frame per frame, for as long as energy and
// path last.
#include <deque>

#include "hero/PetBase.h"
#include "math/Vec2.h"

class EntityTimeSprite : public PetBase {
 public:
  static constexpr int kNumber = 3;
  static constexpr float kDrainPerSecond = 25.0f;
  static constexpr float kRefillPerSecond = 5.0f;

  static EntityTimeSprite* create();

  bool init() override;
  void update(float dt) override;
  // Pressed or dragged: the rewind runs; lifted or cancelled: it stops and
  // the hero's pull joint goes at once.
  void onSkillTouch(int touchType) override;
  // Ends the rewind (the release that fires it).
  void skillA() override;

  const std::deque<kite::Vec2>& getPositionHistory() const { return positionHistory; }

 private:
  EntityTimeSprite() = default;

  std::deque<kite::Vec2> positionHistory;
};
