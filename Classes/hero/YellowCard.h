#pragma once
// The card fairy's projectile (type 1001): a kinematic sensor that flies
// straight at its velocity with a looping flight animation and, on touching
// anything but the hero, explodes and leaves the stage. It does nothing to
// what it hits; entities that react to cards test the type in their own
// contact handlers. Not made from level files and not in the level's list.
#include "entities/EntityBase.h"

class ZQActionTimeLine;
class b2Fixture;

class YellowCard : public EntityBase {
 public:
  static constexpr int kType = 1001;
  static constexpr const char* kCardFile = "KiteRes/Armatures/fairy03skill02.ksb";
  static constexpr const char* kFlightAnimation = "fairy03skill02_bullet";
  static constexpr const char* kBoomAnimation = "fairy03skill02_boom";
  // The card's box in pixels.
  static constexpr float kWidth = 41.0f;
  static constexpr float kHeight = 52.0f;
  // How long the explosion shows before the card goes.
  static constexpr float kRemoveDelay = 0.1f;

  static YellowCard* create();

  ~YellowCard() override;

  // The node and the flight animation; no catalogue record.
  bool init() override;
  // The body at a position in pixels, in the game's world; nothing without
  // a world.
  virtual void createBodyAt(const kite::Vec2& position);
  // Metres per second; nothing without a body or for a static one.
  void setVelocity(const kite::Vec2& velocity);

  // Follows the body until the hit.
  void setPositionFromBody(const kite::Vec2& position) override;
  void setRotationFromBody(float /*degrees*/) override {}
  // The body is made by createBodyAt.
  b2Body* createBody() override { return _body; }
  int getType() override { return kType; }
  // The first contact with anything but the hero explodes the card.
  void beginContact(EntityBase* other, b2Contact* contact) override;

  bool isAlive() const { return alive; }
  b2Fixture* getFixture() const { return fixture; }
  kite::Node* getCardNode() const { return cardNode; }
  ZQActionTimeLine* getCardTimeline() const { return cardTimeline; }

 private:
  YellowCard() = default;
  // Shows one named animation of the card file: every child hidden but the
  // one of that name.
  void showAnimation(const char* name, bool loop);
  void explode();
  // Harmless body queued for destruction; the node goes after the explosion.
  void leaveStage();

  b2Fixture* fixture = nullptr;
  bool alive = false;
  kite::Node* cardNode = nullptr;
  ZQActionTimeLine* cardTimeline = nullptr;
};
