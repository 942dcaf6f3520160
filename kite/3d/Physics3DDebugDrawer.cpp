/*
 * Collects Bullet's debug lines as vertex pairs in a CPU array and draws them as GL_LINES in one
 * render command. drawLine grows the array and marks it dirty. onDraw makes the program, the
 * buffer and, where shareable VAOs are supported, a VAO holding the attribute setup, if they are
 * missing. It then uploads the array when dirty and draws _bufferCount vertices with depth testing
 * on, turning depth testing off afterwards.
 */
#include "3d/Physics3DDebugDrawer.h"

#include <algorithm>

#include "base/Configuration.h"
#include "base/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"

namespace kite {

namespace physics3d_debug_drawer_detail {
constexpr int kInitialCapacity = 512;
}

Physics3DDebugDrawer::~Physics3DDebugDrawer() {
  if (_vbo != 0) gl.DeleteBuffers(1, &_vbo);
  if (_vao != 0) {
    // The VAO is unbound before it is deleted.
    GL::bindVAO(0);
    gl.DeleteVertexArraysOES(1, &_vao);
  }
  KT_SAFE_RELEASE(_program);
}

void Physics3DDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  // Capacity starts at 512 and doubles, going 0 → 512 → 1024, so adding two vertices at a time
  // seldom resizes.
  if (_bufferCount + 2 > _bufferCapacity) {
    _bufferCapacity = std::max(_bufferCapacity * 2, physics3d_debug_drawer_detail::kInitialCapacity);
    _buffer.resize(static_cast<size_t>(_bufferCapacity));
  }
  const Vec4 colour(color.x(), color.y(), color.z(), 1.0f);
  _buffer[static_cast<size_t>(_bufferCount++)] = DebugDrawVertex{Vec3(from.x(), from.y(), from.z()), colour};
  _buffer[static_cast<size_t>(_bufferCount++)] = DebugDrawVertex{Vec3(to.x(), to.y(), to.z()), colour};
  _dirty = true;
}

void Physics3DDebugDrawer::draw(Renderer* renderer) {
  // Flags are 0 here, unlike the navigation debug draw, which passes the 3D flag.
  _customCommand.init(0.0f, Mat4::IDENTITY, 0);
  _customCommand.func = [this] { onDraw(Mat4::IDENTITY, 0); };
  renderer->addCommand(&_customCommand);
}

bool Physics3DDebugDrawer::ensureGLObjects() {
  if (_program == nullptr) _program = retainDebugDrawProgram();
  if (_program == nullptr) return false;
  // An existing buffer means the setup below has already run.
  if (_vbo != 0) return true;
  gl.GenBuffers(1, &_vbo);
  // The VAO records the enabled attributes and the pointers once; without it, onDraw sets them on
  // every draw.
  if (Configuration::getInstance()->supportsShareableVAO()) {
    gl.GenVertexArraysOES(1, &_vao);
    GL::bindVAO(_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    setDebugDrawVertexPointers();
    GL::bindVAO(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  }
  // A new buffer is empty, so the next draw must upload.
  _dirty = true;
  return true;
}

void Physics3DDebugDrawer::onDraw(const Mat4& transform, uint32_t) {
  if (!ensureGLObjects()) return;
  _program->use();
  _program->setUniformsForBuiltins(transform);

  gl.Enable(GL_DEPTH_TEST);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);

  if (_dirty) {
    // The whole array, in use or not, as the buffer's new contents.
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(DebugDrawVertex)) * _bufferCapacity,
                  _buffer.data(), GL_STREAM_DRAW);
    _dirty = false;
  }
  if (_vao != 0) {
    GL::bindVAO(_vao);
  } else {
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION | GLProgram::VERTEX_ATTRIB_FLAG_COLOR);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    setDebugDrawVertexPointers();
  }

  // Only the first _bufferCount vertices are drawn, two per line.
  gl.DrawArrays(GL_LINES, 0, _bufferCount);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  if (_vao != 0) GL::bindVAO(0);

  Renderer* renderer = Director::getInstance()->getRenderer();
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(static_cast<size_t>(_bufferCount));

  // Depth testing is turned off again, and the default state block's record is set to match.
  gl.Disable(GL_DEPTH_TEST);
  RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState();
  if (defaults != nullptr) defaults->setDepthTest(false);
}

}  // namespace kite
