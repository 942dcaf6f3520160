#pragma once
// editor::DisplayFactory: makes a display entry's node by its kind (an
// image, a nested armature, a particle system) and brings the bone's current
// display up to date every frame.
#include <string>

namespace kite {
class ParticleSystem;
}

namespace editor {

class Bone;
class DecorativeDisplay;
class Skin;

class DisplayFactory {
 public:
  // An entry of an unknown kind gets no node, nor does any once the load's
  // nodes (one per display made) run out.
  static void createDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
  // Per frame: dirty means the bone's pose or the armature moved.
  static void updateDisplay(Bone* bone, float delta, bool dirty);

  // The frame "<name without extension>.png"; an empty skin for an empty
  // name; no node when the frame is missing.
  static void createSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
  // Anchor and collision contours from the texture data of the name without
  // extension.
  static void initSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay, const std::string& displayName, Skin* skin);
  // An armature of the display's name under the bone; refused (no node) when
  // that name is already being shown up the chain of parent bones.
  static void createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
  // A particle system parented to (not a child of) the bone's armature; no
  // node when its property list does not load.
  static void createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
  // Position and scales from the bone's armature-space transform, then a step.
  static void updateParticleDisplay(Bone* bone, kite::ParticleSystem* system, float delta);
};

}  // namespace editor
