/*
 * Keeps fixed-function GL state in state blocks plus one default block that mirrors what GL holds:
 * its value fields track the current values, and its bits mark the states that differ from what
 * restore puts back. Each render state owns a block and may have a texture and a parent. bind
 * resets every changed state that no block in the chain covers, then applies the blocks from the
 * root down. initialize must run before any block binds.
 */
#include "renderer/RenderState.h"

#include <new>

#include "base/Macros.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace kite {

// Created by initialize and released by finalize; every bind reads and updates it.
RenderState::StateBlock* RenderState::StateBlock::s_defaultState = nullptr;

// Render state

void RenderState::initialize() {
  // Only the first call creates the block; later calls keep it.
  if (StateBlock::s_defaultState == nullptr) StateBlock::s_defaultState = new (std::nothrow) StateBlock();
}

// Nulls the pointer, so isInitialized turns false and a later initialize can create the block
// again.
void RenderState::finalize() { KT_SAFE_RELEASE_NULL(StateBlock::s_defaultState); }

bool RenderState::isInitialized() { return StateBlock::s_defaultState != nullptr; }

// The block is null if allocation fails; bind and bindStateBlocks skip a null block.
RenderState::RenderState() : _state(new (std::nothrow) StateBlock()) {}

RenderState::~RenderState() {
  KT_SAFE_RELEASE(_texture);
  KT_SAFE_RELEASE(_state);
}

void RenderState::setTexture(Texture2D* texture) {
  if (texture == _texture) return;
  KT_SAFE_RETAIN(texture);
  KT_SAFE_RELEASE(_texture);
  _texture = texture;
}

void RenderState::bind(Pass* /*pass*/) {
  // Only this render state's own texture is bound; textures of parents are not.
  if (_texture != nullptr) GL::bindTexture2D(_texture->getName());

  uint64_t overrideBits = 0;
  // Gathers the bits of the whole chain. Suppose a parent turns depth test off and this state sets
  // a blend function: overrideBits is RS_DEPTH_TEST | RS_BLEND_FUNC. Culling left on by an earlier
  // draw is then turned off.
  for (RenderState* state = this; state != nullptr; state = state->_parent) {
    if (state->_state != nullptr) overrideBits |= state->_state->_bits;
  }
  StateBlock::restore(overrideBits);
  bindStateBlocks();
}

void RenderState::bindStateBlocks() {
  // Parent first, so a child's values are applied last and win wherever both set the same state.
  if (_parent != nullptr) _parent->bindStateBlocks();
  if (_state != nullptr) _state->bindNoRestore();
}

// State block

RenderState::StateBlock* RenderState::StateBlock::create() {
  auto* block = new (std::nothrow) StateBlock();
  if (block != nullptr) block->autorelease();
  return block;
}

RenderState::StateBlock* RenderState::StateBlock::getDefaultState() { return s_defaultState; }

void RenderState::StateBlock::bind() {
  // Resets whatever this block leaves unset, then applies whatever it sets.
  restore(_bits);
  bindNoRestore();
}

void RenderState::StateBlock::restore(uint64_t overrideBits) {
  StateBlock* defaults = s_defaultState;
  KTASSERT(defaults != nullptr, "RenderState::initialize must run before a state block binds");
  // No state outside the override differs from its default, so no GL call is needed.
  if ((defaults->_bits & ~overrideBits) == 0) return;

  // Looked up afresh for each state: restoring the blend function through the
  // state cache also updates the default block's blend bit.
  auto mustRestore = [&](uint64_t bit) { return (defaults->_bits & bit) != 0 && (overrideBits & bit) == 0; };

  if (mustRestore(RS_BLEND)) {
    gl.Enable(GL_BLEND);
    defaults->_bits &= ~RS_BLEND;
    defaults->_blendEnabled = true;
  }
  if (mustRestore(RS_BLEND_FUNC)) {
    GL::blendFunc(GL_ONE, GL_ZERO);
    defaults->_bits &= ~RS_BLEND_FUNC;
    defaults->_blendSrc = GL_ONE;
    defaults->_blendDst = GL_ZERO;
  }
  if (mustRestore(RS_CULL_FACE)) {
    gl.Disable(GL_CULL_FACE);
    defaults->_bits &= ~RS_CULL_FACE;
    defaults->_cullFaceEnabled = false;
  }
  if (mustRestore(RS_CULL_FACE_SIDE)) {
    gl.CullFace(GL_BACK);
    defaults->_bits &= ~RS_CULL_FACE_SIDE;
    defaults->_cullFaceSide = GL_BACK;
  }
  if (mustRestore(RS_FRONT_FACE)) {
    gl.FrontFace(GL_CCW);
    defaults->_bits &= ~RS_FRONT_FACE;
    defaults->_frontFace = GL_CCW;
  }
  if (mustRestore(RS_DEPTH_TEST)) {
    gl.Enable(GL_DEPTH_TEST);
    defaults->_bits &= ~RS_DEPTH_TEST;
    defaults->_depthTestEnabled = true;
  }
  if (mustRestore(RS_DEPTH_WRITE)) {
    gl.DepthMask(GL_FALSE);
    defaults->_bits &= ~RS_DEPTH_WRITE;
    defaults->_depthWriteEnabled = false;
  }
  if (mustRestore(RS_DEPTH_FUNC)) {
    gl.DepthFunc(GL_LESS);
    defaults->_bits &= ~RS_DEPTH_FUNC;
    defaults->_depthFunction = GL_LESS;
  }
}

void RenderState::StateBlock::bindNoRestore() {
  StateBlock* defaults = s_defaultState;
  KTASSERT(defaults != nullptr, "RenderState::initialize must run before a state block binds");

  // A state goes to GL only when this block sets it and its value differs from the mirrored one;
  // the mirror then records the new value.
  if ((_bits & RS_BLEND) != 0 && _blendEnabled != defaults->_blendEnabled) {
    if (_blendEnabled) {
      gl.Enable(GL_BLEND);
    } else {
      gl.Disable(GL_BLEND);
    }
    defaults->_blendEnabled = _blendEnabled;
  }
  if ((_bits & RS_BLEND_FUNC) != 0 && (_blendSrc != defaults->_blendSrc || _blendDst != defaults->_blendDst)) {
    GL::blendFunc(_blendSrc, _blendDst);
    defaults->_blendSrc = _blendSrc;
    defaults->_blendDst = _blendDst;
  }
  if ((_bits & RS_CULL_FACE) != 0 && _cullFaceEnabled != defaults->_cullFaceEnabled) {
    if (_cullFaceEnabled) {
      gl.Enable(GL_CULL_FACE);
    } else {
      gl.Disable(GL_CULL_FACE);
    }
    defaults->_cullFaceEnabled = _cullFaceEnabled;
  }
  if ((_bits & RS_CULL_FACE_SIDE) != 0 && _cullFaceSide != defaults->_cullFaceSide) {
    gl.CullFace(_cullFaceSide);
    defaults->_cullFaceSide = _cullFaceSide;
  }
  if ((_bits & RS_FRONT_FACE) != 0 && _frontFace != defaults->_frontFace) {
    gl.FrontFace(_frontFace);
    defaults->_frontFace = _frontFace;
  }
  if ((_bits & RS_DEPTH_TEST) != 0 && _depthTestEnabled != defaults->_depthTestEnabled) {
    if (_depthTestEnabled) {
      gl.Enable(GL_DEPTH_TEST);
    } else {
      gl.Disable(GL_DEPTH_TEST);
    }
    defaults->_depthTestEnabled = _depthTestEnabled;
  }
  if ((_bits & RS_DEPTH_WRITE) != 0 && _depthWriteEnabled != defaults->_depthWriteEnabled) {
    gl.DepthMask(_depthWriteEnabled ? GL_TRUE : GL_FALSE);
    defaults->_depthWriteEnabled = _depthWriteEnabled;
  }
  if ((_bits & RS_DEPTH_FUNC) != 0 && _depthFunction != defaults->_depthFunction) {
    gl.DepthFunc(_depthFunction);
    defaults->_depthFunction = _depthFunction;
  }

  // Marks the states this block sets as changed, so a later restore puts them back.
  defaults->_bits |= _bits;
}

void RenderState::StateBlock::updateBlendFuncBit() {
  // ONE, ZERO is what restore puts back, so only a different pair sets the bit.
  if (_blendSrc == GL_ONE && _blendDst == GL_ZERO) {
    _bits &= ~RS_BLEND_FUNC;
  } else {
    _bits |= RS_BLEND_FUNC;
  }
}

void RenderState::StateBlock::setBlend(bool enabled) {
  _blendEnabled = enabled;
  // Blend on is the default, so the bit marks a block that turns blending off.
  if (enabled) {
    _bits &= ~RS_BLEND;
  } else {
    _bits |= RS_BLEND;
  }
}

void RenderState::StateBlock::setBlendSrc(GLenum src) {
  _blendSrc = src;
  updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendFunc(const BlendFunc& blendFunc) {
  _blendSrc = blendFunc.src;
  _blendDst = blendFunc.dst;
  updateBlendFuncBit();
}

void RenderState::StateBlock::setCullFace(bool enabled) {
  _cullFaceEnabled = enabled;
  // Culling is off by default, so the bit marks a block that turns it on.
  if (enabled) {
    _bits |= RS_CULL_FACE;
  } else {
    _bits &= ~RS_CULL_FACE;
  }
}

void RenderState::StateBlock::setCullFaceSide(GLenum side) {
  _cullFaceSide = side;
  // GL_BACK is the default side.
  if (side == GL_BACK) {
    _bits &= ~RS_CULL_FACE_SIDE;
  } else {
    _bits |= RS_CULL_FACE_SIDE;
  }
}

void RenderState::StateBlock::setDepthTest(bool enabled) {
  _depthTestEnabled = enabled;
  // Depth test on is the default; the bit marks turning it off.
  if (enabled) {
    _bits &= ~RS_DEPTH_TEST;
  } else {
    _bits |= RS_DEPTH_TEST;
  }
}

void RenderState::StateBlock::setDepthWrite(bool enabled) {
  _depthWriteEnabled = enabled;
  // Depth writes are off by default, so enabling them sets the bit.
  if (enabled) {
    _bits |= RS_DEPTH_WRITE;
  } else {
    _bits &= ~RS_DEPTH_WRITE;
  }
}

void RenderState::StateBlock::setDepthFunction(GLenum func) {
  _depthFunction = func;
  // GL_LESS is the default function.
  if (func == GL_LESS) {
    _bits &= ~RS_DEPTH_FUNC;
  } else {
    _bits |= RS_DEPTH_FUNC;
  }
}

}  // namespace kite
