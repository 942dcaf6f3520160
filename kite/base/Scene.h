#pragma once
// The root node the director runs.
#include "base/Node.h"

namespace kite {

class Scene : public Node {
 public:
  // A new autoreleased scene.
  static Scene* create();

  // Visits the tree into the renderer's queues, then lets the renderer draw.
  virtual void render(Renderer* renderer);
  // No physics world or navigation mesh is attached yet.
  virtual void stepPhysicsAndNavigation(float deltaTime);
};

}  // namespace kite
