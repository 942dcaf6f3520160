/*
 * Builds one unit sphere template and the index buffer for every slot in buildSlots. Each frame,
 * render places one transformed copy of the template per live particle into consecutive vertex
 * slots and hands the filled range to the shared entity renderer. render rewrites only positions,
 * texture coordinates and colours, so the index layout from buildSlots must keep matching
 * verticesPerSphere.
 */
#include "particle3d/script/PSSphereRender.h"

#include <cmath>

#include "math/Mat4.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSSphereRender* PSSphereRender::create(const std::string& textureFile) {
  return createWithTexture<PSSphereRender>(textureFile);
}

PSRender* PSSphereRender::clone() {
  PSSphereRender* copy = create(_textureFile);
  if (copy == nullptr) return nullptr;
  copyAttributesTo(copy);
  copy->_ringCount = _ringCount;
  copy->_segmentCount = _segmentCount;
  return copy;
}

void PSSphereRender::buildSlots() {
  const uint16_t rings = _ringCount;
  const uint16_t segments = _segmentCount;
  // phi runs from 0 to pi, pole to pole, and theta from 0 to 2pi around the axis. Each loop
  // includes its end value, so 16 rings and 16 segments give 17 × 17 = 289 template vertices, with
  // a seam column that repeats the first.
  const float ringStep = static_cast<float>(M_PI / rings);
  const float segmentStep = static_cast<float>(2.0 * M_PI / segments);
  _sphereTemplate.clear();
  for (uint16_t r = 0; r <= rings; ++r) {
    const float phi = r * ringStep;
    for (uint16_t s = 0; s <= segments; ++s) {
      const float theta = s * segmentStep;
      ParticleVertex vertex;
      // y is cos(phi), so ring 0 is the top pole at (0, 1, 0) and the last ring is the bottom
      // pole.
      vertex.position = Vec3(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      vertex.texCoord = Vec2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings);
      vertex.colour = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
      _sphereTemplate.push_back(vertex);
    }
  }
  // The triangles that close a ring join two vertices on one spot and have
  // no area.
  size_t position = 0;
  for (size_t slot = 0; slot < _slotCount; ++slot) {
    const size_t first = slot * verticesPerSphere();
    for (size_t r = 0; r < rings; ++r) {
      for (size_t s = 0; s <= segments; ++s) {
        // Indices are 16-bit, so every slot's vertices must fit below 65536. With 289 vertices per
        // sphere, slot 225 ends at 65313, which allows 226 slots.
        const auto v = static_cast<uint16_t>(first + r * (segments + 1u) + s);
        // v + segments + 1 is the same column on the next ring and v + segments the column before
        // it, so each step adds two triangles between the two rings.
        const uint16_t six[6] = {static_cast<uint16_t>(v + segments + 1), v, static_cast<uint16_t>(v + segments),
                                 static_cast<uint16_t>(v + segments + 1), static_cast<uint16_t>(v + 1), v};
        for (uint16_t index : six) _indices[position++] = index;
      }
    }
  }
}

void PSSphereRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
  // An empty pool draws nothing and leaves the buffers as they were.
  if (!_isVisible || system == nullptr || system->getParticlePool().empty()) return;
  const Vec3 axis = viewAxis();
  const size_t perSphere = verticesPerSphere();
  // Buffers are sized for the whole quota, not the live count. When ensureBuffers reports failure,
  // nothing is drawn.
  if (!ensureBuffers(system->getParticleQuota())) return;

  size_t drawn = 0;
  // Stops at the slot count, so live particles beyond it are not drawn this frame.
  for (Particle3D* p = system->getParticlePool().getFirstActive(); p != nullptr && drawn < _slotCount;
       p = ParticlePool::getNextInList(p), ++drawn) {
    auto* particle = static_cast<PSParticle3D*>(p);
    Mat4 placement;
    Mat4::createRotation(particle->orientation, &placement);
    // width is a diameter, so the unit-radius template is scaled by half of it. The translation is
    // written directly into the matrix after scaling, so it is not scaled.
    placement.scale(particle->width * 0.5f);
    placement.m[12] = particle->position.x;
    placement.m[13] = particle->position.y;
    placement.m[14] = particle->position.z;
    Mat4 textureRotation;
    // Texture coordinates are turned as vectors about the view axis by the particle's z rotation,
    // so the texture spins while the mesh keeps its orientation.
    Mat4::createRotation(axis, particle->zRotation, &textureRotation);
    ParticleVertex* out = &_vertices[drawn * perSphere];
    for (const ParticleVertex& unit : _sphereTemplate) {
      placement.transformPoint(unit.position, &out->position);
      Vec3 texture(unit.texCoord.x, unit.texCoord.y, 0.0f);
      textureRotation.transformVector(&texture);
      out->texCoord = Vec2(texture.x, texture.y);
      out->colour = particle->color;
      ++out;
    }
  }
  submit(renderer, transform, system, drawn * perSphere, drawn * indicesPerSphere());
}

}  // namespace kite
