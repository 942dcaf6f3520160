/*
 * Wraps a retained program state and an optional retained attribute binding in one link of the
 * render-state chain. bind sets the attributes, the program and the uniforms before the chain
 * binds its texture and state blocks. unbind puts the states back before it unbinds the
 * attributes.
 */
#include "renderer/Pass.h"

#include <new>

#include "base/Macros.h"
#include "renderer/GLProgramState.h"
#include "renderer/Technique.h"
#include "renderer/VertexAttribBinding.h"

namespace kite {

Pass* Pass::createWithGLProgramState(Technique* parent, GLProgramState* glProgramState) {
  auto* pass = new (std::nothrow) Pass();
  if (pass == nullptr) return nullptr;
  // Init fails only for a null program state; the pass that will not be returned is deleted, not
  // autoreleased.
  if (!pass->initWithGLProgramState(parent, glProgramState)) {
    delete pass;
    return nullptr;
  }
  pass->autorelease();
  return pass;
}

bool Pass::initWithGLProgramState(Technique* parent, GLProgramState* glProgramState) {
  if (glProgramState == nullptr) return false;
  // Not retained; RenderState::bind walks upward through this link to reach the rest of the chain.
  _parent = parent;
  _glProgramState = glProgramState;
  _glProgramState->retain();
  return true;
}

Pass::~Pass() {
  KT_SAFE_RELEASE(_glProgramState);
  KT_SAFE_RELEASE(_vertexAttribBinding);
}

void Pass::setVertexAttribBinding(VertexAttribBinding* binding) {
  if (binding == _vertexAttribBinding) return;
  KT_SAFE_RETAIN(binding);
  KT_SAFE_RELEASE(_vertexAttribBinding);
  _vertexAttribBinding = binding;
}

void Pass::bind(const Mat4& modelView, bool bindAttributes) {
  if (bindAttributes && _vertexAttribBinding != nullptr) _vertexAttribBinding->bind();
  _glProgramState->applyGLProgram(modelView);
  _glProgramState->applyUniforms();
  RenderState::bind(this);
}

void Pass::unbind() {
  RenderState::StateBlock::restore(0);
  if (_vertexAttribBinding != nullptr) _vertexAttribBinding->unbind();
}

}  // namespace kite
