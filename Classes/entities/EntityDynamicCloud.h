#pragma once
// The wind cloud (type 9): a sensor floating in the air that bobs up and
// down and, from 5 s after it starts, blows a gust every 5 s: its timeline's
// "start" events send a row of wind zones away from one side of it. Nothing
// collides with it; a fairy's area skill kills it.
#include "entities/EntityBase.h"
#include "base/Types.h"

namespace kite {
class Action;
class Sprite;
}  // namespace kite
namespace editor {
namespace timeline {
class ActionTimeline;
class Frame;
}  // namespace timeline
}  // namespace editor

class EntityDynamicCloud : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/cloud/S1_cloud01.png";
  static constexpr const char* kArmatureFile = "KiteRes/Armatures/CloudArmatures.ksb";
  static constexpr int kType = 9;
  static constexpr int kAttackLastFrame = 105;
  static constexpr float kFadeSeconds = 0.5f;
  // Wind zones start this far (pixels) from the cloud's centre ...
  static constexpr float kWindOffset = 100.0f;
  // ... with this size in pixels ...
  static constexpr float kWindWidth = 80.0f;
  static constexpr float kWindHeight = 100.0f;
  // ... and fly at this speed (pixels per second, scaled by 0.2 into metres).
  static constexpr double kWindSpeed = 150.0;
  static constexpr float kBobSpeed = 2.0f;

  static EntityDynamicCloud* create();

  EntityDynamicCloud();
  ~EntityDynamicCloud() override;

  // The hidden editor picture, the animation tree, its timeline (not yet
  // run), and the gust cycle's start after `waitTime`.
  bool init() override;
  // Starts the clock of the first gust cycle, once.
  void onEnter() override;
  // Bobbing: 20 frames down, 20 frames up (mirrored when flipped).
  void update(float dt) override;
  // Mirrors the animation; the wind then blows towards +x.
  void setFlipX(bool flip) override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A kinematic 90 × 60 px sensor box turned like the node.
  b2Body* createBody() override;
  int getType() override { return kType; }
  void onKilled() override;
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;
  // The editor never starts the gusts.
  void setEditorMode(bool editing) override { editorMode = editing; }

  // A gust now and every `gustPeriod` after, unless in the editor.
  void startGusts();
  // Plays the attack animation, whose "start" events send the wind.
  void attack();
  // On "start": `bulletCount` wind zones, `delayTime` apart.
  void onFrameEvent(editor::timeline::Frame* frame);
  // One wind zone beside the cloud, flying away from it.
  void spawnWind();

  kite::Sprite* getEditorSprite() const { return editorSprite; }
  kite::Node* getArmature() const { return armature; }
  editor::timeline::ActionTimeline* getTimeline() const { return timeline; }
  float getWaitTime() const { return waitTime; }
  float getDelayTime() const { return delayTime; }
  int getBulletCount() const { return bulletCount; }
  float getUpPowerSense() const { return upPowerSense; }
  bool isEditorMode() const { return editorMode; }

 private:
  // +1 blows towards -x, -1 (flipped) towards +x.
  float windSide() const { return _flipX ? -1.0f : 1.0f; }

  // Never drawn; carries the level's scale and sizes the hit test.
  kite::Sprite* editorSprite = nullptr;
  kite::Node* armature = nullptr;
  editor::timeline::ActionTimeline* timeline = nullptr;
  // The wait before the first gust cycle, until the cloud enters the stage.
  kite::Action* gustStart = nullptr;
  float waitTime = 5.0f;
  int bulletCount = 8;
  int bobCounter = 20;
  float delayTime = 0.1f;
  float gustPeriod = 5.0f;
  // The first gust runs the timeline on the tree.
  bool firstAttack = true;
  bool editorMode = false;
  float upPowerSense = 0.0f;
  kite::Size bodySize = kite::Size(90.0f, 60.0f);
};
