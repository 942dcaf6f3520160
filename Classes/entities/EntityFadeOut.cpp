/*
 * Takes a killed entity out of play at once, body queued and list entry gone, while its node stays
 * on screen to fade and then remove itself; the animation may be null.
 */
#include "entities/EntityFadeOut.h"

#include "entities/EntityBase.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"

void fadeOutOfStage(EntityBase* entity, kite::Node* animation, float seconds) {
  GameBLL* controller = GameBLL::getInstance();
  controller->addBodyToDestroy(entity);
  controller->removeEntity(entity);
  if (animation != nullptr) animation->pause();
  entity->runAction(
      kite::Sequence::create(kite::FadeOut::create(seconds), kite::RemoveSelf::create(true), nullptr));
}
