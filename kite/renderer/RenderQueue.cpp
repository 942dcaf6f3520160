/*
 * Sorts, empties and counts the five lists that push_back fills. It also saves and restores the
 * depth and cull state around a visit, keeping the default state block in step with what GL holds.
 */
#include "renderer/RenderQueue.h"

#include <algorithm>

#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"

namespace kite {

void RenderQueue::sort() {
  // Larger depth first, so transparent 3D commands draw back to front.
  std::sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(),
            [](const RenderCommand* a, const RenderCommand* b) { return a->getDepth() > b->getDepth(); });
  const auto byGlobalOrder = [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  };
  std::sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byGlobalOrder);
  std::sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byGlobalOrder);
}

void RenderQueue::saveRenderState() {
  _isDepthEnabled = gl.IsEnabled(GL_DEPTH_TEST) != GL_FALSE;
  _isCullEnabled = gl.IsEnabled(GL_CULL_FACE) != GL_FALSE;
  GLboolean depthWrite = GL_FALSE;
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
  _isDepthWrite = depthWrite != GL_FALSE;
}

void RenderQueue::restoreRenderState() {
  RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState();
  if (_isCullEnabled) {
    gl.Enable(GL_CULL_FACE);
  } else {
    gl.Disable(GL_CULL_FACE);
  }
  if (_isDepthEnabled) {
    gl.Enable(GL_DEPTH_TEST);
  } else {
    gl.Disable(GL_DEPTH_TEST);
  }
  gl.DepthMask(_isDepthWrite ? GL_TRUE : GL_FALSE);
  // The setters set or clear the default block's bits to match. Take depth test on, cull off and
  // depth write on: only RS_DEPTH_WRITE stays set, because restore's defaults are depth test on,
  // cull off and depth write off.
  if (defaults != nullptr) {
    defaults->setCullFace(_isCullEnabled);
    defaults->setDepthTest(_isDepthEnabled);
    defaults->setDepthWrite(_isDepthWrite);
  }
}

void RenderQueue::clear() {
  for (auto& list : _commands) list.clear();
}

ssize_t RenderQueue::size() const {
  ssize_t total = 0;
  for (const auto& list : _commands) total += static_cast<ssize_t>(list.size());
  return total;
}

}  // namespace kite
