/*
 * Sets up the shared shooter for the cannon through a design record, then gives it a static body
 * and a muzzle point, both derived from the picture's size.
 */
#include "entities/EntityDynamicCannon.h"

#include <new>

#include "ZQBox2d.h"
#include "entities/EntityFactory.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityDynamicCannon* EntityDynamicCannon::create() {
  return kite::finishCreate(new (std::nothrow) EntityDynamicCannon(),
                            [](EntityDynamicCannon* cannon) { return cannon->init(); });
}

EntityDynamicCannon::EntityDynamicCannon()
    : EntityShooterBase(Design{kPicture, "line_stand_2", "line_attack_2", "attack2", -3.0f, 2, 0.2f}) {}

b2Body* EntityDynamicCannon::createBody() {
  return createShooterBody(b2_staticBody, pictureSize.width * 0.3f / ZQBox2d::kPixelsPerMetre,
                           pictureSize.height * 0.2f / ZQBox2d::kPixelsPerMetre, 20.0f, 0.0f);
}

kite::Vec2 EntityDynamicCannon::muzzlePoint() {
  const kite::Vec2& at = getPosition();
  // The editor sprite's x scale gives the facing: with a 100 px wide picture and scale 1 the
  // muzzle is 50 px right of the centre, and with scale -1 it is 50 px left.
  const float sx = editorSprite->getScaleX();
  return kite::Vec2(at.x + sx * pictureSize.width * 0.5f,
                    static_cast<float>(at.y + 0.2 * static_cast<double>(pictureSize.height)));
}

KITE_REGISTER_ENTITY(EntityDynamicCannon)
