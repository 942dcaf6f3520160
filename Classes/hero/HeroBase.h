#pragma once
// The player's character (type 0): a dynamic box body that never turns, an
// armature for its look, a copy of the hero record for its hit points and
// movement values, and a fairy companion. Every frame its behaviour tree
// reads the control word and the entities it touches and asks for an action
// state, which the hero enters with the matching impulse.
#include <string>

#include "data/DataModels.h"
#include "hero/AIBaseObject.h"
#include "hero/ActionBaseObject.h"
#include "hero/HeroActionState.h"
#include "hero/MouseJointBaseObject.h"

namespace editor {
class Armature;
enum class MovementEventType;
}  // namespace editor
class HeroBehaviourTree;
struct b2Vec2;
class PetBase;

class HeroBase : public ActionBaseObject, public AIBaseObject, public MouseJointBaseObject {
 public:
  static constexpr const char* kArmatureFile = "arm/NewAnimation.ksb";
  static constexpr const char* kArmatureName = "NewAnimation";
  static constexpr float kArmatureOffsetY = -60.0f;
  static constexpr float kPushSpeed = 2.0f;
  // Every hit costs this share of the maximum hit points.
  static constexpr double kHitShare = 0.34;
  static constexpr float kInvincibleSeconds = 3.0f;
  static constexpr int kInvincibleBlinks = 10;
  // The tag of the running blink, so that a new one replaces it.
  static constexpr int kInvincibleBlinkTag = 1;
  // The hop of a hit from the side, metres per second along x and up.
  static constexpr float kKnockBackSpeedX = 4.0f;
  static constexpr float kKnockBackSpeedY = 6.0f;
  // The editor's hit rectangle, from the hero's position.
  static constexpr float kPickWidth = 50.0f;
  static constexpr float kPickHeight = 90.0f;

  static HeroBase* create();

  HeroBase();
  ~HeroBase() override;

  // The armature, the fairy, full hit points, the tree, then Stand.
  bool init() override;
  // Nothing while dead; else the tree's frame, then the fairy's.
  void update(float dt) override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  // The hero never turns.
  void setRotationFromBody(float /*degrees*/) override {}
  b2Body* createBody() override;
  b2Body* getBody() override { return _body; }
  int getType() override { return 0; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  void preSolve(EntityBase* /*other*/, b2Contact* /*contact*/, const b2Manifold* /*oldManifold*/) override {}
  void postSolve(EntityBase* /*other*/, b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) override {}
  // The base keys, then the movement values that are not null.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;

  // Plays the armature movement unless it is the one playing.
  void playAnimation(const std::string& name) override;
  // The end of a fall or of being hit returns to Stand.
  void onAnimationEnd(const std::string& name) override;

  virtual bool isInvincible() { return invincible; }
  virtual PetBase* getPet() { return pet; }
  // Adds the fairy to the layer above everything and shows its skill on the
  // HUD; without a fairy nothing happens.
  virtual void attachPet(kite::Node* layer);
  // 0 bounces, 12 hurts; ignored while dead or invincible.
  virtual void beAttacked(int kind);
  // An enemy's side: the hurt of beAttacked(12) and, when it lands, a hop
  // away from the enemy (`away` +1: to the right), clear of its reach, so
  // the player sees what hit him and is never left pressed against it.
  virtual void beAttackedFromSide(int away);
  // Costs 34 % of the maximum whatever the amount; death below 1.
  virtual void hurt(int amount);
  // Blinks for 3 s, taking no damage meanwhile; a blink still running is
  // cut off and this one runs whole.
  virtual void setInvincible();
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;
  // Mirrors the armature to face left for a negative x.
  virtual void setFacing(const kite::Vec2& direction);
  virtual void releasePetSkill();
  virtual void onPetSkillTouch(int touchType);
  virtual void applyActionData(HeroActionData* output);
  virtual void changeActionState(int state);
  virtual HeroAIInput* updateAIInput();
  virtual HeroActionData* getActionData();
  virtual void onMovementEvent(editor::Armature* armature, editor::MovementEventType type, const std::string& name);
  virtual void jump();
  virtual void pushMove();
  // Sets the horizontal speed toward direction × speed (a force on ice).
  virtual void move(int direction);
  virtual void fallDown();

  HeroAIInput* getAIInput() override { return updateAIInput(); }
  HeroActionData* getAIOutput() override { return getActionData(); }
  void applyAIOutput(HeroActionData* output) override { applyActionData(output); }

  // Called by a ladder while up or down is held over it.
  void addTouchingEntity(EntityBase* entity);
  // Full hit points, Stand, and a blink of invincibility.
  virtual void revive();
  // The hit points a later part of the stage starts the hero with, kept
  // within 1 and MaxHp; the HUD shows them.
  void setHp(int hp);
  // Hp / MaxHp × 100; 0 without hit points to have.
  float getHpPercent() const;

  HeroModel& getHeroModel() { return heroModel; }
  const std::string& getCurrentAnimation() const { return currentAnimation; }
  editor::Armature* getArmature() const { return armature; }
  HeroBehaviourTree* getBehaviourTree() const { return behaviourTree; }
  int getLastDirection() const { return lastDirection; }
  bool isTouchingType(int type) const;

 protected:
  // The full box of the entity record, centred.
  void setBodyBox(float halfHeightScale, const b2Vec2& centre);
  void applyImpulse(const b2Vec2& impulse);
  void showHpOnHud();

  bool invincible = false;
  PetBase* pet = nullptr;
  HeroModel heroModel{};
  std::string currentAnimation;
  HeroBehaviourTree* behaviourTree = nullptr;
  int lastDirection = 1;
  float pushSpeed = kPushSpeed;
  editor::Armature* armature = nullptr;
};
