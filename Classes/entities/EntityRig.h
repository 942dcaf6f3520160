#pragma once
// Spikes (type 11): a static triangular sensor that hits the hero in every
// frame he overlaps it, unless he is already being hit. The hero's own
// invincibility then keeps it to one hit per invincibility period. Its
// filter is Box2D's default, not the entity rule.
#include "entities/EntityBase.h"
#include "base/Vector.h"

namespace kite {
class Sprite;
}

class EntityRig : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/item_rig.png";
  // The editor's hit rectangle, whatever the scale.
  static constexpr float kPickWidth = 60.0f;
  static constexpr float kPickHeight = 80.0f;

  static EntityRig* create();

  // Hits every overlapping hero that is not in the be-attacked state.
  void update(float dt) override;
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // An upward triangle filling the scaled picture, turned like the node.
  b2Body* createBody() override;
  int getType() override { return 11; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  // The base keys and "ScaleX"/"ScaleY" on the picture.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  kite::Sprite* getSpikeSprite() const { return spikeSprite; }
  const kite::Vector<EntityBase*>& getTouchingEntities() const { return touchingEntities; }

 private:
  kite::Sprite* spikeSprite = nullptr;
  // Every entity overlapping the spikes, in order of first contact.
  kite::Vector<EntityBase*> touchingEntities;
};
