/*
 * Builds the display parts an animated object shows: a hidden editor picture, and a scene file
 * whose node tree runs its own timeline.
 */
#include "entities/TimelineDisplay.h"

#include "ZQActionTimeLine.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "editor-support/SceneLoader.h"

kite::Sprite* addHiddenPicture(kite::Node* owner, const std::string& picture) {
  kite::Sprite* sprite = stage_object::createPicture(picture);
  sprite->setVisible(false);
  owner->addChild(sprite);
  return sprite;
}

TimelineDisplay addTimelineDisplay(kite::Node* owner, const std::string& file) {
  TimelineDisplay display;
  display.tree = kite::SceneLoader::getInstance()->createNode(file);
  // An empty node stands in so the timeline still has a target to run on.
  if (display.tree == nullptr) display.tree = kite::Node::create();
  owner->addChild(display.tree);
  display.timeline = ZQActionTimeLine::createForFile(file);
  // The extra retain keeps the timeline usable by the owner after runAction.
  display.timeline->retain();
  display.tree->runAction(display.timeline);
  return display;
}
