#pragma once
// The chosen stage and difficulty, carried into a change to a stage.
#include <cstdint>

#include "base/Ref.h"

class LevelSelectInfo : public kite::Ref {
 public:
  // Both fields 0; null when memory runs out.
  static LevelSelectInfo* create();
  virtual bool init() { return true; }

  // LevelIndex of the chosen main level.
  int32_t LevelIndex = 0;
  // The difficulty chosen on the stage map; kept for a restart.
  int32_t Difficulty = 0;
};
