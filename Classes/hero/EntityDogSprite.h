#pragma once
// Fairy 1: a close-range strike. Its energy grows only when the hero is hit;
// the skill costs 25, plays a strike effect on the hero and, when the effect
// ends, kills the enemies in reach ahead of the hero.
#include "hero/PetBase.h"

class EntityDogSprite : public PetBase {
 public:
  static constexpr int kNumber = 1;
  static constexpr float kStrikeCost = 25.0f;
  // The button comes back this long after a strike, if energy allows.
  static constexpr float kButtonDelay = 3.0f;
  // Reach in the hero's facing frame; neither has a lower bound.
  static constexpr float kReachAhead = 100.0f;
  static constexpr float kReachAbove = 170.0f;
  static constexpr const char* kEffectFile = "KiteRes/Armatures/fairy02skill01.ksb";

  static EntityDogSprite* create();

  bool init() override;
  void skillA() override;
  // Removes the effect and kills the slimes, pea shooters, clouds and
  // rabbits of the level within reach.
  virtual void onSkillEffectEnd();

  kite::Node* getSkillEffect() const { return skillEffect; }

 private:
  EntityDogSprite() = default;

  kite::Node* skillEffect = nullptr;
};
