// The light uniforms of a mesh's pass, filled from the scene's lights into
// arrays shared by every mesh: reused, so a draw allocates nothing once they
// have reached the shader's sizes.
#include <algorithm>
#include <vector>

#include "3d/Mesh.h"
#include "base/Configuration.h"
#include "base/Scene.h"
#include "renderer/GLProgramState.h"
#include "renderer/Light.h"
#include "renderer/Pass.h"
#include "renderer/VertexAttribBinding.h"

namespace kite {

namespace {

// One vector per light uniform array, refilled by every lit draw and sized to the shader's maximum
// count for its kind.
struct MeshLightArrays {
  std::vector<Vec3> dirColors;
  std::vector<Vec3> dirDirections;
  std::vector<Vec3> pointColors;
  std::vector<Vec3> pointPositions;
  std::vector<float> pointRangeInverses;
  std::vector<Vec3> spotColors;
  std::vector<Vec3> spotPositions;
  std::vector<Vec3> spotDirections;
  std::vector<float> spotInnerCos;
  std::vector<float> spotOuterCos;
  std::vector<float> spotRangeInverses;
};

MeshLightArrays& meshLightArrays() {
  // A function-local static, built on the first call and shared by all meshes after that, so the
  // vectors keep their capacity between draws.
  static MeshLightArrays arrays;
  return arrays;
}

// Names longer than the short-string buffer: made once, not per draw.
struct MeshLightUniformNames {
  const std::string color = "u_color";
  const std::string dirColor = "u_DirLightSourceColor";
  const std::string dirDirection = "u_DirLightSourceDirection";
  const std::string pointColor = "u_PointLightSourceColor";
  const std::string pointPosition = "u_PointLightSourcePosition";
  const std::string pointRangeInverse = "u_PointLightSourceRangeInverse";
  const std::string spotColor = "u_SpotLightSourceColor";
  const std::string spotPosition = "u_SpotLightSourcePosition";
  const std::string spotDirection = "u_SpotLightSourceDirection";
  const std::string spotInnerCos = "u_SpotLightSourceInnerAngleCos";
  const std::string spotOuterCos = "u_SpotLightSourceOuterAngleCos";
  const std::string spotRangeInverse = "u_SpotLightSourceRangeInverse";
  const std::string ambient = "u_AmbientLightSourceColor";
};

// Same pattern as the arrays: one copy of the names, built on the first call.
const MeshLightUniformNames& meshLightUniformNames() {
  static const MeshLightUniformNames names;
  return names;
}

bool lightTakesPart(const Light* light, unsigned int lightMask) {
  // A light counts when it is enabled and its flag shares at least one bit with the mask; flag
  // 0b0100 takes part under mask 0b0110 but not under mask 0b0011.
  return light->isEnabled() && (light->getLightFlag() & lightMask) != 0;
}

// Colour bytes times intensity, still out of 255.
Vec3 lightContribution(const Light* light) {
  const Color3B& color = light->getDisplayedColor();
  const float intensity = light->getIntensity();
  return Vec3(color.r * intensity, color.g * intensity, color.b * intensity);
}

Vec3 worldTranslation(const Node* node) {
  // The translation sits in elements 12 to 14 of the world matrix, so this is the node's position
  // in world space.
  const Mat4 world = node->getNodeToWorldTransform();
  return Vec3(world.m[12], world.m[13], world.m[14]);
}

// Works on a copy, so the light's own direction is left as it is.
Vec3 normalized(Vec3 v) {
  v.normalize();
  return v;
}

}  // namespace

// Picks one of two paths from whether the pass's vertices carry normals; both read the scene's
// whole light list on each draw, and only lights passing lightTakesPart count.
void Mesh::applyLightUniforms(Pass* pass, Scene* scene, const Vec4& color, unsigned int lightMask) {
  GLProgramState* state = pass->getGLProgramState();
  const MeshLightUniformNames& names = meshLightUniformNames();
  const std::vector<Light*>& lights = scene->getLights();
  const VertexAttribBinding* binding = pass->getVertexAttribBinding();
  // A pass without a vertex binding counts as having no normals; bit 6 of the attribute flags is
  // the one read as the normal stream.
  const bool hasNormal = binding != nullptr && (binding->getVertexAttribsFlags() & (1u << 6)) != 0;

  if (!hasNormal) {
    // Without normals only ambient light tints the colour.
    Vec3 ambient(0.0f, 0.0f, 0.0f);
    bool found = false;
    for (const Light* light : lights) {
      // Only ambient lights count on this path; directional, point and spot lights need normals to
      // shade with.
      if (light->getLightType() != LightType::AMBIENT || !lightTakesPart(light, lightMask)) continue;
      ambient += lightContribution(light);
      found = true;
    }
    // With no ambient light taking part, u_color is not set here and keeps whatever value it
    // already held.
    if (found) {
      // Brings the summed bytes to 0..1: a white light (255) at intensity 0.5 gives 127.5, then
      // 0.5, so colour (1,1,1,1) becomes (0.5,0.5,0.5,1); alpha is never tinted, and several
      // ambient lights can add past 1.
      ambient = ambient * (1.0f / 255.0f);
      state->setUniformVec4(names.color, Vec4(color.x * ambient.x, color.y * ambient.y, color.z * ambient.z, color.w));
    }
    return;
  }

  Configuration* configuration = Configuration::getInstance();
  // A negative maximum from the configuration clamps to zero, which later skips that kind's
  // uniforms entirely.
  const size_t maxDir = static_cast<size_t>(std::max(0, configuration->getMaxSupportDirLightInShader()));
  const size_t maxPoint = static_cast<size_t>(std::max(0, configuration->getMaxSupportPointLightInShader()));
  const size_t maxSpot = static_cast<size_t>(std::max(0, configuration->getMaxSupportSpotLightInShader()));
  MeshLightArrays& arrays = meshLightArrays();
  const Vec3 zero(0.0f, 0.0f, 0.0f);
  // Every slot is reset to zero on each draw, so lights from an earlier mesh's draw never stay in
  // unused slots; assign keeps the capacity, so nothing is allocated once the sizes are reached.
  arrays.dirColors.assign(maxDir, zero);
  arrays.dirDirections.assign(maxDir, zero);
  arrays.pointColors.assign(maxPoint, zero);
  arrays.pointPositions.assign(maxPoint, zero);
  arrays.pointRangeInverses.assign(maxPoint, 0.0f);
  arrays.spotColors.assign(maxSpot, zero);
  arrays.spotPositions.assign(maxSpot, zero);
  arrays.spotDirections.assign(maxSpot, zero);
  arrays.spotInnerCos.assign(maxSpot, 0.0f);
  arrays.spotOuterCos.assign(maxSpot, 0.0f);
  arrays.spotRangeInverses.assign(maxSpot, 0.0f);

  size_t dirCount = 0;
  size_t pointCount = 0;
  size_t spotCount = 0;
  Vec3 ambient(0.0f, 0.0f, 0.0f);
  // The first lights of each kind in the scene's list win.
  for (const Light* light : lights) {
    if (!lightTakesPart(light, lightMask)) continue;
    // Same scaling as the unlit path: colour bytes times intensity, over 255.
    const Vec3 contribution = lightContribution(light) * (1.0f / 255.0f);
    switch (light->getLightType()) {
      case LightType::DIRECTIONAL:
        // Lights of a kind beyond the shader's maximum are dropped, not merged.
        if (dirCount < maxDir) {
          arrays.dirColors[dirCount] = contribution;
          arrays.dirDirections[dirCount] = normalized(static_cast<const DirectionLight*>(light)->getDirectionInWorld());
          ++dirCount;
        }
        break;
      case LightType::POINT:
        if (pointCount < maxPoint) {
          const auto* point = static_cast<const PointLight*>(light);
          arrays.pointColors[pointCount] = contribution;
          arrays.pointPositions[pointCount] = worldTranslation(point);
          // The shader gets the reciprocal of the range: a range of 50 sends 0.02.
          arrays.pointRangeInverses[pointCount] = 1.0f / point->getRange();
          ++pointCount;
        }
        break;
      case LightType::SPOT:
        if (spotCount < maxSpot) {
          const auto* spot = static_cast<const SpotLight*>(light);
          arrays.spotColors[spotCount] = contribution;
          arrays.spotPositions[spotCount] = worldTranslation(spot);
          arrays.spotDirections[spotCount] = normalized(spot->getDirectionInWorld());
          // The cosines of the cone angles, passed on as the light stores them.
          arrays.spotInnerCos[spotCount] = spot->getCosInnerAngle();
          arrays.spotOuterCos[spotCount] = spot->getCosOuterAngle();
          arrays.spotRangeInverses[spotCount] = 1.0f / spot->getRange();
          ++spotCount;
        }
        break;
      case LightType::AMBIENT:
        // Ambient lights have no slot limit; all of them add into one colour.
        ambient += contribution;
        break;
    }
  }

  if (maxDir > 0) {
    // The whole arrays go out at the maximum size, zeros included, so the number of lights found
    // is never passed to the shader.
    state->setUniformVec3v(names.dirColor, static_cast<ssize_t>(maxDir), arrays.dirColors.data());
    state->setUniformVec3v(names.dirDirection, static_cast<ssize_t>(maxDir), arrays.dirDirections.data());
  }
  if (maxPoint > 0) {
    state->setUniformVec3v(names.pointColor, static_cast<ssize_t>(maxPoint), arrays.pointColors.data());
    state->setUniformVec3v(names.pointPosition, static_cast<ssize_t>(maxPoint), arrays.pointPositions.data());
    state->setUniformFloatv(names.pointRangeInverse, static_cast<ssize_t>(maxPoint), arrays.pointRangeInverses.data());
  }
  if (maxSpot > 0) {
    state->setUniformVec3v(names.spotColor, static_cast<ssize_t>(maxSpot), arrays.spotColors.data());
    state->setUniformVec3v(names.spotPosition, static_cast<ssize_t>(maxSpot), arrays.spotPositions.data());
    state->setUniformVec3v(names.spotDirection, static_cast<ssize_t>(maxSpot), arrays.spotDirections.data());
    state->setUniformFloatv(names.spotInnerCos, static_cast<ssize_t>(maxSpot), arrays.spotInnerCos.data());
    state->setUniformFloatv(names.spotOuterCos, static_cast<ssize_t>(maxSpot), arrays.spotOuterCos.data());
    state->setUniformFloatv(names.spotRangeInverse, static_cast<ssize_t>(maxSpot), arrays.spotRangeInverses.data());
  }
  // Always set on this path, and black when no ambient light takes part.
  state->setUniformVec3(names.ambient, ambient);
}

}  // namespace kite
