#pragma once
// Collects what the navigation debug-drawing routines draw (points, lines
// and triangles; quads arrive as points) and draws it in one 3D custom
// command with the position-and-colour program. Colours come packed with
// red in the lowest byte. The GL program, buffer and state block are made
// the first time it draws.
#include <recastnavigation/DebugDraw.h>

#include <cstdint>
#include <vector>

#include "3d/DebugDrawVertex.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"

namespace kite {

class GLProgram;
class Renderer;

class NavMeshDebugDraw : public duDebugDraw {
 public:
  struct Primitive {
    GLenum type = GL_POINTS;
    bool depthMask = true;
    uint32_t start = 0;  // first vertex
    uint32_t end = 0;    // one past the last vertex
    float size = 1.0f;   // line width
  };

  NavMeshDebugDraw() = default;
  ~NavMeshDebugDraw() override;

  void depthMask(bool state) override { _currentDepthMask = state; }
  void texture(bool) override {}
  // Ignored while a primitive is open.
  void begin(duDebugDrawPrimitives prim, float size = 1.0f) override;
  // Only inside a primitive; the other forms drop their extras.
  void vertex(const float x, const float y, const float z, unsigned int color) override;
  void vertex(const float* pos, unsigned int color) override;
  void vertex(const float* pos, unsigned int color, const float* uv) override;
  void vertex(const float x, const float y, const float z, unsigned int color, const float u, const float v) override;
  void end() override;

  // Queues the collected primitives as a 3D command.
  void draw(Renderer* renderer);
  void clear();

  const std::vector<DebugDrawVertex>& getVertices() const { return _vertices; }
  const std::vector<Primitive>& getPrimitives() const { return _primitives; }
  bool isPrimitiveOpen() const { return _primitiveOpen; }

 protected:
  void drawImplementation(const Mat4& transform, uint32_t flags);
  bool ensureGLObjects();

  std::vector<DebugDrawVertex> _vertices;
  std::vector<Primitive> _primitives;
  Primitive _currentPrimitive;
  bool _primitiveOpen = false;
  GLProgram* _program = nullptr;                    // one reference
  RenderState::StateBlock* _stateBlock = nullptr;  // one reference
  CustomCommand _customCommand;
  bool _currentDepthMask = true;
  GLuint _vbo = 0;
  bool _dirtyBuffer = true;

 private:
  NavMeshDebugDraw(const NavMeshDebugDraw&) = delete;
  NavMeshDebugDraw& operator=(const NavMeshDebugDraw&) = delete;
};

}  // namespace kite
