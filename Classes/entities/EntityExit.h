#pragma once
// The goal of a stage (type 1): a gently pulsing picture with a sensor body;
// the hero walking into it wins the stage.
#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}

class EntityExit : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/ui/flr_skill_exit.png";

  static EntityExit* create();

  ~EntityExit() override;

  // The picture and its pulse: 10 % larger and 5 px higher over 1 s, then
  // back.
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  b2Body* createBody() override;
  int getType() override { return 1; }
  // The hero's touch wins the stage and posts "win".
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  kite::Sprite* getSprite() const { return sprite; }

 private:
  kite::Sprite* sprite = nullptr;
};
