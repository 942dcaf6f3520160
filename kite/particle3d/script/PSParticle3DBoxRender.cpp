/*
 * Fills one slot of 8 vertices and 36 indices per live particle and hands the counts to the shared
 * entity renderer for upload. Indices are built once per buffer allocation from a fixed pattern.
 * Vertices are rewritten each frame from position, size, colour and z rotation.
 */
#include "particle3d/script/PSParticle3DBoxRender.h"


#include "math/Mat4.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

namespace ps_box_render {

// Corner offsets in half sizes, and the texture source of each corner.
struct Corner {
  float x, y, z;
  float u, v;
};
// The first four corners lie on the +z face and the last four on the −z face.
constexpr Corner kCorners[PSParticle3DBoxRender::VERTICES_PER_BOX] = {
    {-1, -1, +1, 0.0f, 0.75f}, {+1, -1, +1, 0.0f, 0.25f}, {+1, +1, +1, 0.5f, 0.25f}, {-1, +1, +1, 0.5f, 0.75f},
    {+1, -1, -1, 0.0f, 0.0f},  {-1, -1, -1, 0.0f, 1.0f},  {-1, +1, -1, 0.5f, 1.0f},  {+1, +1, -1, 0.5f, 0.0f},
};
// Twelve triangles over the eight corners, two per face. The entries are offsets within one slot.
constexpr uint16_t kPattern[PSParticle3DBoxRender::INDICES_PER_BOX] = {
    0, 2, 3, 0, 1, 2, 1, 7, 2, 1, 4, 7, 4, 6, 7, 4, 5, 6, 5, 3, 6, 5, 0, 3, 3, 7, 6, 3, 2, 7, 5, 1, 0, 5, 4, 1,
};

}  // namespace ps_box_render

PSParticle3DBoxRender* PSParticle3DBoxRender::create(const std::string& textureFile) {
  return createWithTexture<PSParticle3DBoxRender>(textureFile);
}

// Clones with the stored texture file, which stays empty when the texture never loaded, so such a
// clone is also untextured.
PSRender* PSParticle3DBoxRender::clone() {
  PSParticle3DBoxRender* copy = create(_textureFile);
  if (copy != nullptr) copyAttributesTo(copy);
  return copy;
}

void PSParticle3DBoxRender::buildSlots() {
  for (size_t slot = 0; slot < _slotCount; ++slot) {
    // Slot 2 starts at vertex 16. The slot cap keeps the largest base, 1819 × 8, within 16 bits.
    const auto base = static_cast<uint16_t>(slot * VERTICES_PER_BOX);
    for (size_t i = 0; i < INDICES_PER_BOX; ++i)
      _indices[slot * INDICES_PER_BOX + i] = static_cast<uint16_t>(base + ps_box_render::kPattern[i]);
  }
}

void PSParticle3DBoxRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  // No particles means no buffers are made and nothing is queued.
  if (!_isVisible || system == nullptr || system->getParticlePool().empty()) return;
  const Vec3 axis = viewAxis();
  // The view axis is read before the buffers are checked. A quota of 0 gives no slots, so the
  // renderer draws nothing.
  if (!ensureBuffers(system->getParticleQuota())) return;

  size_t drawn = 0;
  // Particles past the last slot are skipped, so a pool larger than the slots draws only its first
  // live particles.
  for (Particle3D* p = system->getParticlePool().getFirstActive(); p != nullptr && drawn < _slotCount;
       p = ParticlePool::getNextInList(p), ++drawn) {
    auto* particle = static_cast<PSParticle3D*>(p);
    Mat4 textureRotation;
    // Texture coordinates turn about the camera's view axis by the particle's z rotation.
    // Positions do not turn.
    Mat4::createRotation(axis, particle->zRotation, &textureRotation);
    const Vec3 half(particle->width * 0.5f, particle->height * 0.5f, particle->depth * 0.5f);
    ParticleVertex* out = &_vertices[drawn * VERTICES_PER_BOX];
    for (const ps_box_render::Corner& corner : ps_box_render::kCorners) {
      // The box stays aligned to the axes; each corner is offset by half the particle's size on
      // each axis.
      out->position = particle->position + Vec3(corner.x * half.x, corner.y * half.y, corner.z * half.z);
      Vec3 texture(corner.u, corner.v, 0.0f);
      textureRotation.transformVector(&texture);
      out->texCoord = Vec2(texture.x, texture.y);
      out->colour = particle->color;
      ++out;
    }
  }
  // Only the slots written this frame are uploaded and drawn.
  submit(renderer, transform, system, drawn * VERTICES_PER_BOX, drawn * INDICES_PER_BOX);
}

}  // namespace kite
