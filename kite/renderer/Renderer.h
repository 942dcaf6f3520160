#pragma once
// Sorts and executes the render commands a visited scene queues.
#include <cstddef>
#include <vector>

#include "renderer/RenderQueue.h"

namespace kite {

class GroupCommandManager;
class RenderCommand;

class Renderer {
 public:
  // Holds the default queue, index 0.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Creates the GL objects; only afterwards does the renderer touch GL.
  void initGLView();
  bool isGLViewAssigned() const { return _glViewAssigned; }

  // Clears the colour and depth buffers.
  void clear();
  // Queues the command in the default queue for the next render.
  void addCommand(RenderCommand* command);
  // Forgets every queued command; executing them comes with the sorting
  // renderer.
  void render();
  void setDepthTest(bool enable);

  // Appends an empty queue and returns its index; for group commands.
  int createRenderQueue();
  ssize_t getRenderQueueCount() const { return static_cast<ssize_t>(_renderGroups.size()); }
  // Null only when it could not be allocated.
  GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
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
  std::vector<RenderQueue> _renderGroups;
  bool _glViewAssigned = false;
  bool _isDepthTestFor2D = false;
  size_t _drawnBatches = 0;
  size_t _drawnVertices = 0;
  GroupCommandManager* _groupCommandManager = nullptr;  // owned
};

}  // namespace kite
