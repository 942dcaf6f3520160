#pragma once
// One draw of a technique: a program state, the attribute binding of the
// mesh part it draws, and the fixed-function state of its render-state chain.
#include "math/Mat4.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgramState;
class Technique;
class VertexAttribBinding;

class Pass : public RenderState {
 public:
  // Null for a null program state.
  static Pass* createWithGLProgramState(Technique* parent, GLProgramState* glProgramState);

  GLProgramState* getGLProgramState() const { return _glProgramState; }
  VertexAttribBinding* getVertexAttribBinding() const { return _vertexAttribBinding; }
  void setVertexAttribBinding(VertexAttribBinding* binding);

  // The binding (when asked and present), the program with its built-in and
  // uniform values, then the state blocks of the chain.
  void bind(const Mat4& modelView, bool bindAttributes = true);
  // Puts every state back to the defaults, then unbinds the attributes.
  void unbind();

 protected:
  Pass() = default;
  ~Pass() override;
  bool initWithGLProgramState(Technique* parent, GLProgramState* glProgramState);

  GLProgramState* _glProgramState = nullptr;            // retained
  VertexAttribBinding* _vertexAttribBinding = nullptr;  // retained
};

}  // namespace kite
