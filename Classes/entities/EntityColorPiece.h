#pragma once
// What the colour switch and the colour bricks share: a colour (0 red,
// 1 blue), one scaled picture that sizes the body and the editor's hit box,
// and the keys "ScaleX", "ScaleY", "IsFlipX" and "Color".
#include <string>

#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}

class EntityColorPiece : public EntityBase {
 public:
  // Above whatever else the object shows.
  static constexpr int kPictureZOrder = 10000000;

  EntityColorPiece() { _propertyFlag1 = true; }

  // Colour pieces never mirror, and the flag is not kept.
  void setFlipX(bool /*flip*/) override {}
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // The base keys, then the scale of the picture and the colour (kept when
  // absent); the pictures then show the loaded colour.
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // The colour number; on a const piece the node's tint as before.
  using kite::Node::getColor;
  int getColor() { return color; }
  // Stores the colour; the pictures stay as they are.
  void setColorValue(int value) { color = value; }
  kite::Sprite* getPicture() const { return picture; }

 protected:
  // Shows the pictures of colour `value`.
  virtual void showColor(int value) = 0;
  // The picture of `pattern` ("...%d.png") for colour `value`, or an empty
  // sprite when it is missing.
  static kite::Sprite* createColorSprite(const char* pattern, int value);
  static std::string colorFile(const char* pattern, int value);

  int color = 0;
  // The switch's picture or the brick's bar.
  kite::Sprite* picture = nullptr;
};
