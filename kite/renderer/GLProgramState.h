#pragma once
// The per-user state of a shader program (its uniform values and the node it
// draws for). Only what nodes need so far: sharing by program and the binding.
#include "base/Ref.h"

namespace kite {

class GLProgram;
class Node;

class GLProgramState : public Ref {
 public:
  // The shared state of the program, from the state cache.
  static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

  explicit GLProgramState(GLProgram* program);
  ~GLProgramState() override;

  GLProgram* getGLProgram() const { return _glprogram; }

  // Remembers the node whose values automatic uniforms read; not retained.
  void setNodeBinding(Node* node) { _nodeBinding = node; }
  Node* getNodeBinding() const { return _nodeBinding; }

 private:
  GLProgram* _glprogram = nullptr;  // one reference
  Node* _nodeBinding = nullptr;
};

}  // namespace kite
