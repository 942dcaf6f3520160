/*
 * Keeps at most one mouse joint between the game's ground body and the owner's body. The setters
 * create the joint on demand and move its target, converting pixels to metres. The body must live
 * in the same world that GameBLL returns.
 */
#include "hero/MouseJointBaseObject.h"

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "entities/EntityBase.h"
#include "stage/GameBLL.h"

void MouseJointBaseObject::createMouseJoint() {
  // Destroying first means a repeat call never leaves an earlier joint in the world.
  destroyMouseJoint();
  GameBLL* game = GameBLL::getInstance();
  b2Body* body = _owner->getBody();
  b2MouseJointDef jointDef;
  jointDef.bodyA = game->getGroundBody();
  jointDef.bodyB = body;
  jointDef.target = ZQBox2d::pixelsToMetres(_owner->getPosition());
  // Scaling the force by mass gives every body the same pull acceleration; a mass of 2 allows
  // 20000.
  jointDef.maxForce = 10000.0f * body->GetMass();
  box2d_compat::setSpring(jointDef, 5.0f, 0.7f);
  jointDef.collideConnected = false;
  _joint = static_cast<b2MouseJoint*>(game->getWorld()->CreateJoint(&jointDef));
  // Clears the awake flag, the sleep time, both velocities, force and torque.
  body->SetAwake(false);
}

void MouseJointBaseObject::destroyMouseJoint() {
  if (_joint == nullptr) return;
  GameBLL::getInstance()->getWorld()->DestroyJoint(_joint);
  _joint = nullptr;
}

void MouseJointBaseObject::setMouseJointTarget(const kite::Vec2& offset) {
  if (_joint == nullptr) createMouseJoint();
  const b2Vec2& position = _owner->getBody()->GetPosition();
  // The target is relative to the body's current position, so a zero offset holds the body in
  // place.
  _joint->SetTarget(position + ZQBox2d::pixelsToMetres(offset));
}

void MouseJointBaseObject::setMouseJointPosition(const kite::Vec2& position) {
  if (_joint == nullptr) createMouseJoint();
  _joint->SetTarget(ZQBox2d::pixelsToMetres(position));
}
