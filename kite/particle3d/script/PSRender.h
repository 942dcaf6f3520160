#pragma once
// Base of the script-driven renderers: the hooks a technique calls while it
// prepares and updates its particles, the type name from the script, and
// whether the renderer wants particle positions turned with the system.
// Also the vertex every buffer-filling renderer writes.
#include <cstdint>
#include <string>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "particle3d/Particle3DRender.h"

namespace kite {

class PSParticle3D;
class PSParticleSystem3D;

// Interleaved: "a_position", "a_texCoord", "a_color", all floats.
struct ParticleVertex {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec2 texCoord{0.0f, 0.0f};
  Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(ParticleVertex) == 36, "the particle vertex is 36 bytes");

class PSRender : public Particle3DRender {
 public:
  ~PSRender() override = default;

  virtual void prepareRender() {}
  virtual void unprepareRender() {}
  // Draws from the open load what prepareRender builds at every start of
  // the system, so that a loaded system starts within what its load drew.
  // False when the load is refused. Nothing to draw by default.
  virtual bool drawWhatStartBuilds() { return true; }
  // The quads (two triangles each) this renderer draws for one particle
  // each frame: what a particle slot of its technique counts for in a load.
  // One by default, as a billboard.
  virtual uint64_t quadsPerParticle() const { return 1; }
  virtual void updateForParticle(PSParticle3D* /*particle*/, float /*deltaTime*/, bool /*firstParticle*/) {}
  // A new autoreleased renderer of the same class with this one's settings.
  virtual PSRender* clone() = 0;

  // The base copy (the state block is shared) and the type name.
  void copyAttributesTo(PSRender* render);

  void setTypeName(const std::string& typeName) { _typeName = typeName; }
  const std::string& getTypeName() const { return _typeName; }
  bool skipsSystemRotation() const { return _skipsSystemRotation; }

 protected:
  // Clears `visualData` on every particle of the system's pools, live or
  // idle, for renderers about to free the objects it points to.
  static void forgetVisualData(ParticleSystem3D* system);
  // The script-driven system this renderer draws, or null.
  PSParticleSystem3D* scriptSystem() const;

  std::string _typeName;
  bool _skipsSystemRotation = false;
};

}  // namespace kite
