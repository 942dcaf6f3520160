/*
 * Queries over the hero's list of touched entities, each judged by the contact normal stored on
 * that entity, plus a key test made through the control.
 */
#include "hero/HeroAIData.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityBase.h"
#include "hud/IUIControl.h"

bool HeroAIInput::isTouching(const EntityBase* entity) const {
  return std::find(touching.begin(), touching.end(), entity) != touching.end();
}

bool HeroAIInput::addTouching(EntityBase* entity) {
  if (entity == nullptr || isTouching(entity)) return false;
  touching.push_back(entity);
  return true;
}

void HeroAIInput::removeTouching(const EntityBase* entity) {
  // Removes every copy of the entity, although addTouching keeps only one.
  touching.erase(std::remove(touching.begin(), touching.end(), entity), touching.end());
}

EntityBase* HeroAIInput::findTouchingOfType(int type) const {
  for (EntityBase* entity : touching)
    if (entity->getType() == type) return entity;
  return nullptr;
}

bool HeroAIInput::standsOnSomething() const {
  for (EntityBase* entity : touching)
    if (entity->getHeroContactNormal().y < kUnderfootNormalY) return true;
  return false;
}

bool HeroAIInput::touchesSideToward(int direction) const {
  for (EntityBase* entity : touching) {
    const kite::Vec2& normal = entity->getHeroContactNormal();
    // A normal of (0.9, 0.3) toward 1 gives 0.9 > 0.3, a side contact. Toward -1 it gives -0.9,
    // which fails.
    if (normal.x * static_cast<float>(direction) > std::abs(normal.y)) return true;
  }
  return false;
}

// False when no control is set.
bool HeroAIInput::isKeyDown(int bit) const { return control != nullptr && control->isKeyDown(bit); }
