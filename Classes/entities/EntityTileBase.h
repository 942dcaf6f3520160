#pragma once
// A static stage piece that shows its texture over a rectangle of
// TileWidth × TileHeight pixels centred on its position, with a static box
// body of the same size. Blocks, ice floors and ladders differ only in their
// texture, whether it repeats, their body and what they do to a touching
// body.
#include <string>

#include "entities/EntityBase.h"
#include "base/Types.h"

namespace kite {
class Sprite;
}

class EntityTileBase : public EntityBase {
 public:
  // The texture once, at its natural size.
  bool init() override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float /*degrees*/) override {}
  b2Body* createBody() override;
  void beginContact(EntityBase* /*other*/, b2Contact* /*contact*/) override {}
  // The base keys, then "TileWidth" and "TileHeight" (absent reads 0).
  void loadConfig(kite::ValueMap& config) override;
  void saveConfig(kite::ValueMap& config) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  // The shown rectangle, edges included.
  bool containsPoint(const kite::Vec2& point) override;
  // Shows the texture over a rectangle of this size, repeated when the class
  // repeats it.
  virtual void setTileSize(const kite::Size& size);

  const kite::Size& getTileSize() const { return tileSize; }
  kite::Sprite* getTileSprite() const { return tileSprite; }

 protected:
  EntityTileBase(std::string texture, bool repeated, float friction, float density)
      : texture(std::move(texture)), repeated(repeated), friction(friction), density(density) {}

  kite::Size tileSize;
  kite::Sprite* tileSprite = nullptr;

 private:
  std::string texture;
  bool repeated;
  float friction;
  float density;
};
