#pragma once
// Fairy 0: a speed boost. Its energy refills faster while the hero stands;
// the skill spends all of it at 40 a second, boosting the hero's speed
// meanwhile.
#include "hero/HeroBuff.h"
#include "hero/PetBase.h"

class EntitySprite : public PetBase {
 public:
  static constexpr int kNumber = 0;
  static constexpr float kStandingRefill = 15.0f;
  static constexpr float kMovingRefill = 5.0f;
  // Energy spent per second of boost.
  static constexpr float kDrainPerSecond = 40.0f;

  static EntitySprite* create();

  // A boost still running is withdrawn with the fairy.
  ~EntitySprite() override;

  bool init() override;
  void update(float dt) override;
  // The boost with the HUD's button off until it ends; a walking hero runs.
  void skillA() override;
  // The stronger boost, without the button or the run.
  void skillB() override;
  // A dash: 60 energy, the hero fades out, jumps 400 px ahead, fades in.
  void skillC() override;

 private:
  EntitySprite();
  // Drains the energy, then ends the boost.
  void runBoost(HeroBuff* buff, bool withButton);

  HeroBuff speedBuffA;
  HeroBuff speedBuffB;
};
