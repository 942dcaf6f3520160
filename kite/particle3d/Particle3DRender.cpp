#include "particle3d/Particle3DRender.h"

namespace kite {

Particle3DRender::Particle3DRender() {
  _stateBlock = RenderState::StateBlock::create();
  _stateBlock->retain();
  _stateBlock->setCullFace(false);
  _stateBlock->setCullFaceSide(GL_BACK);
  _stateBlock->setDepthTest(false);
  _stateBlock->setDepthWrite(false);
  _stateBlock->setBlend(true);
}

Particle3DRender::~Particle3DRender() { _stateBlock->release(); }

void Particle3DRender::setDepthTest(bool enabled) {
  _depthTest = enabled;
  _stateBlock->setDepthTest(enabled);
}

void Particle3DRender::setDepthWrite(bool enabled) {
  _depthWrite = enabled;
  _stateBlock->setDepthWrite(enabled);
}

void Particle3DRender::setBlendFunc(const BlendFunc& blendFunc) { _stateBlock->setBlendFunc(blendFunc); }

void Particle3DRender::copyAttributesTo(Particle3DRender* render) {
  if (render == nullptr || render == this) return;
  _stateBlock->retain();
  render->_stateBlock->release();
  render->_stateBlock = _stateBlock;
  render->_isVisible = _isVisible;
  render->_rendererScale = _rendererScale;
  render->_depthTest = _depthTest;
  render->_depthWrite = _depthWrite;
}

}  // namespace kite
