#pragma once
// The base of every stage object: a node with a physics body, an entity type
// number (the index of its record in the entity catalogue), a copy of that
// record, and the properties a level file or the editor reads and writes.
#include <functional>

#include "ZQBox2dEntityInterface.h"
#include "ZQGameConfigInterface.h"
#include "data/DataModels.h"
#include "base/Node.h"

class EntityBase : public kite::Node, public ZQGameConfigInterface, public ZQBox2dEntityInterface {
 public:
  EntityBase();
  ~EntityBase() override;

  // Node initialisation, then the copy of the catalogue record numbered by
  // getType (all zero when the catalogue cannot be read).
  bool init() override;

  virtual bool getPropertyFlag1() { return _propertyFlag1; }
  // Whether the hero counts this object among the entities it touches.
  virtual bool isSolidForHero() { return _solidForHero; }
  // Whether the hero skips the rest of its contact handling for this object.
  virtual bool getPropertyFlag3() { return _propertyFlag3; }
  // Display node's x scale +1 when true, -1 when false.
  virtual void setFlipX(bool flip);
  virtual void emptyHook() {}
  void setPositionFromBody(const kite::Vec2& position) override = 0;
  virtual void setRotationFromBody(float degrees) = 0;
  // Builds the body in the game's world; the base has none to build.
  b2Body* createBody() override { return _body; }
  b2Body* getBody() override { return _body; }
  // The entity type number: 0 to 28 for the catalogue's types.
  virtual int getType() = 0;
  virtual void onKilled() {}
  void beginContact(EntityBase* /*other*/, b2Contact* /*contact*/) override {}
  void endContact(EntityBase* /*other*/, b2Contact* /*contact*/) override {}
  void preSolve(EntityBase* /*other*/, b2Contact* /*contact*/, const b2Manifold* /*oldManifold*/) override {}
  void postSolve(EntityBase* /*other*/, b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) override {}
  EntityBase* asEntity() final { return this; }
  // "x", "y" (position), "z" (local z order) and "r" (rotation, cut to whole
  // degrees); absent keys read as 0.
  void loadConfig(kite::ValueMap& config) override;
  // The same keys from the node, plus "className" from the catalogue record.
  void saveConfig(kite::ValueMap& config) override;

  const EntityModel& getEntityModel() const { return _entityModel; }
  // The contact normal the hero stores when it starts touching this object.
  const kite::Vec2& getHeroContactNormal() const { return _heroContactNormal; }
  void setHeroContactNormal(const kite::Vec2& normal) { _heroContactNormal = normal; }
  bool isFlipX() const { return _flipX; }

 protected:
  bool _propertyFlag1 = false;
  bool _solidForHero = true;
  bool _propertyFlag3 = false;
  // For subclasses; the base never sets or calls it.
  std::function<void(EntityBase*)> _callback;
  kite::Vec2 _heroContactNormal;
  EntityModel _entityModel{};
  bool _flipX = false;
  // The child that shows the object; set by the subclass.
  kite::Node* _displayNode = nullptr;
};

class b2Body;
class b2Fixture;

namespace box2d_compat {
// The stage object a body or fixture belongs to; null when cleared or never set.
EntityBase* userEntity(b2Body* body);
EntityBase* userEntity(b2Fixture* fixture);
}  // namespace box2d_compat
