#pragma once
// One puff of a wind cloud's gust (answers type 14, the spider net's
// number): a moving sensor that lives just over a second. While the hero is
// inside, it adds to or takes from the hero's running speed through a buff
// and, given a push strength, pushes the hero along the wind. It updates
// itself and removes itself; no level file or level list holds it.
#include "entities/EntityBase.h"
#include "hero/HeroBuff.h"
#include "base/Types.h"

namespace kite {
class Sprite;
}
class HeroBase;

class PowerSensor : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/cloud/testWind.png";
  static constexpr int kType = 14;
  static constexpr float kLifetime = 1.0f;
  static constexpr float kRemoveDelay = 0.5f;

  static PowerSensor* create();

  PowerSensor();
  ~PowerSensor() override;

  // The picture; the zone updates itself every frame from here on.
  bool init() override;
  // The wind on the hero inside, then the ageing and the expiry.
  void update(float dt) override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  // Turns the picture; the body keeps angle 0.
  void setRotationFromBody(float degrees) override;
  // The body comes from createBodyAt.
  b2Body* createBody() override { return _body; }
  int getType() override { return kType; }
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void endContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& /*position*/) override {}
  bool containsPoint(const kite::Vec2& /*point*/) override { return false; }

  // A kinematic sensor box of the size (pixels) centred on the point.
  void createBodyAt(const kite::Vec2& point, const kite::Size& size);
  // The picture fades in; the body moves at the velocity (metres per second).
  void startMoving(float vx, float vy);
  void setPower(float value) { power = value; }
  // Re-registers the buff with the horizontal speed v, so the hero's sums
  // hold the latest value once.
  void setSpeedBuff(float v);

  float getPower() const { return power; }
  float getAge() const { return age; }
  HeroBase* getHero() const { return hero; }
  const HeroBuff& getBuff() const { return buff; }
  kite::Sprite* getSprite() const { return sprite; }

 private:
  void expire();

  // The cloud's "UpPowerSense".
  float power = 1.0f;
  kite::Sprite* sprite = nullptr;
  float age = 0.0f;
  HeroBuff buff;
  // The hero while it is inside.
  HeroBase* hero = nullptr;
};
