#pragma once
// A mouse joint of an entity's own (the hero's), anchored on the game
// controller's ground body in its world, that other code pulls around.
class EntityBase;
class b2MouseJoint;

namespace kite {
class Vec2;
}

class MouseJointBaseObject {
 public:
  // The entity this object is part of; its body must exist before a joint
  // is made.
  explicit MouseJointBaseObject(EntityBase* owner) : _owner(owner) {}

  // Replaces any joint with one held at the entity's position, maximum force
  // 10000 × mass, then puts the body to sleep.
  void createMouseJoint();
  void destroyMouseJoint();
  // Pulls towards the body's position plus an offset in pixels.
  void setMouseJointTarget(const kite::Vec2& offset);
  // Pulls towards a position in pixels.
  void setMouseJointPosition(const kite::Vec2& position);

  b2MouseJoint* getMouseJoint() const { return _joint; }

 private:
  EntityBase* _owner;
  b2MouseJoint* _joint = nullptr;
};
