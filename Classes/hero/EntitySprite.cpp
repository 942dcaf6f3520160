/*
 * Fairy 0's boost: update refills energy at a rate that depends on the hero's state, unless a
 * boost is running. skillA or skillB hands a speed buff to the buff manager for as long as the
 * current energy lasts at 40 per second, then withdraws it. skillC is a separate dash.
 */
#include "hero/EntitySprite.h"

#include <algorithm>
#include <new>

#include "hero/HeroActionState.h"
#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"
#include "hero/SkillQuick.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"

namespace {

constexpr float kBoostA = 3.0f;
constexpr float kBoostB = 4.0f;
constexpr float kDashCost = 60.0f;
constexpr float kDashFade = 0.3f;
constexpr float kDashMove = 0.1f;
constexpr float kDashDistance = 400.0f;

}  // namespace

EntitySprite* EntitySprite::create() {
  return kite::finishCreate(new (std::nothrow) EntitySprite(), [](EntitySprite* fairy) { return fairy->init(); });
}

// Only value2 of each buff is set, to 3 and 4. The buff manager is given the members' addresses.
EntitySprite::EntitySprite() {
  speedBuffA.value2 = kBoostA;
  speedBuffB.value2 = kBoostB;
}

EntitySprite::~EntitySprite() {
  HeroBuffManager::getInstance()->removeBuff(&speedBuffA);
  HeroBuffManager::getInstance()->removeBuff(&speedBuffB);
}

bool EntitySprite::init() { return initFairy(kNumber); }

void EntitySprite::update(float dt) {
  PetBase::update(dt);
  // There is no refill while skillActive is set; the boost's end clears it. At 15 per second, a
  // standing hero's 0.5 s frame adds 7.5, capped at MaxEnergy.
  if (owner == nullptr || skillActive) return;
  if (spriteModel.Energy < spriteModel.MaxEnergy) {
    const float rate = owner->getActionState() == HeroActionState::Stand ? kStandingRefill : kMovingRefill;
    spriteModel.Energy = std::min(spriteModel.Energy + rate * dt, spriteModel.MaxEnergy);
    showEnergy();
  }
}

void EntitySprite::skillA() {
  setSkillButtonEnabled(false);
  runBoost(&speedBuffA, true);
  if (owner != nullptr && owner->getActionState() == HeroActionState::Move) owner->playAnimation("test_run");
}

void EntitySprite::skillB() { runBoost(&speedBuffB, false); }

void EntitySprite::runBoost(HeroBuff* buff, bool withButton) {
  HeroBuffManager::getInstance()->addBuff(buff);
  // The duration is energy divided by the drain rate, so 100 energy gives 2.5 s. The callback
  // captures this and the buff's address.
  runAction(kite::Sequence::create(SkillQuick::create(spriteModel.Energy / kDrainPerSecond),
                                   kite::CallFunc::create([this, buff, withButton]() {
                                     skillActive = false;
                                     HeroBuffManager::getInstance()->removeBuff(buff);
                                     if (withButton) setSkillButtonEnabled(true);
                                   }),
                                   nullptr));
}

void EntitySprite::skillC() {
  spriteModel.Energy -= kDashCost;
  if (owner == nullptr) return;
  owner->runAction(kite::Sequence::create(kite::FadeOut::create(kDashFade),
                                          kite::MoveBy::create(kDashMove, kite::Vec2(kDashDistance, 0.0f)),
                                          kite::FadeIn::create(kDashFade), nullptr));
}
