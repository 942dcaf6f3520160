/*
 * Fairy 2's card: skillA throws a card from the hero and spends a third of full energy. update
 * gives the same third back every 40 seconds, capped at full energy.
 */
#include "hero/EntityMagicSprite.h"

#include <algorithm>
#include <new>

#include "hero/HeroBase.h"
#include "hero/YellowCard.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"

EntityMagicSprite* EntityMagicSprite::create() {
  return kite::finishCreate(new (std::nothrow) EntityMagicSprite(),
                            [](EntityMagicSprite* fairy) { return fairy->init(); });
}

bool EntityMagicSprite::init() { return initFairy(kNumber); }

void EntityMagicSprite::update(float dt) {
  PetBase::update(dt);
  refillTimer += dt;
  // The timer resets to zero rather than dropping by 40, so time past 40 s within that frame is
  // lost. With MaxEnergy 90, a refill adds 29.97.
  if (refillTimer > kRefillSeconds) {
    const double refilled = spriteModel.Energy + static_cast<double>(spriteModel.MaxEnergy) * kCardShare;
    spriteModel.Energy = static_cast<float>(std::min(refilled, static_cast<double>(spriteModel.MaxEnergy)));
    showEnergy();
    refillTimer = 0.0f;
  }
}

void EntityMagicSprite::skillA() {
  // Without an owner or a parent no card is made, yet the energy below is still spent.
  if (owner != nullptr && getParent() != nullptr) {
    if (YellowCard* card = YellowCard::create()) {
      card->createBodyAt(owner->getPosition());
      card->setVelocity(kite::Vec2(static_cast<float>(owner->getLastDirection()) * kCardSpeed, 0.0f));
      getParent()->addChild(card);
    }
  }
  setSkillButtonEnabled(false);
  spriteModel.Energy = static_cast<float>(spriteModel.Energy + static_cast<double>(spriteModel.MaxEnergy) * -kCardShare);
  showEnergy();
  runAction(kite::Sequence::create(kite::DelayTime::create(kButtonDelay), kite::CallFunc::create([this]() {
                                     // The button comes back after a second only if another card
                                     // is affordable: at least 33.3 energy when MaxEnergy is 100.
                                     if (spriteModel.Energy >= spriteModel.MaxEnergy * kCardShare)
                                       setSkillButtonEnabled(true);
                                   }),
                                   nullptr));
}
