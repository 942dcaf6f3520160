/*
 * Gives every stage object its shared setup. init copies the catalogue record for getType.
 * loadConfig and saveConfig map "x", "y", "z" and "r" to the node and back. The userEntity helpers
 * find the entity behind a body or fixture through asEntity.
 */
#include "entities/EntityBase.h"

#include <cmath>

#include "Box2dCompat.h"
#include "data/DataFile.h"
#include "data/EntityModelBLL.h"

EntityBase::EntityBase() = default;

EntityBase::~EntityBase() = default;

bool EntityBase::init() {
  if (!kite::Node::init()) return false;
  // The catalogue is opened on every init. A subclass that calls kite::Node::init directly gets no
  // record and keeps _entityModel zeroed.
  EntityModelBLL* catalogue = EntityModelBLL::create(dataFilePath(kDataFileVersion));
  if (catalogue != nullptr) {
    // When no record matches the type, the zeroed copy stays.
    if (const EntityModel* record = catalogue->getModel(getType())) _entityModel = *record;
  }
  return true;
}

void EntityBase::setFlipX(bool flip) {
  if (_displayNode != nullptr) _displayNode->setScaleX(flip ? 1.0f : -1.0f);
  _flipX = flip;
}

void EntityBase::loadConfig(kite::ValueMap& config) {
  auto number = [&config](const char* key) {
    auto found = config.find(key);
    // An absent key yields an empty Value, which reads as 0.
    return found == config.end() ? kite::Value() : found->second;
  };
  setPosition(kite::Vec2(number("x").asFloat(), number("y").asFloat()));
  setLocalZOrder(number("z").asInt());
  // Whole degrees, cut towards zero.
  setRotation(std::trunc(number("r").asFloat()));
}

void EntityBase::saveConfig(kite::ValueMap& config) {
  config["x"] = getPositionX();
  config["y"] = getPositionY();
  config["z"] = getLocalZOrder();
  // The rotation is saved as the node holds it, so one set after loading can carry a fraction.
  config["r"] = getRotation();
  config["className"] = recordText(_entityModel.EntityClassName);
}

namespace box2d_compat {

EntityBase* userEntity(b2Body* body) {
  ZQBox2dEntityInterface* physics = userPhysics(body);
  // Null when nothing is stored in the body.
  return physics != nullptr ? physics->asEntity() : nullptr;
}

EntityBase* userEntity(b2Fixture* fixture) {
  ZQBox2dEntityInterface* physics = userPhysics(fixture);
  return physics != nullptr ? physics->asEntity() : nullptr;
}

}  // namespace box2d_compat
