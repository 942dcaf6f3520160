/*
 * Makes a coin pickup that adds one gold when collected. init adds a shine node and a retained
 * timeline above the pickup picture. While the coin is collectable, update calls normalStand every
 * 5 s. normalStand hides the resting picture, plays "line_stand" once and restores the picture in
 * a last-frame callback. After collection, afterBurst hides the picture, the shine and its node.
 */
#include "entities/EntityGoldCoin.h"

#include <new>

#include "ZQActionTimeLine.h"
#include "entities/EntityFactory.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"

EntityGoldCoin* EntityGoldCoin::create() {
  return kite::finishCreate(new (std::nothrow) EntityGoldCoin(), [](EntityGoldCoin* coin) { return coin->init(); });
}

EntityGoldCoin::~EntityGoldCoin() {
  // A coin that never reached a stage still runs its shine on shineNode.
  if (shineNode != nullptr) shineNode->stopAllActions();
  // This release balances the retain in init.
  if (shineTimeline != nullptr) shineTimeline->release();
}

bool EntityGoldCoin::init() {
  // pickupSprite must exist before the shine, since normalStand and afterBurst use it.
  if (!initPickup(kPicture)) return false;
  shineNode = kite::SceneLoader::getInstance()->createNode(kShineFile);
  if (shineNode == nullptr) shineNode = kite::Node::create();
  addChild(shineNode);
  shineTimeline = ZQActionTimeLine::createForFile(kShineFile);
  shineTimeline->retain();
  shineNode->runAction(shineTimeline);
  shineTimeline->gotoFrameAndPlay(0, true);
  // Only the resting picture shows between shines.
  shineTimeline->setTargetChildrenVisible(false);
  return true;
}

void EntityGoldCoin::update(float dt) {
  // Collection clears collectable, so a taken coin stops shining.
  if (!collectable) return;
  shineTimer += dt;
  // The timer keeps running during a shine until the last-frame callback zeroes it, so the next
  // shine comes 5 s after the previous one ends.
  if (shineTimer > kShineInterval) {
    shineTimer = 0.0f;
    normalStand();
  }
}

void EntityGoldCoin::normalStand() {
  shineTimeline->setTargetChildrenVisible(false);
  pickupSprite->setVisible(false);
  shineTimeline->play("line_stand", false);
  shineTimeline->gotoFrameAndPlay(0, kShineLastFrame, false);
  if (kite::Node* shine = shineNode->getChildByName("line_stand")) shine->setVisible(true);
  shineTimeline->setLastFrameCallFunc([this]() {
    shineTimeline->setTargetChildrenVisible(false);
    pickupSprite->setVisible(true);
    shineTimer = 0.0f;
  });
}

void EntityGoldCoin::count() { GameBLL::getInstance()->addGold(1); }

void EntityGoldCoin::afterBurst() {
  pickupSprite->setVisible(false);
  shineTimeline->setTargetChildrenVisible(false);
  // Hiding the node too keeps a shine that is still playing out of sight.
  shineNode->setVisible(false);
}

KITE_REGISTER_ENTITY(EntityGoldCoin)
