#pragma once
// The scene-graph node. For now only the lifecycle calls the director makes.
#include <cstdint>

#include "base/Ref.h"
#include "math/Mat4.h"

namespace kite {

class Renderer;

class Node : public Ref {
 public:
  Node() = default;
  ~Node() override = default;

  virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  virtual void cleanup();

  bool isRunning() const { return _running; }

 protected:
  bool _running = false;
};

}  // namespace kite
