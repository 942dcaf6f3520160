/*
 * Builds the four kinds of light. Each create allocates without throwing, sets any range or cone
 * cosines the kind needs, then hands the light and its initWithColor step to finishCreate.
 * Directional and spot lights share one helper that turns the node's world transform into a
 * direction.
 */
#include "renderer/Light.h"

#include <cmath>
#include <new>

#include "base/Create.h"

namespace kite {

namespace {

// m[8], m[9] and m[10] are read as the node's z axis in world space, so their negation is where
// the light points; a scaled node gives an unnormalised vector.
Vec3 negativeZAxisInWorld(const Node* node) {
  const Mat4 world = node->getNodeToWorldTransform();
  return Vec3(-world.m[8], -world.m[9], -world.m[10]);
}

}  // namespace

bool Light::initWithColor(const Color3B& color) {
  // Node set-up runs first, so setColor acts on an initialised node; a failed init returns false
  // with the colour unset.
  if (!init()) return false;
  setColor(color);
  return true;
}

DirectionLight* DirectionLight::create(const Color3B& color) {
  return finishCreate(new (std::nothrow) DirectionLight(), [&](DirectionLight* l) { return l->initWithColor(color); });
}

Vec3 DirectionLight::getDirectionInWorld() const { return negativeZAxisInWorld(this); }

PointLight* PointLight::create(const Color3B& color, float range) {
  return finishCreate(new (std::nothrow) PointLight(), [&](PointLight* light) {
    // The range is set before init and kept as given.
    light->_range = range;
    return light->initWithColor(color);
  });
}

SpotLight* SpotLight::create(const Color3B& color, float range, float innerAngle, float outerAngle) {
  return finishCreate(new (std::nothrow) SpotLight(), [&](SpotLight* light) {
    light->_range = range;
    // The cone is kept as cosines: an inner angle of 0.5 rad is kept as about 0.878, and a wider
    // angle gives a smaller cosine.
    light->_cosInnerAngle = std::cos(innerAngle);
    light->_cosOuterAngle = std::cos(outerAngle);
    return light->initWithColor(color);
  });
}

Vec3 SpotLight::getDirectionInWorld() const { return negativeZAxisInWorld(this); }

AmbientLight* AmbientLight::create(const Color3B& color) {
  return finishCreate(new (std::nothrow) AmbientLight(), [&](AmbientLight* l) { return l->initWithColor(color); });
}

}  // namespace kite
