#include "renderer/Renderer.h"

#include <new>

#include "base/Macros.h"
#include "renderer/GLFunctions.h"
#include "renderer/GroupCommand.h"

namespace kite {

Renderer::Renderer() {
  _groupCommandManager = new (std::nothrow) GroupCommandManager(this);
  _renderGroups.emplace_back();
}

Renderer::~Renderer() {
  _renderGroups.clear();
  KT_SAFE_RELEASE(_groupCommandManager);
}

int Renderer::createRenderQueue() {
  _renderGroups.emplace_back();
  return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::initGLView() { _glViewAssigned = true; }

void Renderer::clear() {
  if (!_glViewAssigned) return;
  gl.DepthMask(GL_TRUE);
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.DepthMask(GL_FALSE);
}

void Renderer::addCommand(RenderCommand* command) {
  if (command != nullptr) _renderGroups[0].push_back(command);
}

void Renderer::render() {
  for (RenderQueue& queue : _renderGroups) queue.clear();
}

void Renderer::setDepthTest(bool enable) {
  _isDepthTestFor2D = enable;
  if (!_glViewAssigned) return;
  if (enable) {
    gl.ClearDepthf(1.0f);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
  } else {
    gl.Disable(GL_DEPTH_TEST);
  }
}

}  // namespace kite
