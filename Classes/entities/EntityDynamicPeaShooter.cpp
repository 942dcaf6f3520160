/*
 * Builds the pea shooter on EntityShooterBase. The constructor hands the base a Design naming its
 * picture and its stand and attack animations, and the overrides supply the dynamic body, the
 * fading death, the point where peas leave and the timer log.
 */
#include "entities/EntityDynamicPeaShooter.h"

#include <new>

#include "ZQBox2d.h"
#include "entities/EntityFactory.h"
#include "entities/EntityFadeOut.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Log.h"

EntityDynamicPeaShooter* EntityDynamicPeaShooter::create() {
  return kite::finishCreate(new (std::nothrow) EntityDynamicPeaShooter(),
                            [](EntityDynamicPeaShooter* shooter) { return shooter->init(); });
}

EntityDynamicPeaShooter::EntityDynamicPeaShooter()
    : EntityShooterBase(Design{kPicture, "line_stand_1", "line_attack_1", "attack1", 0.0f, 1, 0.5f}) {}

b2Body* EntityDynamicPeaShooter::createBody() {
  // The height comes from the picture's scaled bounding box, but the width comes from the unscaled
  // pictureSize.
  const float scaledHeight = editorSprite->getBoundingBox().size.height;
  // The restitution is negative as the shooter was tuned; mixing takes the
  // larger of two, so it only ever acts as zero.
  return createShooterBody(b2_dynamicBody, pictureSize.width * 0.25f / ZQBox2d::kPixelsPerMetre,
                           scaledHeight * 0.5f / ZQBox2d::kPixelsPerMetre, 50.0f, -10.0f);
}

void EntityDynamicPeaShooter::onKilled() { fadeOutOfStage(this, armature, kFadeSeconds); }

kite::Vec2 EntityDynamicPeaShooter::muzzlePoint() {
  const kite::Vec2& at = getPosition();
  const float sx = editorSprite->getScaleX();
  // The pea starts 20 px along x, times the picture's x scale, and 0.2 of the picture height plus
  // 30 px above the node. For example, a 100 px high picture gives at.y + 50.
  return kite::Vec2(at.x + 20.0f * sx,
                    static_cast<float>(at.y + 0.2 * static_cast<double>(pictureSize.height) + 30.0));
}

void EntityDynamicPeaShooter::logTimer() { kite::log("ntime=%f\nfireInterval=%f", fireTimer, delayTime); }

KITE_REGISTER_ENTITY(EntityDynamicPeaShooter)
