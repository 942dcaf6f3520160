/*
 * Drains a fairy's energy in a straight line. startWithTarget records the energy present when the
 * action begins, and each update rewrites the energy as a falling share of that amount.
 */
#include "hero/SkillQuick.h"

#include <new>

#include "hero/PetBase.h"
#include "base/Create.h"

SkillQuick* SkillQuick::create(float duration) {
  return kite::finishCreate(new (std::nothrow) SkillQuick(),
                            [duration](SkillQuick* action) { return action->initWithDuration(duration); });
}

void SkillQuick::startWithTarget(kite::Node* target) {
  kite::ActionInterval::startWithTarget(target);
  if (auto* pet = dynamic_cast<PetBase*>(target)) startEnergy = pet->getSpriteModel().Energy;
}

void SkillQuick::update(float t) {
  auto* pet = dynamic_cast<PetBase*>(_target);
  if (pet == nullptr) return;
  SpriteModel& fairy = pet->getSpriteModel();
  // t runs from 0 to 1 over the duration. With 80 at the start, t = 0.25 leaves 60 and t = 1
  // leaves 0.
  fairy.Energy = static_cast<float>((1.0 - static_cast<double>(t)) * static_cast<double>(startEnergy));
  pet->showEnergy();
  if (fairy.Energy < 0.0f) fairy.Energy = 0.0f;
}
