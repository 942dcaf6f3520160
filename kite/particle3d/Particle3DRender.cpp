/*
 * Manages the renderer's retained state block. The constructor builds the block with particle
 * defaults, the depth setters keep the cached flags and the block in step, and copyAttributesTo
 * makes another renderer share the same block.
 */
#include "particle3d/Particle3DRender.h"

namespace kite {

RenderState::StateBlock* Particle3DRender::createDefaultStateBlock() {
  RenderState::StateBlock* block = RenderState::StateBlock::create();
  // This reference is the one that the destructor, or copyAttributesTo on a receiving renderer,
  // later releases.
  block->retain();
  block->setCullFace(false);
  // Culling is off, but the side is preset, so turning culling on later culls back faces.
  block->setCullFaceSide(GL_BACK);
  block->setDepthTest(false);
  block->setDepthWrite(false);
  block->setBlend(true);
  return block;
}

Particle3DRender::Particle3DRender() { _stateBlock = createDefaultStateBlock(); }

Particle3DRender::~Particle3DRender() { _stateBlock->release(); }

void Particle3DRender::setDepthTest(bool enabled) {
  _depthTest = enabled;
  _stateBlock->setDepthTest(enabled);
}

void Particle3DRender::setDepthWrite(bool enabled) {
  _depthWrite = enabled;
  _stateBlock->setDepthWrite(enabled);
}

// Unlike the depth setters, no cached copy is kept; only the block holds the blend function.
void Particle3DRender::setBlendFunc(const BlendFunc& blendFunc) { _stateBlock->setBlendFunc(blendFunc); }

void Particle3DRender::copyAttributesTo(Particle3DRender* render) {
  // Null and self are ignored.
  if (render == nullptr || render == this) return;
  // Retaining before releasing keeps the block alive when both renderers already share it.
  _stateBlock->retain();
  render->_stateBlock->release();
  // From here on, a setter on either renderer changes the block that both draw with.
  render->_stateBlock = _stateBlock;
  render->_isVisible = _isVisible;
  render->_rendererScale = _rendererScale;
  render->_depthTest = _depthTest;
  render->_depthWrite = _depthWrite;
}

}  // namespace kite
