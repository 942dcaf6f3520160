#pragma once
// Lights that 3D meshes read from their scene's light list. A light is a
// node: its colour is the node's displayed colour and its position and
// direction come from its node-to-world transform; it points along its
// negative z axis.
#include <cstdint>

#include "base/Node.h"
#include "math/Vec3.h"

namespace kite {

enum class LightType : int32_t {
  DIRECTIONAL = 0,
  POINT = 1,
  SPOT = 2,
  AMBIENT = 3,
};

// Bits of a light's flag; a mesh is lit by the lights whose flag shares a
// bit with its light mask.
enum class LightFlag : uint32_t {
  LIGHT0 = 1,
  LIGHT1 = 1 << 1,
  LIGHT2 = 1 << 2,
  LIGHT3 = 1 << 3,
};

class Light : public Node {
 public:
  virtual LightType getLightType() const = 0;

  bool isEnabled() const { return _enabled; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  uint32_t getLightFlag() const { return _lightFlag; }
  void setLightFlag(uint32_t flag) { _lightFlag = flag; }
  float getIntensity() const { return _intensity; }
  void setIntensity(float intensity) { _intensity = intensity; }

 protected:
  Light() = default;
  bool initWithColor(const Color3B& color);

  bool _enabled = true;
  uint32_t _lightFlag = static_cast<uint32_t>(LightFlag::LIGHT0);
  float _intensity = 1.0f;
};

class DirectionLight : public Light {
 public:
  static DirectionLight* create(const Color3B& color);
  LightType getLightType() const override { return LightType::DIRECTIONAL; }
  // The node's negative z axis in world space.
  Vec3 getDirectionInWorld() const;
};

class PointLight : public Light {
 public:
  static PointLight* create(const Color3B& color, float range);
  LightType getLightType() const override { return LightType::POINT; }
  float getRange() const { return _range; }
  void setRange(float range) { _range = range; }

 protected:
  float _range = 0.0f;
};

class SpotLight : public Light {
 public:
  // Angles in radians; the light keeps their cosines.
  static SpotLight* create(const Color3B& color, float range, float innerAngle, float outerAngle);
  LightType getLightType() const override { return LightType::SPOT; }
  Vec3 getDirectionInWorld() const;
  float getRange() const { return _range; }
  float getCosInnerAngle() const { return _cosInnerAngle; }
  float getCosOuterAngle() const { return _cosOuterAngle; }

 protected:
  float _range = 0.0f;
  float _cosInnerAngle = 1.0f;
  float _cosOuterAngle = 1.0f;
};

class AmbientLight : public Light {
 public:
  static AmbientLight* create(const Color3B& color);
  LightType getLightType() const override { return LightType::AMBIENT; }
};

}  // namespace kite
