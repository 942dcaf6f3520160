/*
 * Builds a conveyor track: a picture holding a clipped window with two rows of belt segments and
 * two wheels, a static box body, and contact handlers for the hero. init makes the picture and
 * then createBelt hangs the window, rows and wheels on it, so loadConfig, which scales and mirrors
 * that picture, needs init first. Each frame update scrolls the rows opposite ways and wraps every
 * segment, and while the hero stays on, postSolve refreshes the buff and pushes him until
 * endContact withdraws it.
 */
#include "entities/EntityDynamicTrack.h"

#include <cmath>
#include <new>

#include "ZQBox2d.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "hero/HeroBase.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "ui/Layout.h"

namespace {

constexpr int kTrackSegmentZ = 2;
// 18 segments of 42 px make a 756 px row, over twice the 360 px window, so kTrackRowStart is 180 -
// 378 = -198 and wrapped positions run from -198 up to 558.
constexpr float kTrackRowLength = EntityDynamicTrack::kSegmentsPerRow * EntityDynamicTrack::kSegmentWidth;
// Segments are kept within one row length centred on the window, so every
// point of the window always has a segment over it, whichever way the belt
// runs.
constexpr float kTrackRowStart = EntityDynamicTrack::kWindowWidth / 2 - kTrackRowLength / 2;

void scrollTrackRow(const kite::Vector<kite::Sprite*>& row, float by) {
  for (kite::Sprite* segment : row) {
    // The offset from the row start is wrapped into [0, 756), and fmod keeps the sign of its first
    // argument, hence the correction below. With by 5, a segment at 555 gives 555 + 5 + 198 = 758,
    // fmod 2, and lands at -196, the far left.
    float x = std::fmod(segment->getPositionX() + by - kTrackRowStart, kTrackRowLength);
    if (x < 0.0f) x += kTrackRowLength;
    segment->setPositionX(kTrackRowStart + x);
  }
}

}  // namespace

std::string EntityDynamicTrack::segmentPictureOf(int index) {
  return "KiteRes/imgs/objects/area02_transporter_" + std::to_string(index) + ".png";
}

EntityDynamicTrack* EntityDynamicTrack::create() {
  return kite::finishCreate(new (std::nothrow) EntityDynamicTrack(),
                            [](EntityDynamicTrack* track) { return track->init(); });
}

EntityDynamicTrack::EntityDynamicTrack() {
  _propertyFlag1 = true;
  _solveEnabled = true;
  _contactEnabled = true;
  _solidForHero = true;
}

bool EntityDynamicTrack::init() {
  if (!EntityBase::init()) return false;
  trackSprite = stage_object::createPicture(kTrackPicture);
  trackSprite->setContentSize(kite::Size(kTrackWidth, kTrackHeight));
  addChild(trackSprite);
  createBelt();
  return true;
}

void EntityDynamicTrack::createBelt() {
  beltLayout = kite::ui::Layout::create();
  beltLayout->setContentSize(kite::Size(kWindowWidth, kTrackHeight));
  // Clipping hides the parts of each 756 px row that lie outside the 360 px window.
  beltLayout->setClippingEnabled(true);
  beltLayout->setPositionX(kWindowX);
  trackSprite->addChild(beltLayout);
  auto addRow = [this](kite::Vector<kite::Sprite*>& row, float x, float y, float step) {
    for (int i = 0; i < kSegmentsPerRow; ++i) {
      kite::Sprite* segment = stage_object::createPicture(segmentPictureOf(i % 2));
      segment->setContentSize(kite::Size(kSegmentWidth, kSegmentHeight));
      segment->setPosition(x, y);
      beltLayout->addChild(segment, kTrackSegmentZ);
      row.pushBack(segment);
      // The upper row runs from 358 down to 358 - 17 * 42 = -356 and the lower from -5 up to 709.
      // Segments beyond the wrap range are folded back in by the first update, even at speed 0.
      x = std::trunc(x + step);
    }
  };
  addRow(upperBelt, 358.0f, kUpperRowY, -kSegmentWidth);
  addRow(lowerBelt, -5.0f, kLowerRowY, kSegmentWidth);
  leftWheel = stage_object::createPicture(kWheelPicture);
  leftWheel->setPosition(40.0f, 27.5f);
  trackSprite->addChild(leftWheel);
  rightWheel = stage_object::createPicture(kWheelPicture);
  rightWheel->setPosition(395.0f, 27.5f);
  trackSprite->addChild(rightWheel);
}

// dt is unused, so the belt moves a fixed step per frame.
void EntityDynamicTrack::update(float /*dt*/) {
  scrollTrackRow(upperBelt, moveSpeed);
  scrollTrackRow(lowerBelt, -moveSpeed);
  leftWheel->setRotation(leftWheel->getRotation() + moveSpeed);
  rightWheel->setRotation(rightWheel->getRotation() + moveSpeed);
}

b2Body* EntityDynamicTrack::createBody() {
  // The record holds half sizes, in pixels.
  const b2Vec2 half(_entityModel.EntitySizeWidth / ZQBox2d::kPixelsPerMetre,
                    _entityModel.EntitySizeHeigth / ZQBox2d::kPixelsPerMetre);
  // The size comes from the entity record, not the picture, so a loaded scale resizes the picture
  // but not the body.
  _body = stage_object::createEntityBoxBody(this, b2_staticBody, 0.0f, half,
                                            stage_object::entityFixtureDef(this, 1.0f, 0.0f, false));
  return _body;
}

void EntityDynamicTrack::endContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) carryBuff.withdraw();
}

void EntityDynamicTrack::postSolve(EntityBase* other, b2Contact* /*contact*/,
                                   const b2ContactImpulse* /*impulse*/) {
  auto* hero = dynamic_cast<HeroBase*>(other);
  if (other->getType() != GameEnum::kTypeHero || hero == nullptr) return;
  // With moveSpeed 5 and a last direction of -1, the buff speed is -5.
  setCarrySpeed(moveSpeed * static_cast<float>(hero->getLastDirection()));
  b2Body* body = hero->getBody();
  // Only a dynamic body takes the push, and waking it lets a resting hero react. The impulse uses
  // moveSpeed alone, so it follows the belt's sign, not the hero's facing.
  if (body == nullptr || body->GetType() != b2_dynamicBody) return;
  body->SetAwake(true);
  body->ApplyLinearImpulse(b2Vec2(moveSpeed, 0.0f), body->GetWorldCenter(), true);
}

void EntityDynamicTrack::setCarrySpeed(float speed) { carryBuff.setSpeed(speed); }

void EntityDynamicTrack::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, trackSprite);
  const bool flip = stage_object::configInt(config, "IsFlipX", 0) != 0;
  // setFlipX only records the flag, so the picture is mirrored here.
  setFlipX(flip);
  trackSprite->setScaleX(flip ? -1.0f : 1.0f);
  moveSpeed = stage_object::configFloat(config, "moveSpeed", moveSpeed);
}

void EntityDynamicTrack::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, trackSprite);
  config["IsFlipX"] = isFlipX() ? 1 : 0;
  config["moveSpeed"] = moveSpeed;
}

bool EntityDynamicTrack::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), trackSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityDynamicTrack)
