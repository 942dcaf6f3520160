#pragma once
// One way of drawing a material: its passes, drawn in order.
#include <string>

#include "base/Vector.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgramState;
class Material;
class Pass;

class Technique : public RenderState {
 public:
  // A technique with one pass of the program state; null when the pass
  // cannot be made.
  static Technique* createWithGLProgramState(Material* parent, GLProgramState* glProgramState);

  const Vector<Pass*>& getPasses() const { return _passes; }
  const std::string& getName() const { return _name; }

 protected:
  Technique() = default;
  ~Technique() override;

  std::string _name;
  Vector<Pass*> _passes;
};

}  // namespace kite
