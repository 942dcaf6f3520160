/*
 * Shows the exit picture with an endless pulse, gives it a static sensor box the size of the
 * picture, and reacts when an entity of type 0 touches it by calling gameWin and posting "win".
 * createBody and containsPoint both read the picture made in init, so init must run first.
 */
#include "entities/EntityExit.h"

#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "entities/StaticBoxBody.h"
#include "stage/GameBLL.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/NotificationCenter.h"

EntityExit* EntityExit::create() {
  return kite::finishCreate(new (std::nothrow) EntityExit(), [](EntityExit* exit) { return exit->init(); });
}

// An exit that never reached a stage (the start-up catalogue check makes
// one of each class) would leave its picture held by the running pulse.
EntityExit::~EntityExit() {
  if (sprite != nullptr) sprite->stopAllActions();
}

bool EntityExit::init() {
  if (!EntityBase::init()) return false;
  sprite = stage_object::createPicture(kPicture);
  addChild(sprite);
  auto* grow = kite::ScaleBy::create(1.0f, 1.1f);
  auto* rise = kite::MoveBy::create(1.0f, kite::Vec2(0.0f, 5.0f));
  // The reversed ScaleBy and MoveBy undo the growth and the rise, so each 2 s cycle ends where it
  // began.
  sprite->runAction(kite::RepeatForever::create(
      kite::Sequence::create(kite::Spawn::createWithTwoActions(grow, rise),
                             kite::Spawn::createWithTwoActions(grow->reverse(), rise->reverse()), nullptr)));
  return true;
}

b2Body* EntityExit::createBody() {
  b2FixtureDef def;
  // A sensor reports contacts without pushing anything.
  def.isSensor = true;
  def.friction = 0.2f;
  def.restitution = 0.0f;
  def.density = 0.0f;
  def.filter.categoryBits = 4;
  def.filter.maskBits = 0xFFFF;
  // In Box2D a negative group index stops fixtures that share it from colliding, whatever their
  // category and mask bits.
  def.filter.groupIndex = -2;
  _body = createStaticBoxBody(this, sprite->getBoundingBox().size, def);
  return _body;
}

void EntityExit::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  // Contacts from any other type are ignored.
  if (other->getType() != 0) return;
  GameBLL::getInstance()->gameWin();
  kite::__NotificationCenter::getInstance()->postNotification("win");
}

bool EntityExit::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), sprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityExit)
