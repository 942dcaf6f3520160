/*
 * Fairy 3's rewind: onSkillTouch switches skillActive on and off. Each frame, update either
 * records the hero's position and refills energy, or drains energy and steers the hero's pull
 * joint to the newest recorded position.
 */
#include "hero/EntityTimeSprite.h"

#include <algorithm>
#include <new>

#include "hero/HeroBase.h"
#include "base/Create.h"
#include "base/Log.h"

namespace {

// These are the touch phase codes that onSkillTouch receives.
constexpr int kTouchBegan = 0;
constexpr int kTouchMoved = 1;
constexpr int kTouchEnded = 2;
constexpr int kTouchCancelled = 3;

}  // namespace

EntityTimeSprite* EntityTimeSprite::create() {
  return kite::finishCreate(new (std::nothrow) EntityTimeSprite(),
                            [](EntityTimeSprite* fairy) { return fairy->init(); });
}

bool EntityTimeSprite::init() { return initFairy(kNumber); }

void EntityTimeSprite::onSkillTouch(int touchType) {
  if (touchType == kTouchBegan || touchType == kTouchMoved) {
    kite::log("        releaseSkill();");
    skillActive = true;
  } else if (touchType == kTouchEnded || touchType == kTouchCancelled) {
    skillActive = false;
    if (owner != nullptr) owner->destroyMouseJoint();
  }
}

void EntityTimeSprite::skillA() { skillActive = false; }

void EntityTimeSprite::update(float dt) {
  PetBase::update(dt);
  if (owner == nullptr) return;
  if (skillActive) {
    spriteModel.Energy = std::max(0.0f, spriteModel.Energy - kDrainPerSecond * dt);
    showEnergy();
    // The hero stops moving once energy reaches zero or the path runs out, but skillActive stays
    // set until the touch ends.
    if (!positionHistory.empty() && spriteModel.Energy > 0.0f) {
      const kite::Vec2 back = positionHistory.back();
      positionHistory.pop_back();
      owner->setMouseJointPosition(back);
      showEnergy();
    }
  } else {
    // Each frame without rewind adds one point, so one frame of rewind undoes one frame of travel.
    positionHistory.push_back(owner->getPosition());
    spriteModel.Energy = std::min(spriteModel.Energy + kRefillPerSecond * dt, spriteModel.MaxEnergy);
    showEnergy();
  }
}
