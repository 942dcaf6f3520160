#pragma once
// The 3D physics world a scene can step each frame. Nothing in the engine
// creates a simulation for it yet: without one, stepping and debug drawing
// have nothing to work on. The operations are virtual so that a world with
// a simulation behind it can take their place.
#include "base/Ref.h"

namespace kite {

class Renderer;

class Physics3DWorld : public Ref {
 public:
  Physics3DWorld() = default;

  // Whether the world's debug drawer is switched on.
  virtual bool isDebugDrawEnabled() const;
  // Queues the wire shapes of the world's bodies into the renderer.
  virtual void debugDraw(Renderer* renderer);
  // Advances the simulation and brings the attached nodes up to date.
  virtual void stepSimulate(float deltaTime);
};

}  // namespace kite
