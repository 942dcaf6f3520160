#pragma once
// The hopping enemy (type 8). Once it touches something it stands for 20 to
// 60 counted frames, makes two hops in its direction, and stands again; it
// turns whenever it runs into anything but the ground. Touching the hero it
// attacks, unless the hero lands on it from above, which kills the rabbit.
// A card freezes its counting for 5 s; a fairy skill fades it out.
#include <set>

#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}
class ZQActionTimeLine;

class EntityDynamicRabbit : public EntityBase {
 public:
  enum class RabbitState : int32_t { Stand = 1, Jump = 2, Attack = 3, Dead = 4, Stunned = 5 };

  static constexpr const char* kPicture = "KiteRes/imgs/objects/rabbit/rabbitattack/S1_Rabbit_attack01.png";
  static constexpr const char* kArmatureFile = "KiteRes/Armatures/RabbitArmatures.ksb";
  static constexpr int kType = 8;
  // Metres per second at the start of a hop: direction × 5 × 1.5.
  static constexpr float kHopSpeed = 5.0f * 1.5f;
  static constexpr int kHopsPerPhase = 2;
  // A hop plays frames 0 to 36, an attack 0 to 42.
  static constexpr int kHopLastFrame = 36;
  static constexpr int kAttackLastFrame = 42;
  static constexpr int kStandFramesMin = 20;
  static constexpr int kStandFramesMax = 60;
  static constexpr float kStunSeconds = 5.0f;
  static constexpr float kFadeSeconds = 0.5f;
  // The node stands this far below the body's centre, in pixels.
  static constexpr float kNodeDrop = 40.0f;
  // The body is this much smaller than the picture each way, in pixels.
  static constexpr float kBodyInset = 55.0f;

  static EntityDynamicRabbit* create();

  ~EntityDynamicRabbit() override;

  // Counts frames while touching something and not stunned; at the stand
  // count a hop phase starts.
  void update(float dt) override;
  // The hidden editor picture, the animation tree and its timeline, a first
  // stand count, facing left, standing.
  bool init() override;
  // Unless dead, the node 40 px below the body's centre.
  void setPositionFromBody(const kite::Vec2& position) override;
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A dynamic box 55 px smaller than the picture each way.
  b2Body* createBody() override;
  int getType() override { return kType; }
  // A fairy skill: the body queued, out of the level's list, the animation
  // frozen, a 0.5 s fade, then gone. The state stays.
  void onKilled() override;
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;
  // The picture in the editor, the animation in play.
  void setEditorMode(bool on) override;

  // The looping stand animation.
  void stand();
  // Plays the attack once, then stands; nothing while already attacking.
  void runAttackAnimate();
  // The next hop of the phase, or the end of the phase after two.
  void runMoveAnimate();
  // The push at the start of a hop: the body moves at 7.5 m/s along x.
  void applyHopImpulse();
  // Stunned goes on to Jump after 5 s, counting afresh; Dead starts the
  // jump-away death. Any change is taken.
  void setState(RabbitState next);

  RabbitState getState() const { return state; }
  int getDirection() const { return direction; }
  int getFrameCounter() const { return frameCounter; }
  int getStandFrames() const { return standFrames; }
  int getJumpCount() const { return jumpCount; }
  const std::set<EntityBase*>& getContacts() const { return contacts; }
  kite::Sprite* getEditorSprite() const { return editorSprite; }
  kite::Node* getArmature() const { return armature; }
  ZQActionTimeLine* getTimeline() const { return timeline; }

 private:
  // Hides every animation and shows the named one.
  void showOnly(const char* animation);

  RabbitState state = RabbitState::Stand;
  // Entities touching the rabbit, never the hero or a card; only compared,
  // never followed.
  std::set<EntityBase*> contacts;
  int direction = -1;
  kite::Sprite* editorSprite = nullptr;
  kite::Node* armature = nullptr;
  ZQActionTimeLine* timeline = nullptr;
  // Frames counted since the last stand began.
  int frameCounter = 0;
  // The count at which the next hop phase starts.
  int standFrames = 0;
  // Hops done in the current phase.
  int jumpCount = 0;
};
