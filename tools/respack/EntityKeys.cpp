/*
 * Supplies, for each entity class name, the keys and fresh values that an entity saves into a
 * level file, and builds single level entities from them. keysOf chooses a recipe by exact class
 * name. Most recipes start from the base keys x, y, z and r, some add scale keys, and each adds
 * its own class keys; an unrecognised name gives an empty map. levelEntity starts from those
 * defaults, sets the position, accepts an override only for an existing key with a value of the
 * same type, and adds className last.
 */
#include "EntityKeys.h"

#include <utility>
#include <vector>

namespace respack {

namespace entity_keys_detail {

using kite::Value;
using kite::ValueMap;

// Writes the base keys first, then the class's own keys in list order, so a later key with the
// same name replaces an earlier value. `own` is taken by value so its values can be moved.
ValueMap withBase(std::vector<std::pair<const char*, Value>> own) {
  ValueMap keys = {{"x", Value(0.0f)}, {"y", Value(0.0f)}, {"z", Value(0)}, {"r", Value(0.0f)}};
  for (auto& key : own) keys[key.first] = std::move(key.second);
  return keys;
}

ValueMap scaled(std::vector<std::pair<const char*, Value>> own) {
  // These are appended after the class keys, so they replace any class key of the same name with
  // 1.0.
  own.push_back({"ScaleX", Value(1.0f)});
  own.push_back({"ScaleY", Value(1.0f)});
  return withBase(std::move(own));
}

// One recipe serves both shooting classes, so the pea shooter and the cannon save identical keys.
ValueMap shooter() {
  return scaled({{"FireAngle", Value(0.0f)}, {"FirePower", Value(200.0f)}, {"DelayTime", Value(5.0f)},
                 {"WaitTime", Value(3.0f)}});
}

// The tile sizes are floats, so overrides of them must be floats too.
ValueMap tiled(float width, float height) {
  return withBase({{"TileWidth", Value(width)}, {"TileHeight", Value(height)}});
}

ValueMap keysOf(const std::string& name) {
  if (name == "HeroBase")
    return withBase({{"jumpDist", Value(3.0f)}, {"jumpHeight", Value(14.0f)}, {"moveSpeed", Value(6.0f)},
                     {"downSpeed", Value(1.5f)}, {"upSpeed", Value(1.0f)}});
  // A ground line has two end points and no z order or rotation.
  if (name == "EntityLand")
    return {{"x", Value(0.0f)}, {"y", Value(0.0f)}, {"x1", Value(0.0f)}, {"y1", Value(0.0f)}};
  if (name == "EntityBox") return withBase({{"TextureID", Value(1)}});
  if (name == "EntityDynamicTrack") return scaled({{"IsFlipX", Value(0)}, {"moveSpeed", Value(5.0f)}});
  if (name == "EntityStoneHammer")
    return withBase({{"downSpeed", Value(1.0f)}, {"upSpeed", Value(1.0f)}, {"DelayTime", Value(5.0f)}});
  if (name == "EntityLadder") return tiled(48.0f, 128.0f);
  if (name == "EntityDynamicPeaShooter" || name == "EntityDynamicCannon") return shooter();
  if (name == "EntityDynamicCloud")
    return scaled({{"IsFlipX", Value(0)}, {"WaitTime", Value(5.0f)}, {"DelayTime", Value(0.1f)},
                   {"BulletCount", Value(8)}, {"UpPowerSense", Value(0.0f)}});
  if (name == "EntityBlock") return tiled(64.0f, 64.0f);
  if (name == "EntityRig") return scaled({});
  if (name == "EntityFireFlower")
    return scaled({{"WaitTime", Value(5.0f)}, {"DurationTime", Value(3.0f)}, {"DelayTime", Value(5.0f)}});
  if (name == "EntityArrow") return withBase({{"moveSpeed", Value(3.0f)}});
  if (name == "EntityPlatform")
    return scaled({{"IsFlipX", Value(0)}, {"DelayTime", Value(3.0f)}, {"WaitTime", Value(0.0f)},
                   {"moveSpeed", Value(10.0f)}});
  if (name == "EntityUnrealBrick")
    return scaled({{"IsFlipX", Value(0)}, {"IsReal", Value(1)}, {"TriggerX", Value(200.0f)},
                   {"OpaciDelta", Value(5.0f)}});
  if (name == "EntityColorCtrlBrick" || name == "EntityColorCtrl") return scaled({{"IsFlipX", Value(0)}, {"Color", Value(0)}});
  if (name == "TextureObjGrass") return scaled({{"IsFlipX", Value(0)}, {"TextureID", Value(1)}});
  if (name == "EntityIceLand") return tiled(128.0f, 32.0f);
  // Pickups, the exit, enemies without settings, door and key: base keys only.
  for (const char* plain : {"EntityExit", "EntityDynamicRabbit", "EntityDynamicSlime", "EntityGoldCoin",
                            "EntitySpiderNet", "EntityRainyCloud", "EntityStar", "EntityBook", "EntityKey",
                            "EntityDoor"}) {
    if (name == plain) return withBase({});
  }
  // An empty map marks the name as not being an entity class; levelEntity uses this to refuse the
  // class.
  return {};
}

}  // namespace entity_keys_detail

kite::ValueMap entityKeyDefaults(const std::string& className) { return entity_keys_detail::keysOf(className); }

bool levelEntity(const std::string& className, float x, float y, const kite::ValueMap& overrides,
                 kite::ValueMap& entity, std::string& unknownKey) {
  // Starts from fresh defaults, discarding anything already in `entity`.
  entity = entityKeyDefaults(className);
  if (entity.empty()) {
    unknownKey = "className " + className;
    return false;
  }
  // The position is always stored as floats, matching the type of the base keys.
  entity["x"] = kite::Value(x);
  entity["y"] = kite::Value(y);
  for (const auto& key : overrides) {
    // The value must also have the kind the class saves.
    const auto found = entity.find(key.first);
    // Overriding "z" with a float fails because the default z is an integer. "className" cannot be
    // overridden because it is added only after this loop.
    if (found == entity.end() || found->second.getType() != key.second.getType()) {
      unknownKey = className + " " + key.first;
      // On a refusal, `entity` keeps the defaults, the position and any overrides already applied.
      return false;
    }
    entity[key.first] = key.second;
  }
  entity["className"] = kite::Value(className);
  return true;
}

}  // namespace respack
