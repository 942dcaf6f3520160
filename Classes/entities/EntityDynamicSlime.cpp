#include "entities/EntityDynamicSlime.h"

#include <cmath>
#include <new>

#include "entities/EnemySupport.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/TimelineDisplay.h"
#include "hero/HeroActionState.h"
#include "hero/HeroBase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"

namespace {

constexpr int kSlimeLandType = 2;
constexpr int kSlimeCardType = 1001;
// A contact whose normal leans less than this off the horizontal is a side
// hit; a corner met while a body settles need not be exactly level.
constexpr float kSideNormalTolerance = 0.05f;

}  // namespace

EntityDynamicSlime* EntityDynamicSlime::create() {
  return kite::finishCreate(new (std::nothrow) EntityDynamicSlime(),
                            [](EntityDynamicSlime* slime) { return slime->init(); });
}

bool EntityDynamicSlime::init() {
  if (!EntityBase::init()) return false;
  editorSprite = addHiddenPicture(this, kPicture);
  // Drawn above the picture.
  skeleton = rig::SkeletonAnimation::createWithFile(kSkeletonFile, kAtlasFile, 1.0f);
  if (skeleton != nullptr) {
    addChild(skeleton);
    skeleton->setAnimation(0, kAnimation, true);
  }
  state = SlimeState::Idle;
  return true;
}

void EntityDynamicSlime::update(float /*dt*/) {
  if (_body == nullptr || state == SlimeState::Dead) return;
  meetHeroStillTouching();
  if (contacts.empty() || state != SlimeState::Walk || _body == nullptr) return;
  // Freed from what held it against a wall, it turns from the wall.
  if (pressedOn(direction) && !pressedOn(-direction)) direction = -direction;
  const float speed = static_cast<float>(direction) * kWalkSpeed;
  enemy_support::pushToVelocity(_body, b2Vec2(speed, 0.0f));
  if (skeleton != nullptr) skeleton->setScaleX(static_cast<float>(-direction));
}

void EntityDynamicSlime::setFlipX(bool flip) {
  if (flip && skeleton != nullptr && skeleton->getSkeleton() != nullptr) skeleton->getSkeleton()->flipX = 1;
  _flipX = flip;
}

void EntityDynamicSlime::setPositionFromBody(const kite::Vec2& position) {
  if (state != SlimeState::Dead) setPosition(position.x, position.y - kNodeDrop);
}

b2Body* EntityDynamicSlime::createBody() {
  _body = enemy_support::createEnemyBody(this, editorSprite->getBoundingBox().size, kBodyInset);
  return _body;
}

void EntityDynamicSlime::onKilled() {
  enemy_support::leaveStage(this, skeleton);
  // Destroyed after this step: nothing may push it, or queue it again.
  _body = nullptr;
  enemy_support::runJumpAwayDeath(this, direction);
}

void EntityDynamicSlime::beginContact(EntityBase* other, b2Contact* contact) {
  if (state == SlimeState::Idle) {
    direction = -direction;
    setState(SlimeState::Walk);
  }
  if (contacts.count(other) != 0) return;
  const float normalY = enemy_support::contactNormalY(this, contact);
  const int type = other->getType();
  if (type == kSlimeCardType) {
    setState(SlimeState::Stunned);
    return;
  }
  if (type == GameEnum::kTypeHero) meetHero(static_cast<HeroBase*>(other), normalY);
  contacts.insert(other);
  // Side hits on anything solid but the ground send it away from what it
  // touched. Met head on, that turns it round; hit from behind (the hero
  // catching it up, or pushing it back into a wall) it walks on, where a
  // plain turn would leave it pressed into the hero for as long as he holds.
  const b2Fixture* head = enemy_support::otherFixture(this, contact)->GetBody()->GetFixtureList();
  if (type != kSlimeLandType && !head->IsSensor() && std::abs(normalY) < kSideNormalTolerance) {
    const float towardOther = enemy_support::normalTowardOther(this, contact).x;
    const int away = towardOther > 0.0f ? -1 : towardOther < 0.0f ? 1 : -direction;
    // Pushed into a wall by the hero it keeps facing the wall: turned, it
    // would push back at him and keep him from climbing over it.
    if (!pressedOn(away)) direction = away;
  }
}

void EntityDynamicSlime::meetHero(HeroBase* hero, float normalY) {
  if (enemy_support::isStomp(normalY)) {
    hero->beAttacked(0);
    setState(SlimeState::Dead);
    return;
  }
  const b2Body* heroBody = hero->getBody();
  const bool onRight = heroBody == nullptr || heroBody->GetPosition().x >= _body->GetPosition().x;
  hero->beAttackedFromSide(onRight ? 1 : -1);
}

void EntityDynamicSlime::meetHeroStillTouching() {
  for (b2ContactEdge* edge = _body->GetContactList(); edge != nullptr; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (!contact->IsTouching() || !contact->IsEnabled()) continue;
    EntityBase* other = box2d_compat::userEntity(enemy_support::otherFixture(this, contact));
    if (other == nullptr || other->getType() != GameEnum::kTypeHero) continue;
    auto* hero = static_cast<HeroBase*>(other);
    if (!hero->isInvincible() && hero->getActionState() != HeroActionState::Die)
      meetHero(hero, enemy_support::contactNormalY(this, contact));
    return;
  }
}

bool EntityDynamicSlime::pressedOn(int side) {
  for (b2ContactEdge* edge = _body->GetContactList(); edge != nullptr; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (!contact->IsTouching() || !contact->IsEnabled()) continue;
    b2Fixture* theirs = enemy_support::otherFixture(this, contact);
    EntityBase* other = box2d_compat::userEntity(theirs);
    if (theirs->IsSensor() || other == nullptr || other->getType() == kSlimeLandType) continue;
    const b2Vec2 toward = enemy_support::normalTowardOther(this, contact);
    if (std::abs(toward.y) < kSideNormalTolerance && toward.x * static_cast<float>(side) > 0.0f) return true;
  }
  return false;
}

void EntityDynamicSlime::endContact(EntityBase* other, b2Contact* /*contact*/) { contacts.erase(other); }

void EntityDynamicSlime::preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  if (other->getType() == kType) contact->SetEnabled(false);
}

bool EntityDynamicSlime::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), editorSprite->getBoundingBox().size, point);
}

void EntityDynamicSlime::setEditorMode(bool on) {
  editorSprite->setVisible(on);
  if (skeleton != nullptr) skeleton->setVisible(!on);
}

void EntityDynamicSlime::setState(SlimeState next) {
  if (next == state) return;
  state = next;
  if (next == SlimeState::Stunned) {
    runAction(kite::Sequence::create(kite::DelayTime::create(kStunSeconds),
                                     kite::CallFunc::create([this]() { setState(SlimeState::Walk); }), nullptr));
  } else if (next == SlimeState::Dead) {
    onKilled();
  }
}

KITE_REGISTER_ENTITY(EntityDynamicSlime)
