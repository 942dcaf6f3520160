#pragma once
// Grass (type 25): decoration only. One of up to 19 pictures, scaled as the
// level says; no body and no behaviour, but placed, scaled and saved like
// any other stage object.
#include <string>

#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}

class TextureObjGrass : public EntityBase {
 public:
  static constexpr int kHighestTextureID = 19;

  // "KiteRes/imgs/grass/grass<id>.png".
  static std::string pictureOf(int textureID);

  static TextureObjGrass* create();

  // Grass 1 when the chosen picture cannot be loaded.
  bool init() override;
  // Grass is never mirrored.
  void setFlipX(bool /*flip*/) override {}
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  int getType() override { return 25; }
  // The base keys, "ScaleX"/"ScaleY" on the picture, "TextureID" when
  // present (20 and above read as 19); the picture follows it.
  void loadConfig(kite::ValueMap& config) override;
  // "IsFlipX" is always saved as 0.
  void saveConfig(kite::ValueMap& config) override;
  bool containsPoint(const kite::Vec2& point) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }

  int getTextureID() const { return textureID; }
  kite::Sprite* getGrassSprite() const { return grassSprite; }

 private:
  kite::Sprite* grassSprite = nullptr;
  int textureID = 1;
};
