#pragma once
// A pickup of a stage: a static sensor whose first overlap with the hero
// counts it once, bursts its picture (2.5 times larger, fading out in
// 0.3 s), hands its body to the destroy queue and takes the node off the
// play layer 5 s later. The entity stays in the level's list. A door is one
// that blocks (not a sensor) and bursts in its own way.
#include <string>

#include "entities/EntityBase.h"

namespace kite {
class FiniteTimeAction;
class Sprite;
}  // namespace kite

class EntityPickupBase : public EntityBase {
 public:
  static constexpr float kBurstSeconds = 0.3f;
  static constexpr float kBurstScale = 2.5f;
  static constexpr float kRemoveDelay = 5.0f;

  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  // The hero's first overlap collects.
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // The collect burst; the body is queued only once however often it runs.
  virtual void remove();

  bool isCollectable() const { return collectable; }
  kite::Sprite* getPickupSprite() const { return pickupSprite; }

 protected:
  // The picture, a child; then collectable.
  bool initPickup(const std::string& picture);
  // Counts the pickup to the game controller.
  virtual void count() = 0;
  // Before the burst starts.
  virtual void beforeBurst() {}
  // When the burst ends.
  virtual void afterBurst();
  // What the picture does before afterBurst: by default it grows 2.5 times
  // while it fades out.
  virtual kite::FiniteTimeAction* createBurst();

  bool collectable = false;
  kite::Sprite* pickupSprite = nullptr;
};
