/*
 * Runs the wind cloud, a kinematic sensor that bobs along its own up axis and, once on stage,
 * plays an attack every gust period. The animation's "start" frame event queues one wind zone per
 * bullet, each a PowerSensor sent sideways from the cloud. init builds the hidden editor picture,
 * the armature, the retained timeline and a retained start sequence that onEnter hands to the
 * node.
 */
#include "entities/EntityDynamicCloud.h"

#include <cmath>
#include <new>

#include "ZQBox2d.h"
#include "entities/EntityBody.h"
#include "entities/EntityFactory.h"
#include "entities/EntityFadeOut.h"
#include "entities/EntityPick.h"
#include "entities/PowerSensor.h"
#include "entities/StageObjectSupport.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Log.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"

namespace {

constexpr double kCloudPi = 3.14159265358979323846;
constexpr int kBobLastFrame = 19;
constexpr int kBobFrames = 20;

bool cloudHasValue(const kite::ValueMap& config, const char* key) {
  // A key that is present but holds a null value counts as absent.
  auto found = config.find(key);
  return found != config.end() && !found->second.isNull();
}

// An absent key reads as the none value: 0.
kite::Value cloudValue(const kite::ValueMap& config, const char* key) {
  auto found = config.find(key);
  return found == config.end() ? kite::Value() : found->second;
}

}  // namespace

EntityDynamicCloud* EntityDynamicCloud::create() {
  return kite::finishCreate(new (std::nothrow) EntityDynamicCloud(),
                            [](EntityDynamicCloud* cloud) { return cloud->init(); });
}

EntityDynamicCloud::EntityDynamicCloud() {
  _propertyFlag3 = true;
  _contactEnabled = true;
  _solidForHero = false;
}

EntityDynamicCloud::~EntityDynamicCloud() {
  if (gustStart != nullptr) gustStart->release();
  if (timeline != nullptr) {
    // The timeline runs on the tree once the first gust started it.
    if (armature != nullptr) armature->stopAllActions();
    timeline->release();
  }
}

bool EntityDynamicCloud::init() {
  if (!EntityBase::init()) return false;
  editorSprite = stage_object::createPicture(kPicture);
  editorSprite->setVisible(false);
  addChild(editorSprite);
  armature = kite::SceneLoader::getInstance()->createNode(kArmatureFile);
  if (armature == nullptr) armature = kite::Node::create();
  for (kite::Node* child : armature->getChildren()) {
    // Each child pivots at 0.7 of its width and half its height.
    child->setAnchorPoint(kite::Vec2(0.7f, 0.5f));
    kite::log("m_animateNode->getChildren:%d", child->getTag());
  }
  addChild(armature);
  timeline = kite::SceneLoader::getInstance()->createTimeline(kArmatureFile);
  if (timeline == nullptr) timeline = editor::timeline::ActionTimeline::create();
  timeline->retain();
  timeline->setFrameEventCallFunc([this](editor::timeline::Frame* frame) { onFrameEvent(frame); });
  // The level's "WaitTime" comes later: the first cycle always starts after
  // the constructor's 5 s.
  gustStart = kite::Sequence::create(kite::DelayTime::create(waitTime),
                                     kite::CallFunc::create([this]() { startGusts(); }), nullptr);
  gustStart->retain();
  return true;
}

void EntityDynamicCloud::onEnter() {
  EntityBase::onEnter();
  // The clock runs from the stage's start, as a paused action would; run
  // from init, the action would hold a cloud that never enters forever.
  if (gustStart == nullptr) return;
  runAction(gustStart);
  // runAction now holds the sequence, so the reference from init is dropped and the pointer
  // cleared; a second onEnter then does nothing.
  gustStart->release();
  gustStart = nullptr;
}

void EntityDynamicCloud::setFlipX(bool flip) {
  // Only the armature mirrors; the editor picture keeps its scale.
  armature->setScaleX(flip ? -1.0f : 1.0f);
  _flipX = flip;
}

b2Body* EntityDynamicCloud::createBody() {
  b2BodyDef body;
  body.type = b2_kinematicBody;
  body.position = ZQBox2d::pixelsToMetres(getPosition());
  // Node rotation is in clockwise degrees and the Box2D angle in counter-clockwise radians, hence
  // the minus: 90 degrees gives -pi/2.
  body.angle = static_cast<float>(-getRotation() * kCloudPi / 180.0);
  b2FixtureDef fixture;
  fixture.isSensor = true;
  fixture.friction = 1.0f;
  fixture.restitution = 0.0f;
  fixture.density = 0.0f;
  _body = createEntityBody(this, body, entityBoxShape(bodySize.width, bodySize.height), fixture);
  return _body;
}

void EntityDynamicCloud::update(float /*dt*/) {
  // The bob runs along the cloud's rotated vertical axis and is signed by the wind side: at
  // rotation 0 the velocity is (0, -kBobSpeed * dir), then (0, kBobSpeed * dir).
  const double turn = getRotation() * kCloudPi / 180.0;
  const float s = static_cast<float>(std::sin(turn));
  const float c = static_cast<float>(std::cos(turn));
  const float dir = windSide();
  const int old = bobCounter;
  // The counter advances even before a body exists.
  bobCounter = old + 1;
  if (_body == nullptr) return;
  // After frame 19 the counter jumps to -20. It takes 20 updates to reach 0 and reverse, then 20
  // more to reach 19 again, so the bob is counted in updates, not seconds.
  if (old >= kBobLastFrame) {
    bobCounter = -kBobFrames;
    if (_body->GetType() != b2_staticBody)
      _body->SetLinearVelocity(b2Vec2(kBobSpeed * dir * s, -kBobSpeed * dir * c));
  } else if (bobCounter == 0) {
    _body->SetLinearVelocity(b2Vec2(-kBobSpeed * dir * s, kBobSpeed * dir * c));
  }
}

void EntityDynamicCloud::startGusts() {
  // In the editor the cloud never gusts.
  if (editorMode) return;
  // Calls attack at once, then every gustPeriod seconds, for as long as the node runs actions.
  runAction(kite::RepeatForever::create(kite::Sequence::create(
      kite::CallFunc::create([this]() { attack(); }), kite::DelayTime::create(gustPeriod), nullptr)));
}

void EntityDynamicCloud::attack() {
  // The first attack hands the timeline to the armature and plays it from frame 0; later attacks
  // play "line_attack" up to kAttackLastFrame.
  if (firstAttack) {
    firstAttack = false;
    armature->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    return;
  }
  timeline->play("line_attack", false);
  timeline->gotoFrameAndPlay(0, kAttackLastFrame, false);
}

void EntityDynamicCloud::onFrameEvent(editor::timeline::Frame* frame) {
  auto* event = dynamic_cast<editor::timeline::EventFrame*>(frame);
  // Only the frame event named "start" spawns zones.
  if (event == nullptr || event->getEvent() != "start") return;
  // No zones, no gust: a sequence of nothing must not run.
  if (bulletCount <= 0) return;
  kite::Vector<kite::FiniteTimeAction*> gust;
  // Each bullet adds a spawn, then a wait. With 3 bullets and a delayTime of 0.5, zones appear 0,
  // 0.5 and 1 s after the event.
  for (int i = 0; i < bulletCount; ++i) {
    gust.pushBack(kite::CallFunc::create([this]() { spawnWind(); }));
    gust.pushBack(kite::DelayTime::create(delayTime));
  }
  runAction(kite::Sequence::create(gust));
}

void EntityDynamicCloud::spawnWind() {
  const float dir = windSide();
  const float r = getRotation();
  const double turn = r * kCloudPi / 180.0;
  const float s = static_cast<float>(std::sin(turn));
  const float c = static_cast<float>(std::cos(turn));
  PowerSensor* zone = PowerSensor::create();
  if (zone == nullptr) return;
  zone->setRotationFromBody(r);
  // The zone starts kWindOffset from the cloud against the wind side along the rotated x axis: at
  // rotation 0 with dir 1 it sits kWindOffset to the left.
  zone->createBodyAt(getPosition() + kite::Vec2(-dir * c * kWindOffset, s * kWindOffset),
                     kite::Size(kWindWidth, kWindHeight));
  zone->setScaleX(dir);
  // The zone moves at a fifth of kWindSpeed in the same direction as its offset, so it travels
  // away from the cloud.
  zone->startMoving(static_cast<float>(-dir * c * kWindSpeed * 0.2), static_cast<float>(s * kWindSpeed * 0.2));
  zone->setPower(upPowerSense);
  // The zone is added to the cloud's parent, so it does not move or turn with the cloud; with no
  // parent it is never added.
  if (getParent() != nullptr) getParent()->addChild(zone);
}

void EntityDynamicCloud::onKilled() { fadeOutOfStage(this, armature, kFadeSeconds); }

void EntityDynamicCloud::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  const float sx = cloudHasValue(config, "ScaleX") ? config["ScaleX"].asFloat() : 1.0f;
  const float sy = cloudHasValue(config, "ScaleY") ? config["ScaleY"].asFloat() : 1.0f;
  editorSprite->setScale(sx, sy);
  armature->setScale(sx, sy);
  setFlipX(cloudHasValue(config, "IsFlipX") && config["IsFlipX"].asInt() != 0);
  // Read even when absent: a level without them gets 0.
  waitTime = cloudValue(config, "WaitTime").asFloat();
  delayTime = cloudValue(config, "DelayTime").asFloat();
  // Count and power keep their earlier values when absent, unlike the two times.
  if (cloudHasValue(config, "BulletCount")) bulletCount = config["BulletCount"].asInt();
  if (cloudHasValue(config, "UpPowerSense")) upPowerSense = config["UpPowerSense"].asFloat();
}

void EntityDynamicCloud::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  config["ScaleX"] = editorSprite->getScaleX();
  config["ScaleY"] = editorSprite->getScaleY();
  config["WaitTime"] = waitTime;
  config["DelayTime"] = delayTime;
  config["IsFlipX"] = _flipX ? 1 : 0;
  config["BulletCount"] = bulletCount;
  config["UpPowerSense"] = upPowerSense;
}

bool EntityDynamicCloud::containsPoint(const kite::Vec2& point) {
  // The hit test uses the hidden editor picture, whose scale loadConfig sets.
  return containsInCentredBox(getPosition(), editorSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityDynamicCloud)
