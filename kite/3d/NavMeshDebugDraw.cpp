/*
 * Records debug-draw calls as vertices and primitive ranges on the CPU, then replays them inside a
 * render command. begin opens a primitive that remembers the current depth mask and the first
 * vertex index, vertex appends only while one is open, and end closes it at the current vertex
 * count. At draw time, drawImplementation makes the program, state block and buffer if they are
 * missing, uploads the vertices only when they changed, and issues one draw per primitive range.
 */
#include "3d/NavMeshDebugDraw.h"

#include "base/Director.h"
#include "base/Node.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace kite {

namespace nav_mesh_debug_draw_detail {

GLenum glPrimitiveOf(duDebugDrawPrimitives prim) {
  switch (prim) {
    case DU_DRAW_LINES:
      return GL_LINES;
    case DU_DRAW_TRIS:
      return GL_TRIANGLES;
    default:  // points; quads have no GL ES form and come out as points
      return GL_POINTS;
  }
}

// Byte 0 is red, byte 1 green, byte 2 blue and byte 3 alpha, each scaled to [0, 1]; for example,
// 0xFF0000FF gives (1, 0, 0, 1).
Vec4 unpackColour(unsigned int colour) {
  const float scale = 1.0f / 255.0f;
  return Vec4(static_cast<float>(colour & 0xFF) * scale, static_cast<float>((colour >> 8) & 0xFF) * scale,
              static_cast<float>((colour >> 16) & 0xFF) * scale, static_cast<float>((colour >> 24) & 0xFF) * scale);
}

}  // namespace nav_mesh_debug_draw_detail

// A buffer name of 0 means no buffer was generated, so there is nothing to delete.
NavMeshDebugDraw::~NavMeshDebugDraw() {
  if (_vbo != 0) gl.DeleteBuffers(1, &_vbo);
  KT_SAFE_RELEASE(_program);
  KT_SAFE_RELEASE(_stateBlock);
}

void NavMeshDebugDraw::begin(duDebugDrawPrimitives prim, float size) {
  // A second begin without an end is dropped, so later vertices keep going into the first
  // primitive.
  if (_primitiveOpen) return;
  // start is the vertex count at this moment and end is filled in later, so a primitive covers
  // [start, end).
  _currentPrimitive = Primitive{nav_mesh_debug_draw_detail::glPrimitiveOf(prim), _currentDepthMask,
                                static_cast<uint32_t>(_vertices.size()), 0, size};
  _primitiveOpen = true;
}

void NavMeshDebugDraw::vertex(const float x, const float y, const float z, unsigned int color) {
  if (!_primitiveOpen) return;
  _vertices.push_back(DebugDrawVertex{Vec3(x, y, z), nav_mesh_debug_draw_detail::unpackColour(color)});
  // Marks the buffer so the next draw uploads the vertex list again.
  _dirtyBuffer = true;
}

void NavMeshDebugDraw::vertex(const float* pos, unsigned int color) { vertex(pos[0], pos[1], pos[2], color); }

// The uv pointer is dropped, since texture() does nothing.
void NavMeshDebugDraw::vertex(const float* pos, unsigned int color, const float*) {
  vertex(pos[0], pos[1], pos[2], color);
}

void NavMeshDebugDraw::vertex(const float x, const float y, const float z, unsigned int color, const float,
                              const float) {
  vertex(x, y, z, color);
}

void NavMeshDebugDraw::end() {
  if (!_primitiveOpen) return;
  // For example, a primitive begun at 10 vertices, with three vertex calls before end, covers [10,
  // 13) and is drawn as 3 vertices starting at index 10.
  _currentPrimitive.end = static_cast<uint32_t>(_vertices.size());
  _primitives.push_back(_currentPrimitive);
  _primitiveOpen = false;
}

void NavMeshDebugDraw::clear() {
  // The GL buffer keeps its old contents until a later vertex marks it dirty; with no primitives
  // left, nothing is drawn from it.
  _vertices.clear();
  _primitives.clear();
}

void NavMeshDebugDraw::draw(Renderer* renderer) {
  _customCommand.init(0.0f, Mat4::IDENTITY, Node::FLAGS_RENDER_AS_3D);
  // The lambda captures this, so the drawer must outlive the execution of the queued command.
  _customCommand.func = [this] { drawImplementation(Mat4::IDENTITY, 0); };
  renderer->addCommand(&_customCommand);
}

bool NavMeshDebugDraw::ensureGLObjects() {
  if (_program == nullptr) _program = retainDebugDrawProgram();
  if (_program == nullptr) return false;
  // The state block is retained here, so it is still held when the destructor releases it.
  if (_stateBlock == nullptr) {
    _stateBlock = RenderState::StateBlock::create();
    _stateBlock->retain();
  }
  if (_vbo == 0) {
    gl.GenBuffers(1, &_vbo);
    // A fresh buffer is empty, so the vertices must be uploaded even if nothing changed since the
    // last draw.
    _dirtyBuffer = true;
  }
  return true;
}

void NavMeshDebugDraw::drawImplementation(const Mat4& transform, uint32_t) {
  if (!ensureGLObjects()) return;
  _program->use();
  _program->setUniformsForBuiltins(transform);

  gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
  GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION | GLProgram::VERTEX_ATTRIB_FLAG_COLOR);
  setDebugDrawVertexPointers();
  if (_dirtyBuffer) {
    // Uploads the whole vertex list; the primitive ranges index into it directly.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(DebugDrawVertex) * _vertices.size()),
                  _vertices.data(), GL_STATIC_DRAW);
    _dirtyBuffer = false;
  }

  Renderer* renderer = Director::getInstance()->getRenderer();
  for (const Primitive& primitive : _primitives) {
    // Each primitive's own depth mask is set before the block is bound, so it takes effect for
    // this draw.
    _stateBlock->setDepthWrite(primitive.depthMask);
    // Only line primitives use the recorded size, as line width.
    if (primitive.type == GL_LINES) gl.LineWidth(primitive.size);
    _stateBlock->bind();
    const GLsizei count = static_cast<GLsizei>(primitive.end - primitive.start);
    gl.DrawArrays(primitive.type, static_cast<GLint>(primitive.start), count);
    // Each primitive counts as one batch in the renderer's statistics.
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<size_t>(count));
  }
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace kite
