#pragma once
// editor::DisplayData and its three kinds: what a bone can show. The name is
// a sprite's image name, a nested armature's name or a particle system's
// property-list path.
#include <string>

#include "base/Ref.h"
#include "editor-support/armature/BaseData.h"

namespace editor {

class DisplayData : public kite::Ref {
 public:
  // Kind codes; the default 3 means no kind.
  static constexpr int kSprite = 0;
  static constexpr int kArmature = 1;
  static constexpr int kParticle = 2;
  static constexpr int kNone = 3;

  DisplayData() = default;
  ~DisplayData() override = default;

  // Name and kind.
  virtual void copy(const DisplayData* displayData);

  int displayType = kNone;
  std::string displayName;
};

class SpriteDisplayData : public DisplayData {
 public:
  SpriteDisplayData() { displayType = kSprite; }

  // Also the skin, when the other is a sprite display.
  void copy(const DisplayData* displayData) override;

  // The sprite's own pose inside its bone; not shared.
  BaseData skin;
};

class ArmatureDisplayData : public DisplayData {
 public:
  ArmatureDisplayData() { displayType = kArmature; }
};

class ParticleDisplayData : public DisplayData {
 public:
  ParticleDisplayData() { displayType = kParticle; }
};

}  // namespace editor
