#pragma once
// Draws every live particle as a box of its width, height and depth around
// its position, in its colour; the texture turns with the particle's
// z rotation about the view axis.
#include <string>

#include "particle3d/script/PSParticle3DEntityRender.h"

namespace kite {

class PSParticle3DBoxRender : public PSParticle3DEntityRender {
 public:
  // Autoreleased; untextured when the texture does not load.
  static PSParticle3DBoxRender* create(const std::string& textureFile = "");

  void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
  PSRender* clone() override;

  static constexpr size_t VERTICES_PER_BOX = 8;
  static constexpr size_t INDICES_PER_BOX = 36;

 protected:
  friend class PSParticle3DEntityRender;
  PSParticle3DBoxRender() { _skipsSystemRotation = false; }
  size_t verticesPerSlot() const override { return VERTICES_PER_BOX; }
  size_t indicesPerSlot() const override { return INDICES_PER_BOX; }
  void buildSlots() override;
};

}  // namespace kite
