#pragma once
// A sticky web (type 14): a static sensor the size of its picture. While the
// hero is inside it, the hero runs at half speed and jumps a quarter lower.
// Nothing else is affected.
#include "entities/EntityBase.h"
#include "hero/HeroSlowingBuff.h"

namespace kite {
class Sprite;
}

class EntitySpiderNet : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/item_spidernet.png";

  static EntitySpiderNet* create();

  EntitySpiderNet();

  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 14; }
  // The hero entering catches it; its record's values are read anew each time.
  void beginContact(EntityBase* other, b2Contact* contact) override;
  // The hero leaving is let go.
  void endContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  HeroBase* getHero() const { return slowing.getHero(); }
  const HeroBuff& getBuff() const { return slowing.getBuff(); }
  kite::Sprite* getSprite() const { return sprite; }

 private:
  // Withdrawn when the net goes, even with the hero still inside.
  HeroSlowingBuff slowing;
  kite::Sprite* sprite = nullptr;
};
