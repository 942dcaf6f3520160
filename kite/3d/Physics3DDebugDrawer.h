#pragma once
// Collects the lines Bullet draws for its world and draws them in one
// custom command with the position-and-colour program, depth tested. The GL
// program and buffer are made the first time it draws.
#include <LinearMath/btIDebugDraw.h>

#include <vector>

#include "3d/DebugDrawVertex.h"
#include "base/Types.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"

namespace kite {

class GLProgram;
class Renderer;

class Physics3DDebugDrawer : public btIDebugDraw {
 public:
  Physics3DDebugDrawer() = default;
  ~Physics3DDebugDrawer() override;

  // Queues the collected lines.
  void draw(Renderer* renderer);
  // Forgets the collected lines; the buffer keeps its size.
  void clear() { _bufferCount = 0; }

  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int debugMode) override { _debugMode = debugMode; }
  int getDebugMode() const override { return _debugMode; }

  int getVertexCount() const { return _bufferCount; }
  int getBufferCapacity() const { return _bufferCapacity; }

 protected:
  void onDraw(const Mat4& transform, uint32_t flags);
  bool ensureGLObjects();

  GLuint _vao = 0;
  GLuint _vbo = 0;
  int _bufferCapacity = 0;
  int _bufferCount = 0;
  std::vector<DebugDrawVertex> _buffer;
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  CustomCommand _customCommand;
  GLProgram* _program = nullptr;  // one reference
  bool _dirty = true;
  int _debugMode = DBG_NoDebug;

 private:
  Physics3DDebugDrawer(const Physics3DDebugDrawer&) = delete;
  Physics3DDebugDrawer& operator=(const Physics3DDebugDrawer&) = delete;
};

}  // namespace kite
