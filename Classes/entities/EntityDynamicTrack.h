#pragma once
// The conveyor track (type 4): a static solid whose picture is a running
// belt, two rows of segments scrolling opposite ways in a clipped window,
// and two turning wheels. While the hero touches it, every physics step
// pushes him along x with an impulse of "moveSpeed" and registers a speed
// buff of "moveSpeed" times his facing. The sign of the speed sets the
// direction; "IsFlipX" only mirrors the picture.
#include "entities/EntityBase.h"
#include "hero/HeroCarryBuff.h"
#include "base/Vector.h"

namespace kite {
class Sprite;
namespace ui {
class Layout;
}
}  // namespace kite

class EntityDynamicTrack : public EntityBase {
 public:
  static constexpr const char* kTrackPicture = "KiteRes/imgs/objects/area02_transporter04.png";
  static constexpr const char* kWheelPicture = "KiteRes/imgs/objects/area02_transporter01.png";
  static constexpr float kTrackWidth = 432.0f;
  static constexpr float kTrackHeight = 55.0f;
  static constexpr float kWindowWidth = 360.0f;
  static constexpr float kWindowX = 35.5f;
  static constexpr int kSegmentsPerRow = 18;
  static constexpr float kSegmentWidth = 42.0f;
  static constexpr float kSegmentHeight = 11.0f;
  static constexpr float kUpperRowY = 48.0f;
  static constexpr float kLowerRowY = 8.0f;

  // Belt segment picture 0 or 1; the rows alternate them.
  static std::string segmentPictureOf(int index);

  static EntityDynamicTrack* create();

  EntityDynamicTrack();

  // Moves the upper row by moveSpeed pixels, the lower row back by as much,
  // and turns the wheels by moveSpeed degrees; once per frame.
  void update(float dt) override;
  bool init() override;
  void setFlipX(bool flip) override { _flipX = flip; }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A static box of the size in the track's catalogue record.
  b2Body* createBody() override;
  int getType() override { return 4; }
  // The hero leaving takes the buff away.
  void endContact(EntityBase* other, b2Contact* contact) override;
  // Every solid step with the hero: the buff, then the push.
  void postSolve(EntityBase* other, b2Contact* contact, const b2ContactImpulse* impulse) override;
  // "IsFlipX" sets the picture's x scale to -1 or 1 whatever "ScaleX" says.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  virtual void setCarrySpeed(float speed);

  kite::Sprite* getTrackSprite() const { return trackSprite; }
  kite::ui::Layout* getBeltLayout() const { return beltLayout; }
  const kite::Vector<kite::Sprite*>& getUpperBelt() const { return upperBelt; }
  const kite::Vector<kite::Sprite*>& getLowerBelt() const { return lowerBelt; }
  kite::Sprite* getLeftWheel() const { return leftWheel; }
  float getMoveSpeed() const { return moveSpeed; }

 private:
  void createBelt();

  kite::Sprite* trackSprite = nullptr;
  kite::ui::Layout* beltLayout = nullptr;
  kite::Vector<kite::Sprite*> upperBelt;
  kite::Vector<kite::Sprite*> lowerBelt;
  kite::Sprite* leftWheel = nullptr;
  kite::Sprite* rightWheel = nullptr;
  float moveSpeed = 5.0f;
  HeroCarryBuff carryBuff;
};
