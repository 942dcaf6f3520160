#pragma once
// The shooters' projectile (answers type 11, the spikes' number): a small
// circle that flies straight at the velocity its shooter gives it, without
// gravity, hurts the hero it touches and dies at its first solid contact.
// It never comes from a level file and lives as a child of its shooter's
// parent until it removes itself.
#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}
struct b2Vec2;

class BulletBase : public EntityBase {
 public:
  static constexpr const char* kPeaPicture = "KiteRes/imgs/objects/peashooter/S1_Bullet.png";
  static constexpr const char* kBallPicture = "KiteRes/imgs/objects/peashooter/pic_ball.png";
  static constexpr int kType = 11;
  static constexpr float kRemoveDelay = 0.2f;

  static BulletBase* create();

  BulletBase();

  // The node and the pea picture; no catalogue record.
  bool init() override;
  void update(float /*dt*/) override {}
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  // The picture never turns.
  void setRotationFromBody(float /*degrees*/) override {}
  // The body comes from createBodyAt.
  b2Body* createBody() override { return _body; }
  int getType() override { return kType; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& /*position*/) override {}
  bool containsPoint(const kite::Vec2& /*point*/) override { return false; }

  // A dynamic circle at the point (pixels) whose radius is half the pea
  // picture's width; nothing without a world.
  void createBodyAt(const kite::Vec2& point);
  // Metres per second.
  void setVelocity(const b2Vec2& velocity);
  // 2 shows the cannon's ball, anything else the pea; the body keeps its size.
  void setBulletKind(int kind);

  kite::Sprite* getSprite() const { return sprite; }
  bool hasSeenShooter() const { return shooterContactSeen; }

 private:
  // Kills the bullet once: harmless body queued, hidden, gone a moment later.
  void die();

  kite::Sprite* sprite = nullptr;
  // A bullet starts inside or beside its shooter: that first touch is ignored.
  bool shooterContactSeen = false;
};
