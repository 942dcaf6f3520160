#pragma once
// Fairy 2: the card. Each card costs a third of full energy, and a third is
// given back every 40 seconds whatever the hero does.
#include "hero/PetBase.h"

class EntityMagicSprite : public PetBase {
 public:
  static constexpr int kNumber = 2;
  // The share of full energy a card costs and a refill gives.
  static constexpr double kCardShare = 0.333;
  static constexpr float kRefillSeconds = 40.0f;
  // Card speed along the hero's facing, in metres per second.
  static constexpr float kCardSpeed = 30.0f;
  // The button comes back this long after a card, if energy allows.
  static constexpr float kButtonDelay = 1.0f;

  static EntityMagicSprite* create();

  bool init() override;
  void update(float dt) override;
  // A card from the hero's position along its facing, added beside the fairy.
  void skillA() override;

  float getRefillTimer() const { return refillTimer; }

 private:
  EntityMagicSprite() = default;

  float refillTimer = 0.0f;
};
