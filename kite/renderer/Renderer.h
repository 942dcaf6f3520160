#pragma once
// Sorts and executes the render commands a visited scene queues.
#include <cstddef>

namespace kite {

class Renderer {
 public:
  Renderer() = default;
  ~Renderer() = default;

  // Creates the GL objects; only afterwards does the renderer touch GL.
  void initGLView();
  bool isGLViewAssigned() const { return _glViewAssigned; }

  // Clears the colour and depth buffers.
  void clear();
  // Executes everything queued; nothing is queued yet.
  void render();
  void setDepthTest(bool enable);
  bool isDepthTestEnabled() const { return _isDepthTestFor2D; }

  void addDrawnBatches(size_t number) { _drawnBatches += number; }
  void addDrawnVertices(size_t number) { _drawnVertices += number; }
  void clearDrawStats() {
    _drawnBatches = 0;
    _drawnVertices = 0;
  }
  size_t getDrawnBatches() const { return _drawnBatches; }
  size_t getDrawnVertices() const { return _drawnVertices; }

 private:
  bool _glViewAssigned = false;
  bool _isDepthTestFor2D = false;
  size_t _drawnBatches = 0;
  size_t _drawnVertices = 0;
};

}  // namespace kite
