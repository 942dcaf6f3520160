#pragma once
// The pushable box (type 3): a dynamic box that never turns, pushed by the
// hero and dragged by a finger. While dragged it is a sensor, so it passes
// through everything, and shows a highlight; let go, it is solid again and
// the solver pushes it out of whatever it overlaps. "TextureID" picks the
// picture: 1 a box, 2 a chair, anything else a stone.
#include "entities/EntityBase.h"
#include "entities/GameEnum.h"

class b2Fixture;
class ZQActionTimeLine;
namespace kite {
class Sprite;
}

class EntityBox : public EntityBase {
 public:
  static constexpr const char* kDragEffectFile = "KiteRes/Armatures/BoxArmatures.ksb";

  // The picture of a "TextureID".
  static const char* pictureOf(int textureID);

  static EntityBox* create();

  EntityBox() { _draggable = true; }
  ~EntityBox() override;

  // The box picture and the hidden highlight, which plays all the time.
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // Dynamic, fixed rotation, sized from the picture (call after loadConfig);
  // a filter group of its own, so boxes collide with each other.
  b2Body* createBody() override;
  int getType() override { return GameEnum::kTypeBox; }
  // The base keys and "TextureID" (1 when absent); the picture follows it.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // Makes the box's fixture a sensor (it passes through everything) or solid.
  void setSensor(bool sensor);
  // Shows or hides the drag highlight.
  virtual void setDragEffectVisible(bool visible);
  // A dragged box passes through everything and shows its highlight.
  void setDragged(bool dragged) override {
    setSensor(dragged);
    setDragEffectVisible(dragged);
  }

  int getTextureID() const { return textureID; }
  kite::Sprite* getBoxSprite() const { return boxSprite; }
  kite::Node* getDragEffectNode() const { return dragEffectNode; }
  b2Fixture* getBoxFixture() const { return _boxFixture; }

 protected:
  // The body's only fixture, kept for the sensor switch.
  b2Fixture* _boxFixture = nullptr;

 private:
  void showPicture();

  kite::Sprite* boxSprite = nullptr;
  int textureID = 1;
  kite::Node* dragEffectNode = nullptr;
  ZQActionTimeLine* dragEffectTimeline = nullptr;
};
