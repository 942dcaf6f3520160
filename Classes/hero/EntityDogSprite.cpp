/*
 * Fairy 1's strike: skillA pays the energy, turns the HUD button off for a while and plays an
 * effect node on the hero. When the effect's timeline reaches its last frame, or at once if no
 * timeline loads, onSkillEffectEnd removes the node and kills each level entity of a strike type
 * inside the reach box ahead of the hero.
 */
#include "hero/EntityDogSprite.h"

#include <new>

#include "entities/EntityBase.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "stage/LevelConfigInfo.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "base/Vector.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"

namespace {

// Puts the effect 70 px below the hero's origin.
constexpr float kEffectY = -70.0f;

// Slime, pea shooter, cloud and rabbit.
bool isStrikeTarget(int type) { return type == 12 || type == 7 || type == 9 || type == 8; }

}  // namespace

EntityDogSprite* EntityDogSprite::create() {
  return kite::finishCreate(new (std::nothrow) EntityDogSprite(), [](EntityDogSprite* fairy) { return fairy->init(); });
}

bool EntityDogSprite::init() { return initFairy(kNumber); }

void EntityDogSprite::skillA() {
  setSkillButtonEnabled(false);
  spriteModel.Energy -= kStrikeCost;
  showEnergy();
  // Energy is checked again when the delay ends. With 30 energy a strike leaves 5, so the button
  // stays off until energy is back at 25 or more.
  runAction(kite::Sequence::create(kite::DelayTime::create(kButtonDelay), kite::CallFunc::create([this]() {
                                     if (spriteModel.Energy >= kStrikeCost) setSkillButtonEnabled(true);
                                   }),
                                   nullptr));
  if (owner == nullptr) return;
  skillEffect = kite::SceneLoader::getInstance()->createNode(kEffectFile);
  // Falls back to an empty node, so skillEffect is not null past this point and onSkillEffectEnd
  // has a node to remove.
  if (skillEffect == nullptr) skillEffect = kite::Node::create();
  // A scale x of 1 or -1 mirrors the effect to the hero's last direction.
  skillEffect->setScaleX(static_cast<float>(owner->getLastDirection()));
  skillEffect->setPositionY(kEffectY);
  owner->addChild(skillEffect);
  editor::timeline::ActionTimeline* timeline = kite::SceneLoader::getInstance()->createTimeline(kEffectFile);
  if (timeline == nullptr) {
    onSkillEffectEnd();
    return;
  }
  skillEffect->runAction(timeline);
  timeline->gotoFrameAndPlay(0, false);
  timeline->setLastFrameCallFunc([this]() { onSkillEffectEnd(); });
}

void EntityDogSprite::onSkillEffectEnd() {
  if (skillEffect != nullptr) {
    skillEffect->removeFromParentAndCleanup(true);
    skillEffect = nullptr;
  }
  GameBLL* game = GameBLL::getInstance();
  HeroBase* hero = game->getHero();
  LevelConfigInfo* level = game->getLevelConfig();
  if (hero == nullptr || level == nullptr) return;
  const kite::Vec2 h = hero->getPosition();
  const bool facingRight = hero->getLastDirection() == 1;
  // Held here: a killed entity may leave the level's list.
  kite::Vector<EntityBase*> struck;
  for (EntityBase* entity : level->getEntities()) {
    if (!isStrikeTarget(entity->getType())) continue;
    const kite::Vec2 e = entity->getPosition();
    // Mirrored so that d.x grows ahead of the hero. Facing left, an enemy 60 px to the left gives
    // d.x = 60, which is inside kReachAhead.
    const kite::Vec2 d = facingRight ? e - h : h - e;
    if (d.x <= kReachAhead && d.y <= kReachAbove) struck.pushBack(entity);
  }
  for (EntityBase* entity : struck) entity->onKilled();
}
