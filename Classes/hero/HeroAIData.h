#pragma once
// The records the hero's behaviour tree reads and writes every frame.
#include <vector>

#include "ZQBevTreeData.h"
#include "math/Vec2.h"

class EntityBase;
class IUIControl;

struct HeroAIInput : ZQBevTreeInputData {
  // A contact normal (from the hero) at least this close to straight down
  // has the other entity under his feet.
  static constexpr float kUnderfootNormalY = -0.95f;

  float dt = 0.0f;
  int actionState = 0;
  int previousActionState = 0;
  // 1, -1, or 0 before the first move.
  float facingX = 0.0f;
  // The entities the hero touches, in the order it met them, each once.
  std::vector<EntityBase*> touching;
  IUIControl* control = nullptr;
  // Metres per second.
  kite::Vec2 velocity;

  bool isTouching(const EntityBase* entity) const;
  // Appends the entity unless it is there already; answers whether it was
  // added.
  bool addTouching(EntityBase* entity);
  void removeTouching(const EntityBase* entity);
  // The first touched entity of the type, or null.
  EntityBase* findTouchingOfType(int type) const;
  // Something touched lies under his feet, by the normal it was met with.
  bool standsOnSomething() const;
  // Something touched lies at his side toward the direction (-1 or 1), by
  // the normal it was met with: more to that side than above or below.
  bool touchesSideToward(int direction) const;
  bool isKeyDown(int bit) const;
};

// What the tree asks of the hero; not cleared between frames.
struct HeroActionData : ZQBevTreeOutputData {
  int requestedState = 0;
  // Climbing step in pixels: (0, 8), (0, -8) or (0, 0).
  kite::Vec2 climbOffset;
  // -1, 0 or 1.
  int direction = 0;
};
