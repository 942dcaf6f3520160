/*
 * Builds the pushable box from three parts: a picture chosen by the texture number, a highlight
 * animation hidden until a drag, and a dynamic body sized from the picture. loadConfig swaps the
 * picture, so createBody must come after it for the body to match the sprite that is shown. A drag
 * switches the kept fixture's sensor flag and the highlight together.
 */
#include "entities/EntityBox.h"

#include <new>

#include "Box2dCompat.h"
#include "ZQActionTimeLine.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"

namespace {
constexpr int kBoxDragEffectZ = 100;
}

// Any other number, including 0 and negatives, gives the stone.
const char* EntityBox::pictureOf(int textureID) {
  switch (textureID) {
    case 1: return "KiteRes/imgs/objects/area01_box.png";
    case 2: return "KiteRes/imgs/objects/item_chair.png";
    default: return "KiteRes/imgs/objects/item_smallstone.png";
  }
}

EntityBox* EntityBox::create() {
  return kite::finishCreate(new (std::nothrow) EntityBox(), [](EntityBox* box) { return box->init(); });
}

EntityBox::~EntityBox() {
  // A box that never reached a stage still runs its highlight.
  if (dragEffectNode != nullptr) dragEffectNode->stopAllActions();
  // Drops the reference taken in init.
  if (dragEffectTimeline != nullptr) dragEffectTimeline->release();
}

bool EntityBox::init() {
  if (!EntityBase::init()) return false;
  showPicture();
  dragEffectNode = kite::SceneLoader::getInstance()->createNode(kDragEffectFile);
  if (dragEffectNode == nullptr) dragEffectNode = kite::Node::create();
  addChild(dragEffectNode, kBoxDragEffectZ);
  dragEffectTimeline = ZQActionTimeLine::createForFile(kDragEffectFile);
  dragEffectTimeline->retain();
  dragEffectNode->runAction(dragEffectTimeline);
  dragEffectTimeline->gotoFrameAndPlay(0, true);
  // The highlight loops from the start, but its children stay hidden until
  // setDragEffectVisible(true).
  dragEffectTimeline->setTargetChildrenVisible(false);
  return true;
}

void EntityBox::showPicture() {
  // Removes the old picture, so repeated loads leave only one sprite.
  if (boxSprite != nullptr) boxSprite->removeFromParentAndCleanup(true);
  boxSprite = stage_object::createPicture(pictureOf(textureID));
  addChild(boxSprite);
}

b2Body* EntityBox::createBody() {
  using namespace stage_object;
  // The half extents come from the current picture, so a box, a chair and a stone each get their
  // own size.
  _body = createEntityBoxBody(this, b2_dynamicBody, 0.0f, halfExtentsOf(boxSprite->getBoundingBox().size),
                              entityFixtureDef(this, 0.5f, 1.0f, false));
  if (_body == nullptr) return nullptr;
  _body->SetFixedRotation(true);
  _boxFixture = _body->GetFixtureList();
  // The box starts solid whatever the fixture definition says; only a drag makes it a sensor.
  _boxFixture->SetSensor(false);
  return _body;
}

void EntityBox::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  // Defaults to 1 when absent; showPicture then rebuilds the sprite for the number read.
  textureID = stage_object::configInt(config, "TextureID", 1);
  showPicture();
}

void EntityBox::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  config["TextureID"] = textureID;
}

bool EntityBox::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), boxSprite->getBoundingBox().size, point);
}

void EntityBox::setSensor(bool sensor) {
  // Before createBody, or when no body could be made, there is no fixture and nothing changes.
  if (_boxFixture != nullptr) _boxFixture->SetSensor(sensor);
}

void EntityBox::setDragEffectVisible(bool visible) {
  if (dragEffectTimeline != nullptr) dragEffectTimeline->setTargetChildrenVisible(visible);
}

KITE_REGISTER_ENTITY(EntityBox)
