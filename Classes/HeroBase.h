#pragma once
// The player's character (type 0), created from the level file like every
// other entity. For now only what the game controller needs: its hit
// points from the hero record, revival and the fairy hook. Body, animation,
// behaviour tree and fairy come with the hero itself.
#include "DataModels.h"
#include "EntityBase.h"

class HeroBase : public EntityBase {
 public:
  static HeroBase* create();

  // The base, then a copy of the hero record with full hit points.
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  // The hero never turns.
  void setRotationFromBody(float /*degrees*/) override {}
  int getType() override { return 0; }

  // Adds the fairy companion to the layer; without a fairy nothing happens.
  virtual void attachPet(kite::Node* /*layer*/) {}
  // Full hit points again.
  virtual void revive();
  // Hp / MaxHp × 100; 0 without hit points to have.
  float getHpPercent() const;

  HeroModel& getHeroModel() { return heroModel; }

 protected:
  HeroModel heroModel{};
};
