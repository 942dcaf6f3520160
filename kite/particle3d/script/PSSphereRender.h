#pragma once
// Draws every live particle as a sphere of diameter `width` around its
// position, turned by its orientation, in its colour; the texture turns
// with the particle's z rotation about the view axis. The unit sphere of
// rings × segments is built once.
#include <cstdint>
#include <string>
#include <vector>

#include "particle3d/script/PSParticle3DEntityRender.h"

namespace kite {

class PSSphereRender : public PSParticle3DEntityRender {
 public:
  // Autoreleased; untextured when the texture does not load.
  static PSSphereRender* create(const std::string& textureFile = "");

  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
  PSRender* clone() override;

  uint16_t getRingCount() const { return _ringCount; }
  uint16_t getSegmentCount() const { return _segmentCount; }
  size_t verticesPerSphere() const { return (size_t(_ringCount) + 1) * (size_t(_segmentCount) + 1); }
  size_t indicesPerSphere() const { return size_t(_ringCount) * (size_t(_segmentCount) + 1) * 6; }

 protected:
  friend class PSParticle3DEntityRender;
  PSSphereRender() { _skipsSystemRotation = false; }
  size_t verticesPerSlot() const override { return verticesPerSphere(); }
  size_t indicesPerSlot() const override { return indicesPerSphere(); }
  void buildSlots() override;
  size_t templateBytes() const override { return verticesPerSphere() * sizeof(ParticleVertex); }

  // Bands from pole to pole, and divisions around the axis.
  uint16_t _ringCount = 16;
  uint16_t _segmentCount = 16;
  // One unit sphere; every slot draws from it.
  std::vector<ParticleVertex> _sphereTemplate;
};

}  // namespace kite
