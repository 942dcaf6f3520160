/*
 * Runs the colour switch, a sensor whose hero contacts flip one colour across every switch and
 * brick the game controller lists. Each flip gives every switch the new colour and picture. It
 * then tells each brick to fade to passable when its colour differs and to solid when it matches.
 */
#include "entities/EntityColorCtrl.h"

#include <new>

#include "entities/EntityColorCtrlBrick.h"
#include "entities/EntityFactory.h"
#include "entities/GameEnum.h"
#include "entities/StaticBoxBody.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityColorCtrl* EntityColorCtrl::create() {
  return kite::finishCreate(new (std::nothrow) EntityColorCtrl(), [](EntityColorCtrl* ctrl) { return ctrl->init(); });
}

bool EntityColorCtrl::init() {
  if (!EntityBase::init()) return false;
  picture = createColorSprite(kPicturePattern, color);
  addChild(picture, kPictureZOrder);
  // Flips the colour from 0 to 1 and applies it to whichever switches and bricks the controller
  // lists at this moment.
  switchColor();
  return true;
}

b2Body* EntityColorCtrl::createBody() {
  _body = createTurnedStaticBoxBody(this, picture->getBoundingBox().size, staticBoxFixture(getType(), 0.0f, true));
  return _body;
}

void EntityColorCtrl::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) switchColor();
}

void EntityColorCtrl::switchColor() {
  // Only 0 and 1 alternate; any other stored value becomes 0 here.
  color = color == 0 ? 1 : 0;
  GameBLL* controller = GameBLL::getInstance();
  // Copies: the lists may change while the pieces react.
  const kite::Vector<EntityBase*> ctrls = controller->getColorCtrls();
  const kite::Vector<EntityBase*> bricks = controller->getColorBricks();
  for (EntityBase* entity : ctrls) {
    if (auto* ctrl = dynamic_cast<EntityColorCtrl*>(entity)) ctrl->setColor(color);
  }
  for (EntityBase* entity : bricks) {
    // A brick whose colour equals the new one becomes solid; for example, after a switch to 1, a
    // colour 0 brick fades out and turns passable.
    if (auto* brick = dynamic_cast<EntityColorCtrlBrick*>(entity)) brick->setUnreal(brick->getColor() != color);
  }
}

void EntityColorCtrl::setColor(int value) {
  color = value;
  showColor(value);
}

void EntityColorCtrl::showColor(int value) { picture->setTexture(colorFile(kPicturePattern, value)); }

KITE_REGISTER_ENTITY(EntityColorCtrl)
