#pragma once
// The walking enemy (type 12). It waits for its first contact, then walks
// at 3 m/s, turning away from anything solid it meets side on. Touching the
// hero hurts him, unless he lands on it from above, which kills the slime.
// A card freezes it for 5 s; a fairy skill kills it through onKilled.
#include <set>

#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}
namespace rig {
class SkeletonAnimation;
}
class HeroBase;

class EntityDynamicSlime : public EntityBase {
 public:
  enum class SlimeState : int32_t { Idle = 0, Walk = 1, Dead = 2, Stunned = 3 };

  static constexpr const char* kPicture = "KiteRes/imgs/objects/slime/S1_Slime01.png";
  static constexpr const char* kSkeletonFile = "rig/slime/skeleton.json";
  static constexpr const char* kAtlasFile = "rig/slime/skeleton.atlas";
  static constexpr const char* kAnimation = "S1_Slime";
  static constexpr int kType = 12;
  // Metres per second: direction × 2 × 1.5.
  static constexpr float kWalkSpeed = 2.0f * 1.5f;
  static constexpr float kStunSeconds = 5.0f;
  // The node stands this far below the body's centre, in pixels.
  static constexpr float kNodeDrop = 30.0f;
  // The body is this much smaller than the picture each way, in pixels.
  static constexpr float kBodyInset = 35.0f;

  static EntityDynamicSlime* create();

  // A hero still against the slime when he can be hurt again meets it
  // afresh. Then the walking step: while touching something and walking,
  // the body moves at exactly the walking speed along x and stops falling.
  void update(float dt) override;
  // The hidden editor picture, the skeleton playing "S1_Slime", Idle.
  bool init() override;
  // True sets the skeleton's mirror flag; false leaves it.
  void setFlipX(bool flip) override;
  // Unless dead, the node 30 px below the body's centre.
  void setPositionFromBody(const kite::Vec2& position) override;
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A dynamic box 35 px smaller than the picture each way.
  b2Body* createBody() override;
  int getType() override { return kType; }
  // Leaves the stage: the body queued for destruction, out of the level's
  // list, the skeleton frozen, the jump-away death.
  void onKilled() override;
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  // Lets slimes pass each other; never called, since the slime keeps solving
  // switched off and slimes meet and turn.
  void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* oldManifold) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;
  // The picture in the editor, the skeleton in play.
  void setEditorMode(bool on) override;
  // Stunned comes back to Walk after 5 s; Dead kills. Any change is taken.
  virtual void setState(SlimeState next);

  SlimeState getState() const { return state; }
  int getDirection() const { return direction; }
  const std::set<EntityBase*>& getContacts() const { return contacts; }
  kite::Sprite* getEditorSprite() const { return editorSprite; }
  rig::SkeletonAnimation* getSkeleton() const { return skeleton; }

 private:
  // Something solid but the ground touches it side on, on that side (+1
  // right, -1 left).
  bool pressedOn(int side);
  // Stomped, the slime dies under him; met any other way, it hurts him and
  // he hops away from it.
  void meetHero(HeroBase* hero, float normalY);
  // No new contact begins while he stays against the slime, so without this
  // a hero held there after his blink would never be hurt and never leave.
  void meetHeroStillTouching();

  rig::SkeletonAnimation* skeleton = nullptr;
  SlimeState state = SlimeState::Idle;
  // Entities touching the slime; only compared, never followed.
  std::set<EntityBase*> contacts;
  // Along x; the first contact turns it, so the first walk goes right.
  int direction = -1;
  kite::Sprite* editorSprite = nullptr;
};
