/*
 * Runs the colour brick, an outline and a bar of one colour, whose contacts are turned off in
 * preSolve while it is passable. setUnreal, called by a switch, fades the bar first. Only when the
 * fade ends does applyUnreal set the passable state and the flags that go with it.
 */
#include "entities/EntityColorCtrlBrick.h"

#include <new>

#include "entities/EntityFactory.h"
#include "entities/StaticBoxBody.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Log.h"

EntityColorCtrlBrick* EntityColorCtrlBrick::create() {
  return kite::finishCreate(new (std::nothrow) EntityColorCtrlBrick(),
                            [](EntityColorCtrlBrick* brick) { return brick->init(); });
}

EntityColorCtrlBrick::~EntityColorCtrlBrick() {
  // A fade of a brick that never reached a stage would hold the bar, and
  // call back into this brick, for good.
  if (picture != nullptr) picture->stopAllActions();
}

bool EntityColorCtrlBrick::init() {
  if (!EntityBase::init()) return false;
  background = createColorSprite(kBackgroundPattern, color);
  addChild(background);
  picture = createColorSprite(kBarPattern, color);
  addChild(picture, kPictureZOrder);
  return true;
}

b2Body* EntityColorCtrlBrick::createBody() {
  _body = createStaticBoxBody(this, picture->getBoundingBox().size, staticBoxFixture(getType(), 1.0f, false));
  return _body;
}

void EntityColorCtrlBrick::preSolve(EntityBase* /*other*/, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  // Runs for each touching contact before solving, so the state takes effect in every step without
  // any change to the body.
  contact->SetEnabled(!unreal);
  kite::log("%d", unreal ? 1 : 0);
}

void EntityColorCtrlBrick::setUnreal(bool passable) {
  kite::FiniteTimeAction* fade = passable ? static_cast<kite::FiniteTimeAction*>(kite::FadeOut::create(kFadeSeconds))
                                          : kite::FadeIn::create(kFadeSeconds);
  picture->runAction(
      kite::Sequence::create(fade, kite::CallFunc::create([this, passable]() { applyUnreal(passable); }), nullptr));
}

void EntityColorCtrlBrick::applyUnreal(bool passable) {
  unreal = passable;
  // The hero-solid flag and the third property flag follow the state in opposite senses.
  _solidForHero = !passable;
  _propertyFlag3 = passable;
}

void EntityColorCtrlBrick::showColor(int value) {
  background->setTexture(colorFile(kBackgroundPattern, value));
  picture->setTexture(colorFile(kBarPattern, value));
}

KITE_REGISTER_ENTITY(EntityColorCtrlBrick)
