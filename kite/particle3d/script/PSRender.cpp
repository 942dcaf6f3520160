/*
 * Shared helpers for the script renderers. copyAttributesTo copies the type name along with the
 * base settings, forgetVisualData clears particle visual data across all of a scripted system's
 * pools, and scriptSystem reaches the scripted system being drawn.
 */
#include "particle3d/script/PSRender.h"

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

void PSRender::copyAttributesTo(PSRender* render) {
  // A null target and a self-copy are ignored before the base copy runs.
  if (render == nullptr || render == this) return;
  Particle3DRender::copyAttributesTo(render);
  render->_typeName = _typeName;
}

namespace ps_render {

void forgetVisualDataOf(const ParticlePool& pool) {
  // Walks the active list and then the free list, so idle particles lose their pointer too.
  for (Particle3D* first : {pool.getFirstActive(), pool.getFirstFree()}) {
    for (Particle3D* p = first; p != nullptr; p = ParticlePool::getNextInList(p))
      static_cast<PSParticle3D*>(p)->visualData = nullptr;
  }
}

}  // namespace ps_render

void PSRender::forgetVisualData(ParticleSystem3D* system) {
  auto* scripted = dynamic_cast<PSParticleSystem3D*>(system);
  // Systems that are not script-driven are left untouched.
  if (scripted == nullptr) return;
  ps_render::forgetVisualDataOf(scripted->getParticlePool());
  // The pools of emitted emitters and emitted systems hold particles as well, and are cleared the
  // same way.
  for (const auto& entry : scripted->getEmittedEmitterPools()) ps_render::forgetVisualDataOf(entry.second);
  for (const auto& entry : scripted->getEmittedSystemPools()) ps_render::forgetVisualDataOf(entry.second);
}

PSParticleSystem3D* PSRender::scriptSystem() const { return dynamic_cast<PSParticleSystem3D*>(_particleSystem); }

}  // namespace kite
