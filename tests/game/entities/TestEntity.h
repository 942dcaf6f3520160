/*
 * A minimal entity for tests that reports the type number it was built with and holds an empty
 * display node; positions and rotations from the physics body are set straight on the entity
 * itself.
 */
#pragma once
// A concrete entity for the tests: any type number, a plain display node.
#include <new>

#include "entities/EntityBase.h"
#include "base/Create.h"

namespace game_test_support {

class TestEntity : public EntityBase {
 public:
  static TestEntity* create(int type) {
    return kite::finishCreate(new (std::nothrow) TestEntity(type), [](TestEntity* entity) { return entity->init(); });
  }

  bool init() override {
    if (!EntityBase::init()) return false;
    _displayNode = kite::Node::create();
    addChild(_displayNode);
    return true;
  }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  int getType() override { return _type; }
  kite::Node* displayNode() const { return _displayNode; }

 private:
  // Private, so tests obtain instances only through create, which also runs init.
  explicit TestEntity(int type) : _type(type) {}
  int _type;
};

}  // namespace game_test_support
