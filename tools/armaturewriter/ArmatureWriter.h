#pragma once
// Writes armature exports: armatures (bones and their displays), animations
// (movements with every bone's key frames), texture layouts and the sprite
// sheets a file names, described in C++, as the JSON export text or as the
// binary export (the same tree in the older binary container).
//
// The binary readers find some values by position, so the keys of each
// object are written in a fixed order: an armature's child 0 is a key the
// readers ignore, then "version", "name", "bone_data"; a display's "name",
// "displayType", then "skin_data" or "plist"; a colour's "a", "r", "g", "b".
// Two things only the binary form carries: a nested-armature display's name
// is also the display record's own value text, and below data version 1.1 a
// colour is the first child of its bone or frame record (the JSON form has
// no place for it there and leaves it out).
//
// Numbers are written with the shortest text that reads back as the same
// float. Output is deterministic. Failures (a number that is not finite, an
// array or object of more than 255 entries in the binary form) are reported
// through `error`.
#include <string>
#include <vector>

namespace armaturewriter {

// Versions from which the readers change their rules.
constexpr float kColorMemberVersion = 1.1f;

struct Color {
  int a = 255;
  int r = 255;
  int g = 255;
  int b = 255;
};

// The pose and colour of a bone or key frame: pixels, radians.
struct Transform {
  float x = 0.0f;
  float y = 0.0f;
  int z = 0;
  float skewX = 0.0f;
  float skewY = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  bool hasColor = false;
  Color color;
};

// A sprite's own pose inside its bone.
struct Skin {
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float skewX = 0.0f;
  float skewY = 0.0f;
};

struct Display {
  static constexpr int kSprite = 0;
  static constexpr int kArmature = 1;
  static constexpr int kParticle = 2;

  static Display sprite(const std::string& imageName, const Skin& skin = Skin());
  static Display armature(const std::string& armatureName);
  // `plist` relative to the export's folder.
  static Display particle(const std::string& plist);

  // Any other value is written as it is (readers make an empty sprite).
  int displayType = kSprite;
  // Image name, armature name or particle property list.
  std::string name;
  Skin skin;
};

struct Bone : Transform {
  std::string name;
  // Empty for a root bone.
  std::string parent;
  std::vector<Display> displays;
};

struct Armature {
  std::string name;
  // The data version; it governs everything written after the armature.
  float version = kColorMemberVersion;
  std::vector<Bone> bones;
};

struct Frame : Transform {
  int easing = 0;
  std::vector<float> easingParams;
  int displayIndex = 0;
  int blendSource = 1;           // GL_ONE
  int blendDestination = 0x303;  // GL_ONE_MINUS_SRC_ALPHA
  bool tweenFrame = true;
  std::string event;
  // Both are written; readers take "dr" below data version 0.3, "fi" from it.
  int duration = 1;
  int frameIndex = 0;
};

struct MovementBone {
  std::string name;
  float delay = 0.0f;
  std::vector<Frame> frames;
};

struct Movement {
  std::string name;
  bool loop = true;
  int durationTween = 0;
  int durationTo = 0;
  int duration = 0;
  float scale = 1.0f;
  int easing = 0;
  std::vector<MovementBone> bones;
};

struct Animation {
  // The armature it animates.
  std::string name;
  std::vector<Movement> movements;
};

struct Vertex {
  float x = 0.0f;
  float y = 0.0f;
};

struct Contour {
  // In file order; readers store them reversed.
  std::vector<Vertex> vertices;
};

struct Texture {
  std::string name;
  float width = 0.0f;
  float height = 0.0f;
  // Fractions of the size.
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  std::vector<Contour> contours;
};

struct Export {
  float contentScale = 1.0f;
  std::vector<Armature> armatures;
  std::vector<Animation> animations;
  std::vector<Texture> textures;
  // Sheet files relative to the export's folder ("hero.png"): readers load
  // "hero.plist" with "hero.png".
  std::vector<std::string> spriteSheets;
};

class ArmatureWriter {
 public:
  // The JSON export text.
  static bool writeJson(const Export& data, std::string* out, std::string* error);
  // The binary export, its body stored raw or compressed.
  static bool writeBinary(const Export& data, bool compress, std::string* out, std::string* error);
  // The key whose string becomes an object record's own value text in the
  // binary form.
  static const char* objectValueKey();
};

}  // namespace armaturewriter
