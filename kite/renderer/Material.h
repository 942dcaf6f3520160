#pragma once
// How a 3D mesh is drawn: techniques of passes, of which the current
// technique's passes draw.
#include <string>

#include "base/Vector.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgramState;
class Technique;

class Material : public RenderState {
 public:
  // A material with one technique of one pass on the program state, that
  // technique current; null when the technique cannot be made.
  static Material* createWithGLStateProgram(GLProgramState* glProgramState);

  const Vector<Technique*>& getTechniques() const { return _techniques; }
  Technique* getTechnique() const { return _currentTechnique; }
  const std::string& getName() const { return _name; }

 protected:
  Material() = default;
  ~Material() override;

  std::string _name;
  Vector<Technique*> _techniques;
  Technique* _currentTechnique = nullptr;  // one of _techniques
};

}  // namespace kite
