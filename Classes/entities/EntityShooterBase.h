#pragma once
// A stationary shooter: an animation from the shooters' scene-editor file
// that stands, then, once the wait is over and on every interval, plays its
// attack, whose event frame launches one bullet at the set angle and speed.
// The cannon and the pea shooter are this design with their own constants,
// muzzle and body.
#include <box2d/box2d.h>

#include <string>

#include "entities/EntityBase.h"
#include "base/Types.h"

namespace kite {
class Sprite;
}
namespace editor {
namespace timeline {
class Frame;
}
}  // namespace editor
class ZQActionTimeLine;

class EntityShooterBase : public EntityBase {
 public:
  static constexpr const char* kArmatureFile = "KiteRes/Armatures/PeaShooterArmatures.ksb";
  // Frames 0 to 90 of the file hold both attacks.
  static constexpr int kAttackLastFrame = 90;
  static constexpr int kStateStand = 0;
  static constexpr int kStateAttack = 1;

  // What differs between the two shooters, besides the muzzle and the body.
  struct Design {
    const char* picture;
    const char* standAnimation;
    const char* attackAnimation;
    // The event frame that fires.
    const char* fireEvent;
    // The timer's value when an attack starts.
    float timerAfterAttack;
    int bulletKind;
    // The node sits this share of the picture's height below its body.
    float nodeDropShare;
  };

  ~EntityShooterBase() override;

  // The hidden editor picture, the animation tree and its timeline, then
  // the stand animation.
  bool init() override;
  // The firing timer; called by the running stage.
  void update(float dt) override;
  void setPositionFromBody(const kite::Vec2& position) override;
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // The base keys, then the scales and the four firing keys.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // 0 stands, 1 attacks; other values do nothing.
  void setState(int state);
  // The looping stand animation.
  void stand();
  // The attack animation once, with its fire event, then stand again.
  void attack();
  void onAttackEnd();
  // Fires one bullet on the design's event frame.
  void onFrameEvent(editor::timeline::Frame* frame);

  kite::Sprite* getEditorSprite() const { return editorSprite; }
  kite::Node* getArmature() const { return armature; }
  ZQActionTimeLine* getTimeline() const { return timeline; }
  const kite::Size& getPictureSize() const { return pictureSize; }
  float getWaitTime() const { return waitTime; }
  float getDelayTime() const { return delayTime; }
  float getFireAngle() const { return fireAngle; }
  float getFirePower() const { return firePower; }
  float getFireTimer() const { return fireTimer; }

 protected:
  explicit EntityShooterBase(const Design& design) : design(design) {}

  // Where the bullet starts, in the parent's space.
  virtual kite::Vec2 muzzlePoint() = 0;
  // Called on every update after the wait.
  virtual void logTimer() {}
  // The box body of the given half sizes (metres) with the design's filter.
  b2Body* createShooterBody(b2BodyType type, float halfWidth, float halfHeight, float density, float restitution);

  const Design design;
  // The editor picture's size before any level scale.
  kite::Size pictureSize;
  // Never drawn; carries the level's scale and sizes the hit test.
  kite::Sprite* editorSprite = nullptr;
  kite::Node* armature = nullptr;
  ZQActionTimeLine* timeline = nullptr;
  float fireTimer = 5.0f;
  float waitTime = 3.0f;
  float delayTime = 5.0f;
  // Degrees above the facing direction.
  float fireAngle = 0.0f;
  // Metres per second.
  float firePower = 200.0f;
};
