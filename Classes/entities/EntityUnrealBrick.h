#pragma once
// The unreal brick (type 21): real ("IsReal" 1) it is a plain static block;
// otherwise a decoy without a body that fades as the hero comes near, by
// "OpaciDelta" per pixel inside "TriggerX" pixels of horizontal distance.
#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}

class EntityUnrealBrick : public EntityBase {
 public:
  static constexpr const char* kPicture = "KiteRes/imgs/objects/item_unrealbrick.png";
  static constexpr int kPictureZOrder = 10000000;
  static constexpr float kMaxOpacity = 255.0f;

  static EntityUnrealBrick* create();

  bool init() override;
  // A decoy's proximity fade.
  void update(float dt) override;
  // Never mirrors.
  void setFlipX(bool /*flip*/) override {}
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A real brick's block, turned with the node; a decoy has none (null).
  b2Body* createBody() override;
  int getType() override { return 21; }
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  bool isDecoy() const { return decoy; }
  kite::Sprite* getPicture() const { return picture; }

 private:
  kite::Sprite* picture = nullptr;
  int isReal = 1;
  // Without loading a brick counts as a decoy.
  bool decoy = true;
  float triggerX = 200.0f;
  float opacityDelta = 5.0f;
};
