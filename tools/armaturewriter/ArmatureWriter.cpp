/*
 * Turns an Export (content scale, armatures, animations, textures and sprite-sheet paths) into a
 * rapidjson document and writes it either as compact JSON text or through ContainerWriter in the
 * binary form. ExportDocument builds the tree depth-first: armatures hold bones, which hold
 * displays; animations hold movements, which hold bones, which hold frames; textures hold
 * contours, which hold vertices. Every float passes through number(), which also notes whether any
 * value is not finite so that build can fail. The two forms share the builder and differ only in
 * where bone and frame colours go and whether armature displays carry the object-value key. Colour
 * placement depends on the version set by the armature built most recently, so build's order of
 * sections matters.
 */
#include "ArmatureWriter.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ContainerWriter.h"

namespace armaturewriter {

// Only a sprite display carries a skin; the other two factories leave the skin default-constructed
// and reuse name for an armature name or a plist.
Display Display::sprite(const std::string& imageName, const Skin& skin) {
  Display display;
  display.displayType = kSprite;
  display.name = imageName;
  display.skin = skin;
  return display;
}

Display Display::armature(const std::string& armatureName) {
  Display display;
  display.displayType = kArmature;
  display.name = armatureName;
  return display;
}

Display Display::particle(const std::string& plist) {
  Display display;
  display.displayType = kParticle;
  display.name = plist;
  return display;
}

namespace {

// The binary form stores an armature display's name under this key, and the same key is passed to
// ContainerWriter as its objectValueKey.
constexpr const char* kObjectValueKey = "@value";
// Child 0 of an armature: read by no reader, it keeps "version" at 1.
constexpr const char* kArmatureKindKey = "kind";

enum class Form { Json, Binary };

// Builds one form's document; the two differ only where noted.
class ExportDocument {
 public:
  // The root is made an object so that build can add members to it.
  explicit ExportDocument(Form form) : _form(form) { _document.SetObject(); }

  bool build(const Export& data, std::string* error);
  const rapidjson::Document& document() const { return _document; }

 private:
  using Value = rapidjson::Value;

  // The string is copied through the document's allocator with its explicit length, so the Value
  // keeps its own copy of s.
  Value text(const std::string& s) { return Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), alloc()); }
  // The key is copied too, so a key that is not a literal would still be safe to use here.
  void add(Value& object, const char* key, Value value) { object.AddMember(Value(key, alloc()), value, alloc()); }
  void addText(Value& object, const char* key, const std::string& s) { add(object, key, text(s)); }
  void addInt(Value& object, const char* key, int n) { add(object, key, Value(n)); }
  void addBool(Value& object, const char* key, bool b) { add(object, key, Value(b)); }
  void addFloat(Value& object, const char* key, float f) { add(object, key, number(f)); }
  Value number(float f);
  // Every Value is made with this allocator because it ends up inside _document's tree.
  rapidjson::Document::AllocatorType& alloc() { return _document.GetAllocator(); }
  // An array of one value per item, made by `make`.
  template <typename T, typename Make>
  void addArray(Value& object, const char* key, const std::vector<T>& items, Make make) {
    Value array(rapidjson::kArrayType);
    for (const T& item : items) array.PushBack(make(item), alloc());
    add(object, key, std::move(array));
  }

  Value color(const Color& c);
  // The colour that older readers take from child 0, in the binary form only.
  void addLeadingColor(Value& object, const Transform& transform);
  void addTransform(Value& object, const Transform& transform);
  Value armature(const Armature& armature);
  Value bone(const Bone& bone);
  Value display(const Display& display);
  Value animation(const Animation& animation);
  Value movement(const Movement& movement);
  Value movementBone(const MovementBone& movementBone);
  Value frame(const Frame& frame);
  Value texture(const Texture& texture);

  const Form _form;
  rapidjson::Document _document;
  // The version in force, as the readers track it: the last armature's.
  float _version = 0.1f;
  // Cleared by number() on any non-finite float; build returns it as the result.
  bool _finite = true;
};

// The double whose shortest text is the float's shortest text, so that
// readers parsing the text at any precision get the float back.
rapidjson::Value ExportDocument::number(float f) {
  // A non-finite value is written as 0 and flagged, so the rest of the document is still built
  // while build reports failure.
  if (!std::isfinite(f)) {
    _finite = false;
    return Value(0);
  }
  char buffer[32];
  // Tries 1 to 9 significant digits until the text parses back to the same float; 9 digits
  // round-trip any float, so the loop ends by then. For example, 0.1f gives "0.1" with one digit,
  // so the stored double is 0.1 rather than the float's wider value 0.100000001490116.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buffer, nullptr) == f) break;
  }
  return Value(std::strtod(buffer, nullptr));
}

// Members are written in the order a, r, g, b.
rapidjson::Value ExportDocument::color(const Color& c) {
  Value object(rapidjson::kObjectType);
  addInt(object, "a", c.a);
  addInt(object, "r", c.r);
  addInt(object, "g", c.g);
  addInt(object, "b", c.b);
  return object;
}

void ExportDocument::addLeadingColor(Value& object, const Transform& transform) {
  // Only in the binary form, and only below kColorMemberVersion; bone and frame call this first,
  // so the colour becomes child 0. Below that version the JSON form has no colour at all.
  if (_form == Form::Binary && transform.hasColor && _version < kColorMemberVersion)
    add(object, "color", color(transform.color));
}

void ExportDocument::addTransform(Value& object, const Transform& transform) {
  addFloat(object, "x", transform.x);
  addFloat(object, "y", transform.y);
  addInt(object, "z", transform.z);
  addFloat(object, "kX", transform.skewX);
  addFloat(object, "kY", transform.skewY);
  addFloat(object, "cX", transform.scaleX);
  addFloat(object, "cY", transform.scaleY);
  // At or above the version both forms place the colour after the transform members.
  if (transform.hasColor && _version >= kColorMemberVersion) add(object, "color", color(transform.color));
}

rapidjson::Value ExportDocument::armature(const Armature& armature) {
  // Set before the bones are built, so they use this armature's version; the value stays for the
  // animations built after all armatures.
  _version = armature.version;
  Value object(rapidjson::kObjectType);
  // Added first so that it is child 0, ahead of the version.
  addText(object, kArmatureKindKey, "armature");
  addFloat(object, "version", armature.version);
  addText(object, "name", armature.name);
  addArray(object, "bone_data", armature.bones, [&](const Bone& b) { return bone(b); });
  return object;
}

rapidjson::Value ExportDocument::bone(const Bone& bone) {
  Value object(rapidjson::kObjectType);
  // The bone is passed as its Transform, so the colour and transform members come from the bone
  // itself.
  addLeadingColor(object, bone);
  addText(object, "name", bone.name);
  addText(object, "parent", bone.parent);
  addTransform(object, bone);
  addArray(object, "display_data", bone.displays, [&](const Display& d) { return display(d); });
  return object;
}

rapidjson::Value ExportDocument::display(const Display& display) {
  Value object(rapidjson::kObjectType);
  addText(object, "name", display.name);
  addInt(object, "displayType", display.displayType);
  // A sprite's skin is written as a one-element skin_data array.
  if (display.displayType == Display::kSprite) {
    Value skin(rapidjson::kObjectType);
    addFloat(skin, "x", display.skin.x);
    addFloat(skin, "y", display.skin.y);
    addFloat(skin, "cX", display.skin.scaleX);
    addFloat(skin, "cY", display.skin.scaleY);
    addFloat(skin, "kX", display.skin.skewX);
    addFloat(skin, "kY", display.skin.skewY);
    Value skins(rapidjson::kArrayType);
    skins.PushBack(skin, alloc());
    add(object, "skin_data", std::move(skins));
  } else if (display.displayType == Display::kArmature && _form == Form::Binary) {
    addText(object, kObjectValueKey, display.name);
  } else if (display.displayType == Display::kParticle) {
    addText(object, "plist", display.name);
  }
  return object;
}

rapidjson::Value ExportDocument::animation(const Animation& animation) {
  Value object(rapidjson::kObjectType);
  addText(object, "name", animation.name);
  addArray(object, "mov_data", animation.movements, [&](const Movement& m) { return movement(m); });
  return object;
}

rapidjson::Value ExportDocument::movement(const Movement& movement) {
  Value object(rapidjson::kObjectType);
  addText(object, "name", movement.name);
  addBool(object, "lp", movement.loop);
  addInt(object, "drTW", movement.durationTween);
  addInt(object, "to", movement.durationTo);
  addInt(object, "dr", movement.duration);
  addFloat(object, "sc", movement.scale);
  addInt(object, "twE", movement.easing);
  addArray(object, "mov_bone_data", movement.bones, [&](const MovementBone& b) { return movementBone(b); });
  return object;
}

rapidjson::Value ExportDocument::movementBone(const MovementBone& movementBone) {
  Value object(rapidjson::kObjectType);
  addText(object, "name", movementBone.name);
  addFloat(object, "dl", movementBone.delay);
  addArray(object, "frame_data", movementBone.frames, [&](const Frame& f) { return frame(f); });
  return object;
}

rapidjson::Value ExportDocument::frame(const Frame& frame) {
  Value object(rapidjson::kObjectType);
  addLeadingColor(object, frame);
  addTransform(object, frame);
  addInt(object, "twE", frame.easing);
  addInt(object, "dI", frame.displayIndex);
  addInt(object, "bd_src", frame.blendSource);
  addInt(object, "bd_dst", frame.blendDestination);
  addBool(object, "tweenFrame", frame.tweenFrame);
  addText(object, "evt", frame.event);
  addInt(object, "dr", frame.duration);
  addInt(object, "fi", frame.frameIndex);
  // Without easing parameters, twEP is left out instead of being written as an empty array.
  if (!frame.easingParams.empty())
    addArray(object, "twEP", frame.easingParams, [&](const float& param) { return number(param); });
  return object;
}

rapidjson::Value ExportDocument::texture(const Texture& texture) {
  Value object(rapidjson::kObjectType);
  addText(object, "name", texture.name);
  addFloat(object, "width", texture.width);
  addFloat(object, "height", texture.height);
  addFloat(object, "pX", texture.pivotX);
  addFloat(object, "pY", texture.pivotY);
  // Each contour becomes an object holding a vertex array of {x, y} objects.
  addArray(object, "contour_data", texture.contours, [&](const Contour& contour) {
    Value contourObject(rapidjson::kObjectType);
    addArray(contourObject, "vertex", contour.vertices, [&](const Vertex& v) {
      Value vertex(rapidjson::kObjectType);
      addFloat(vertex, "x", v.x);
      addFloat(vertex, "y", v.y);
      return vertex;
    });
    return contourObject;
  });
  return object;
}

bool ExportDocument::build(const Export& data, std::string* error) {
  addFloat(_document, "content_scale", data.contentScale);
  // armature_data is built before animation_data, so every frame's colour placement uses the
  // version of the last armature.
  addArray(_document, "armature_data", data.armatures, [&](const Armature& a) { return armature(a); });
  addArray(_document, "animation_data", data.animations, [&](const Animation& a) { return animation(a); });
  addArray(_document, "texture_data", data.textures, [&](const Texture& t) { return texture(t); });
  addArray(_document, "config_file_path", data.spriteSheets, [&](const std::string& sheet) { return text(sheet); });

  // error is written only on failure and only when a place for it is given.
  if (!_finite && error != nullptr) *error = "a number is not finite";
  return _finite;
}

}  // namespace

const char* ArmatureWriter::objectValueKey() { return kObjectValueKey; }

bool ArmatureWriter::writeJson(const Export& data, std::string* out, std::string* error) {
  ExportDocument document(Form::Json);
  if (!document.build(data, error)) return false;
  rapidjson::StringBuffer buffer;
  // The plain Writer gives compact text with no whitespace.
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.document().Accept(writer);
  // The explicit size copies the whole buffer, not just up to the first null byte.
  out->assign(buffer.GetString(), buffer.GetSize());
  return true;
}

bool ArmatureWriter::writeBinary(const Export& data, bool compress, std::string* out, std::string* error) {
  ExportDocument document(Form::Binary);
  // A non-finite value stops the export before anything is encoded.
  if (!document.build(data, error)) return false;
  containerwriter::EncodeOptions options;
  options.compress = compress;
  options.objectValueKey = kObjectValueKey;
  // The result and any error come from ContainerWriter, with compress passed through unchanged.
  return containerwriter::ContainerWriter::encode(document.document(), options, out, error);
}

}  // namespace armaturewriter
