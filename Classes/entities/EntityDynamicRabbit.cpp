/*
 * Runs the hopping rabbit as a state machine driven by its timeline. update counts frames while
 * the rabbit touches something, up to a random stand count. runMoveAnimate then chains two hops
 * through the timeline's last-frame callback, and stand begins the wait again. beginContact steers
 * the state from what it meets: a card stuns it, the hero is attacked or stomps it, and anything
 * else turns it. The death paths take the body off the stage and clear _body, so later hop pushes
 * are skipped.
 */
#include "entities/EntityDynamicRabbit.h"

#include <new>

#include "ZQActionTimeLine.h"
#include "ZQUtils.h"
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

namespace {

constexpr int kRabbitLandType = 2;
constexpr int kRabbitCardType = 1001;

}  // namespace

EntityDynamicRabbit* EntityDynamicRabbit::create() {
  return kite::finishCreate(new (std::nothrow) EntityDynamicRabbit(),
                            [](EntityDynamicRabbit* rabbit) { return rabbit->init(); });
}

EntityDynamicRabbit::~EntityDynamicRabbit() {
  // A rabbit that never reached a stage still runs its timeline there.
  if (armature != nullptr) armature->stopAllActions();
  if (timeline != nullptr) timeline->release();
}

bool EntityDynamicRabbit::init() {
  if (!EntityBase::init()) return false;
  editorSprite = addHiddenPicture(this, kPicture);
  const TimelineDisplay display = addTimelineDisplay(this, kArmatureFile);
  armature = display.tree;
  timeline = display.timeline;
  // setFlipX mirrors the animation.
  _displayNode = armature;
  frameCounter = 0;
  // The first stand lasts 20 to 60 counted frames, and each finished hop phase draws a new count.
  standFrames = randomInt(kStandFramesMin, kStandFramesMax);
  jumpCount = 0;
  direction = -1;
  timeline->gotoFrameAndPlay(0, true);
  timeline->setTargetChildrenVisible(false);
  stand();
  return true;
}

void EntityDynamicRabbit::update(float /*dt*/) {
  if (contacts.empty() || state == RabbitState::Stunned) return;
  frameCounter += 1;
  // The counter must equal standFrames exactly. With standFrames 35, the 35th touching frame
  // starts a phase, and the counter then runs past it during the hops until a phase end, an attack
  // or a stun sets it back to 0.
  if (frameCounter != standFrames) return;
  state = RabbitState::Jump;
  runMoveAnimate();
}

void EntityDynamicRabbit::setPositionFromBody(const kite::Vec2& position) {
  if (state != RabbitState::Dead) setPosition(position.x, position.y - kNodeDrop);
}

b2Body* EntityDynamicRabbit::createBody() {
  _body = enemy_support::createEnemyBody(this, editorSprite->getBoundingBox().size, kBodyInset);
  return _body;
}

void EntityDynamicRabbit::onKilled() {
  enemy_support::leaveStage(this, armature);
  // Destroyed after this step: nothing may push it, or queue it again.
  _body = nullptr;
  enemy_support::cascadeOpacityThrough(this);
  runAction(kite::Sequence::create(kite::FadeOut::create(kFadeSeconds), kite::RemoveSelf::create(true), nullptr));
}

void EntityDynamicRabbit::beginContact(EntityBase* other, b2Contact* contact) {
  // A second begin from an entity already in contacts does nothing, so the same entity cannot turn
  // the rabbit twice.
  if (contacts.count(other) != 0) return;
  const float normalY = enemy_support::contactNormalY(this, contact);
  const int type = other->getType();
  // A card stuns without entering contacts, so a card alone never keeps the frame count going.
  if (type == kRabbitCardType) {
    setState(RabbitState::Stunned);
    return;
  }
  if (type == GameEnum::kTypeHero) {
    auto* hero = static_cast<HeroBase*>(other);
    if (enemy_support::isStomp(normalY)) {
      hero->beAttacked(0);
      setState(RabbitState::Dead);
    } else {
      runAttackAnimate();
      hero->beAttacked(HeroActionState::BeAttacked);
    }
    return;
  }
  contacts.insert(other);
  // Anything but the ground turns it round, whatever the normal.
  if (type != kRabbitLandType) direction = -direction;
}

void EntityDynamicRabbit::endContact(EntityBase* other, b2Contact* /*contact*/) { contacts.erase(other); }

bool EntityDynamicRabbit::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), editorSprite->getBoundingBox().size, point);
}

void EntityDynamicRabbit::setEditorMode(bool on) {
  editorSprite->setVisible(on);
  armature->setVisible(!on);
}

void EntityDynamicRabbit::showOnly(const char* animation) {
  if (kite::Node* child = armature->getChildByName(animation)) child->setVisible(true);
}

void EntityDynamicRabbit::stand() {
  state = RabbitState::Stand;
  timeline->setTargetChildrenVisible(false);
  timeline->clearLastFrameCallFunc();
  timeline->gotoFrameAndPlay(0, false);
  timeline->play("line_stand", true);
  showOnly("line_stand");
}

void EntityDynamicRabbit::runAttackAnimate() {
  if (state == RabbitState::Attack) return;
  state = RabbitState::Attack;
  timeline->setTargetChildrenVisible(false);
  timeline->play("line_attack", false);
  // Frames 0 to 42 play once. The callback below returns to stand with the counter at 0 but keeps
  // the same stand count.
  timeline->gotoFrameAndPlay(0, kAttackLastFrame, false);
  showOnly("line_attack");
  timeline->setLastFrameCallFunc([this]() {
    frameCounter = 0;
    stand();
  });
}

void EntityDynamicRabbit::runMoveAnimate() {
  // A hop callback that fires after a stun has changed the state ends the chain here.
  if (state != RabbitState::Jump) return;
  timeline->clearLastFrameCallFunc();
  // After the second hop's callback the phase ends: both counters reset and a new stand count of
  // 20 to 60 is drawn.
  if (jumpCount == kHopsPerPhase) {
    frameCounter = 0;
    jumpCount = 0;
    standFrames = randomInt(kStandFramesMin, kStandFramesMax);
    stand();
    return;
  }
  timeline->setTargetChildrenVisible(false);
  timeline->play("line_jump", false);
  timeline->gotoFrameAndPlay(0, kHopLastFrame, false);
  applyHopImpulse();
  showOnly("line_jump");
  timeline->setLastFrameCallFunc([this]() {
    jumpCount += 1;
    runMoveAnimate();
  });
}

void EntityDynamicRabbit::applyHopImpulse() {
  // _body is null once the rabbit is dead or killed, so only the facing changes then. Direction -1
  // gives scaleX 1, and direction 1 mirrors it.
  if (_body != nullptr) enemy_support::pushToVelocity(_body, b2Vec2(static_cast<float>(direction) * kHopSpeed, 0.0f));
  armature->setScaleX(static_cast<float>(-direction));
}

void EntityDynamicRabbit::setState(RabbitState next) {
  // Repeating the current state does nothing, so a second card while stunned queues no second 5 s
  // timer.
  if (next == state) return;
  state = next;
  if (next == RabbitState::Stunned) {
    // This only sets the Jump state and does not call runMoveAnimate. update starts the next phase
    // once the fresh count reaches standFrames again.
    runAction(kite::Sequence::create(kite::DelayTime::create(kStunSeconds), kite::CallFunc::create([this]() {
                                       // A hop phase cut short by the stun left the count past the
                                       // stand count; counting afresh lets the next phase come.
                                       frameCounter = 0;
                                       jumpCount = 0;
                                       setState(RabbitState::Jump);
                                     }),
                                     nullptr));
  } else if (next == RabbitState::Dead) {
    // The same teardown as onKilled, except the state is Dead, so setPositionFromBody stops
    // following the body.
    enemy_support::leaveStage(this, armature);
    _body = nullptr;
    enemy_support::runJumpAwayDeath(this, direction);
  }
}

KITE_REGISTER_ENTITY(EntityDynamicRabbit)
