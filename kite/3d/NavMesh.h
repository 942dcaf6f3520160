#pragma once
// The navigation mesh a scene can step each frame. Nothing in the engine
// builds a mesh, a crowd or a tile cache yet: without them, updating and
// debug drawing have nothing to work on. The operations are virtual so that
// a mesh with those parts behind it can take their place.
#include "base/Ref.h"

namespace kite {

class Renderer;

class NavMesh : public Ref {
 public:
  NavMesh() = default;

  // Queues the mesh's debug picture into the renderer.
  virtual void debugDraw(Renderer* renderer);
  // Steps the crowd and the tile cache and moves agents and obstacles with them.
  virtual void update(float deltaTime);
};

}  // namespace kite
