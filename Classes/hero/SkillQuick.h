#pragma once
// Drains a fairy's skill energy to zero over the duration, keeping the
// HUD's skill bar in step. Its target must be a PetBase; others are left
// alone.
#include "hero/SkillBase.h"

class SkillQuick : public SkillBase {
 public:
  // Null when the interval cannot be initialised.
  static SkillQuick* create(float duration);

  // Takes the fairy's energy at the start as the amount to drain.
  void startWithTarget(kite::Node* target) override;
  // Energy = (1 − t) × the starting energy, shown on the bar.
  void update(float t) override;

 private:
  SkillQuick() = default;

  float startEnergy = 0.0f;
};
