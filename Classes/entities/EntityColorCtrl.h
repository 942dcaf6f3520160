#pragma once
// The colour switch (type 23): a sensor the hero walks through. Each new
// hero contact turns every switch of the level to the other colour and makes
// the bricks of that colour solid, the others passable. A new switch already
// switches once, for the lists as they stand.
#include "entities/EntityColorPiece.h"

class EntityColorCtrl : public EntityColorPiece {
 public:
  static constexpr const char* kPicturePattern = "KiteRes/imgs/colorstick/ctrl_%d.png";

  static EntityColorCtrl* create();

  EntityColorCtrl() {
    _solidForHero = false;
    _propertyFlag3 = true;
  }

  // The picture of colour 0, then one switch.
  bool init() override;
  // A sensor box of the picture's size, turned with the node.
  b2Body* createBody() override;
  int getType() override { return 23; }
  // Every new contact of the hero switches.
  void beginContact(EntityBase* other, b2Contact* contact) override;

  // The other colour for every switch of the level, and each brick solid
  // when it has that colour, passable otherwise. Runs inside the world step:
  // it changes no body.
  void switchColor();
  // The colour and its picture.
  void setColor(int value);

 protected:
  void showColor(int value) override;
};
