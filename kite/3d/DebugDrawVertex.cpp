/*
 * Sets up the vertex layout and program the debug drawers share; the attribute offsets and stride
 * come from the struct itself, so they follow any change to DebugDrawVertex's fields.
 */
#include "3d/DebugDrawVertex.h"

#include <cstddef>

#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

namespace kite {

void setDebugDrawVertexPointers() {
  const GLsizei stride = sizeof(DebugDrawVertex);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const GLvoid*>(offsetof(DebugDrawVertex, position)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const GLvoid*>(offsetof(DebugDrawVertex, color)));
}

GLProgram* retainDebugDrawProgram() {
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionColor");
  // The caller owns this retain and must release it.
  if (program != nullptr) program->retain();
  return program;
}

}  // namespace kite
