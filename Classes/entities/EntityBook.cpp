/*
 * Drives the book through a fixed cycle of closed, opening and closing phases. init builds the
 * armature with its retained timeline and the closed picture, then enters the closed phase. Each
 * phase does four things: it sets the harm flag, chooses what is shown, queues the next phase
 * through after and reshapes the static box. beginContact only reads the harm flag, so only
 * contacts that begin while the book moves hurt the hero.
 */
#include "entities/EntityBook.h"

#include <new>

#include "ZQActionTimeLine.h"
#include "ZQBox2d.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "entities/StaticBoxBody.h"
#include "hero/HeroActionState.h"
#include "hero/HeroBase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"

EntityBook* EntityBook::create() {
  return kite::finishCreate(new (std::nothrow) EntityBook(), [](EntityBook* book) { return book->init(); });
}

EntityBook::~EntityBook() {
  // Stops the armature's actions before dropping the reference to the timeline that init retained.
  if (armature != nullptr) armature->stopAllActions();
  if (timeline != nullptr) timeline->release();
}

bool EntityBook::init() {
  if (!EntityBase::init()) return false;
  armature = kite::SceneLoader::getInstance()->createNode(kAnimationFile);
  // Without a loaded node, an empty node is used so the armature is never null for later calls.
  if (armature == nullptr) armature = kite::Node::create();
  addChild(armature);
  timeline = ZQActionTimeLine::createForFile(kAnimationFile);
  timeline->retain();
  armature->runAction(timeline);
  // The timeline loops from frame 0 with every target child hidden; playPhase later shows only the
  // child of the current animation.
  timeline->gotoFrameAndPlay(0, true);
  timeline->setTargetChildrenVisible(false);
  picture = stage_object::createPicture(kPicture);
  addChild(picture, kPictureZOrder);
  stand();
  return true;
}

void EntityBook::setFlipX(bool flip) {
  const float scaleX = flip ? 1.0f : -1.0f;
  armature->setScaleX(scaleX);
  picture->setScaleX(scaleX);
  _flipX = flip;
}

b2Body* EntityBook::createBody() {
  const kite::Size closed = picture->getBoundingBox().size;
  // This is the closed phase's size: a 100 by 80 px picture gives a box 2 * 0.15 * 100 = 30 px
  // wide and 2 * 0.3 * 80 = 48 px high.
  _body = createStaticBoxBody(this, kite::Size(closed.width * 2 * kClosedHalfWidth, closed.height * 2 * kHalfHeight),
                              staticBoxFixture(getType(), 0.0f, false));
  return _body;
}

void EntityBook::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  // A closed book does nothing, and only a hero whose cast to HeroBase succeeds is hurt.
  if (!harmful || other->getType() != GameEnum::kTypeHero) return;
  if (auto* hero = dynamic_cast<HeroBase*>(other)) hero->beAttacked(HeroActionState::BeAttacked);
}

bool EntityBook::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), picture->getBoundingBox().size, point);
}

void EntityBook::stand() {
  harmful = false;
  picture->setVisible(true);
  timeline->setTargetChildrenVisible(false);
  // stand queues turn, turn queues close and close queues stand, so exactly one phase is pending
  // at a time and the cycle repeats.
  after(&EntityBook::turn);
  resizeBox(kClosedHalfWidth);
}

void EntityBook::turn() {
  harmful = true;
  picture->setVisible(false);
  playPhase("open", kOpenLastFrame);
  after(&EntityBook::close);
  resizeBox(kOpeningHalfWidth);
}

void EntityBook::close() {
  harmful = true;
  playPhase("close", kCloseLastFrame);
  after(&EntityBook::stand);
  resizeBox(kClosingHalfWidth);
}

void EntityBook::playPhase(const char* animation, int lastFrame) {
  // Clears any last-frame callback left by an earlier phase and hides every child before the named
  // one is shown.
  timeline->clearLastFrameCallFunc();
  timeline->setTargetChildrenVisible(false);
  timeline->play(animation, false);
  timeline->gotoFrameAndPlay(0, lastFrame, false);
  // The armature child must be named like the animation ("open", "close"); without such a child,
  // nothing is shown for the phase.
  if (kite::Node* child = armature->getChildByName(animation)) child->setVisible(true);
}

void EntityBook::after(Phase next) {
  waitingPhase = next;
  // Off stage the phase is only stored, and onEnter starts the wait.
  if (isRunning()) startWaiting();
}

void EntityBook::onEnter() {
  EntityBase::onEnter();
  if (waitingPhase != nullptr) startWaiting();
}

void EntityBook::startWaiting() {
  // The pending phase is cleared before scheduling, so a later onEnter does not schedule it a
  // second time; the lambda keeps its own copy.
  const Phase next = waitingPhase;
  waitingPhase = nullptr;
  runAction(kite::Sequence::create(kite::DelayTime::create(kPhaseSeconds),
                                   kite::CallFunc::create([this, next]() { (this->*next)(); }), nullptr));
}

void EntityBook::resizeBox(float halfWidthShare) {
  if (_body == nullptr || _body->GetFixtureList() == nullptr) return;
  const kite::Size closed = picture->getBoundingBox().size;
  auto* box = static_cast<b2PolygonShape*>(_body->GetFixtureList()->GetShape());
  // With a share of 0.35 and a 100 px wide picture, the half width is 35 px, a 70 px box,
  // converted to metres like the height.
  box->SetAsBox(closed.width * halfWidthShare / ZQBox2d::kPixelsPerMetre,
                closed.height * kHalfHeight / ZQBox2d::kPixelsPerMetre);
}

KITE_REGISTER_ENTITY(EntityBook)
