#pragma once
// A colour brick (type 22): a bar over its outline. A switch makes it solid
// when it has the switch's new colour and passable otherwise; either way the
// bar fades first and the change comes when the fade ends. Until a switch
// touches it, it is solid.
#include "entities/EntityColorPiece.h"

class EntityColorCtrlBrick : public EntityColorPiece {
 public:
  static constexpr const char* kBarPattern = "KiteRes/imgs/colorstick/stick_%d.png";
  static constexpr const char* kBackgroundPattern = "KiteRes/imgs/colorstick/stick_bg_%d.png";
  static constexpr float kFadeSeconds = 0.1f;

  static EntityColorCtrlBrick* create();

  EntityColorCtrlBrick() {
    _contactEnabled = false;
    _solveEnabled = true;
    _solidForHero = false;
  }

  ~EntityColorCtrlBrick() override;

  // The outline, then the bar above it, both of colour 0.
  bool init() override;
  // A solid box of the bar's size.
  b2Body* createBody() override;
  int getType() override { return 22; }
  // Lets the contact through while the brick is passable.
  void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* oldManifold) override;

  // Fades the bar out (passable) or in (solid), then applies the state.
  void setUnreal(bool passable);
  void applyUnreal(bool passable);
  bool isUnreal() const { return unreal; }
  kite::Sprite* getBackground() const { return background; }

 protected:
  void showColor(int value) override;

  kite::Sprite* background = nullptr;
  // Contacts are disabled while true.
  bool unreal = false;
};
