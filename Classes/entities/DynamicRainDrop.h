#pragma once
// A rain drop (type 1000) from a rain cloud: a falling sensor that slows the
// hero while the hero is inside it, and splashes when it reaches ground or a
// block, then leaves the stage. Made only by the cloud, never by a level
// file, so it does not join the entity factory.
#include "entities/EntityBase.h"
#include "hero/HeroSlowingBuff.h"

namespace kite {
class Sprite;
}
class ZQActionTimeLine;
class b2Fixture;

class DynamicRainDrop : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/rain/S1_Raindrop01.png";
  static constexpr const char* kArmatureFile = "KiteRes/Armatures/RainArmatures.ksb";
  static constexpr int kType = 1000;
  // The sensor's size in pixels, whatever the picture.
  static constexpr float kBodyWidth = 41.0f;
  static constexpr float kBodyHeight = 52.0f;
  // The node hangs this far below the body's centre, in pixels.
  static constexpr float kNodeDrop = 50.0f;
  static constexpr float kRemoveDelay = 0.5f;

  static DynamicRainDrop* create();

  DynamicRainDrop();
  ~DynamicRainDrop() override;

  // The invisible picture, the animation playing "line_move", off stage at
  // (-100, -100) until the first step. No catalogue record is read.
  bool init() override;
  // Follows the body only while falling.
  void setPositionFromBody(const kite::Vec2& position) override;
  void setRotationFromBody(float /*degrees*/) override {}
  // The body made by createBodyAt.
  b2Body* createBody() override { return _body; }
  int getType() override { return kType; }
  // While falling: ground or a block splashes it; the hero is slowed.
  void beginContact(EntityBase* other, b2Contact* contact) override;
  // The hero leaving is no longer slowed.
  void endContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& /*position*/) override {}
  bool containsPoint(const kite::Vec2& /*point*/) override { return false; }

  // A dynamic sensor of 41 × 52 px at the point (pixels) that never turns;
  // null without a world.
  b2Body* createBodyAt(const kite::Vec2& point);
  // A vertical impulse at the body's centre.
  void applyImpulseY(float impulseY);
  // The falling animation: frames 0 to 2 looping.
  void move();
  // The splash animation; its end detaches the drop.
  void splash();
  // Makes the body harmless, queues it for destruction, lets the hero go and
  // removes the node 0.5 s later.
  void onSplashEnd();

  bool isFalling() const { return falling; }
  HeroBase* getHero() const { return slowing.getHero(); }
  const HeroBuff& getBuff() const { return slowing.getBuff(); }
  kite::Node* getArmature() const { return armature; }
  b2Fixture* getFixture() const { return fixture; }

 private:
  b2Fixture* fixture = nullptr;
  // In the air: the node follows the body and contacts count.
  bool falling = false;
  kite::Sprite* editorSprite = nullptr;
  kite::Node* armature = nullptr;
  ZQActionTimeLine* timeline = nullptr;
  // Withdrawn at the end of the splash and when the drop goes, since no end
  // of contact reaches a detached drop.
  HeroSlowingBuff slowing;
};
