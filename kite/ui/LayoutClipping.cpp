// Layout: the visit and the two clipping modes. Stencil clipping gives each
// nesting depth of stencil panels its own stencil bit, so an inner panel
// draws only where every enclosing panel's bit is set. Scissor clipping
// intersects the panel's box with every clipping panel above it.
#include <algorithm>

#include "2d/DrawNode.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "ui/Layout.h"

namespace kite {
namespace ui {

// This counter is shared by every panel and changes only while the queued commands run.
// beginStencilClipping raises it and endStencilClipping lowers it, so it is -1 outside any stencil
// pass.
int Layout::s_layer = -1;

namespace {
// This keeps the render state's default depth-write setting in step with the raw GL depth mask. A
// null default state block is skipped.
void setDefaultDepthWrite(bool enabled) {
  if (RenderState::StateBlock* state = RenderState::StateBlock::getDefaultState()) state->setDepthWrite(enabled);
}
}  // namespace

// An invisible panel neither adapts nor arranges. Arrangement happens here, just before drawing,
// and only when something marked it dirty.
void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  adaptRenderers();
  doLayout();
  if (!_clippingEnabled) {
    Widget::visit(renderer, parentTransform, parentFlags);
  } else if (_clippingType == ClippingType::STENCIL) {
    visitWithStencilClipping(renderer, parentTransform, parentFlags);
  } else {
    visitWithScissorClipping(renderer, parentTransform, parentFlags);
  }
}

// --- Clipping switches ---------------------------------------------------------

void Layout::setClippingEnabled(bool enabled) {
  // Only stencil mode owns a DrawNode. It is entered when the panel is already running, then
  // retained because it is never made a child. In scissor mode only the flag changes.
  if (enabled == _clippingEnabled) return;
  _clippingEnabled = enabled;
  if (_clippingType != ClippingType::STENCIL) return;
  if (enabled) {
    _clippingStencil = DrawNode::create();
    if (_running) _clippingStencil->onEnter();
    _clippingStencil->retain();
    resizeClippingStencil();
  } else {
    if (_running) _clippingStencil->onExit();
    _clippingStencil->release();
    _clippingStencil = nullptr;
  }
}

// Clipping is turned off under the old type and back on under the new one. For example, going from
// STENCIL to SCISSOR while enabled releases the stencil and leaves clipping on without it.
void Layout::setClippingType(ClippingType type) {
  if (type == _clippingType) return;
  const bool enabled = _clippingEnabled;
  setClippingEnabled(false);
  _clippingType = type;
  setClippingEnabled(enabled);
}

// The shape is redrawn in local coordinates from the current size. For example, a 200x100 panel
// gives corners (0,0), (200,0), (200,100) and (0,100), with a zero-width border.
void Layout::resizeClippingStencil() {
  if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || _clippingStencil == nullptr) return;
  _clippingStencil->clear();
  const Vec2 corners[4] = {Vec2::ZERO, Vec2(_contentSize.width, 0.0f), Vec2(_contentSize.width, _contentSize.height),
                           Vec2(0.0f, _contentSize.height)};
  // Only the stencil bits it sets matter; the colour never shows.
  const Color4F green(0.0f, 1.0f, 0.0f, 1.0f);
  _clippingStencil->drawPolygon(corners, 4, green, 0.0f, green);
}

// --- Stencil clipping ------------------------------------------------------------

void Layout::visitWithStencilClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  // The modelview matrix is pushed and loaded so the queued draws below use this panel's
  // transform; it is popped at the end.
  const uint32_t flags = processParentFlags(parentTransform, parentFlags);
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

  // Everything below is drawn as one group, in this order.
  _groupCommand.init(_globalZOrder);
  renderer->addCommand(&_groupCommand);
  // Commands added from here until popGroup go into the group's own queue.
  renderer->pushGroup(_groupCommand.getRenderQueueID());

  _beforeVisitCmdStencil.init(_globalZOrder);
  _beforeVisitCmdStencil.func = [this] { beginStencilClipping(); };
  renderer->addCommand(&_beforeVisitCmdStencil);
  // The stencil shape is visited with the panel's transform, so it covers the panel's rectangle on
  // screen. It must come between the two commands around it.
  _clippingStencil->visit(renderer, _modelViewTransform, flags);
  _afterDrawStencilCmd.init(_globalZOrder);
  _afterDrawStencilCmd.func = [this] { endStencilShape(); };
  renderer->addCommand(&_afterDrawStencilCmd);

  sortAllChildren();
  sortAllProtectedChildren();
  // Negative-z children and then negative-z protected children, such as the background, are drawn
  // first. The panel draws itself next, followed by the remaining protected children and then the
  // remaining children.
  const ssize_t i = visitNodesBelowZero(_children, renderer, _modelViewTransform, flags);
  const ssize_t j = visitNodesBelowZero(_protectedChildren, renderer, _modelViewTransform, flags);
  draw(renderer, _modelViewTransform, flags);
  visitNodesFrom(_protectedChildren, j, renderer, _modelViewTransform, flags);
  visitNodesFrom(_children, i, renderer, _modelViewTransform, flags);

  _afterVisitCmdStencil.init(_globalZOrder);
  _afterVisitCmdStencil.func = [this] { endStencilClipping(); };
  renderer->addCommand(&_afterVisitCmdStencil);
  renderer->popGroup();
  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Layout::beginStencilClipping() {
  ++s_layer;
  // Each nesting depth gets its own bit. For example, the first panel (s_layer 0) gets mask 1 and
  // _layerMask 1; a panel inside it (s_layer 1) gets mask 2 and _layerMask 3. At s_layer 32 the
  // bit wraps back to 1.
  const GLuint mask = 1u << (static_cast<unsigned>(s_layer) % 32u);
  const GLuint maskBelow = mask - 1u;
  _layerMask = static_cast<GLint>(mask | maskBelow);

  // Everything read here is put back by endStencilClipping.
  _savedStencilTestEnabled = gl.IsEnabled(GL_STENCIL_TEST);
  GLint value = 0;
  gl.GetIntegerv(GL_STENCIL_WRITEMASK, &value);
  _savedStencilWriteMask = static_cast<GLuint>(value);
  gl.GetIntegerv(GL_STENCIL_FUNC, &value);
  _savedStencilFunc = static_cast<GLenum>(value);
  gl.GetIntegerv(GL_STENCIL_REF, &_savedStencilRef);
  gl.GetIntegerv(GL_STENCIL_VALUE_MASK, &value);
  _savedStencilValueMask = static_cast<GLuint>(value);
  gl.GetIntegerv(GL_STENCIL_FAIL, &value);
  _savedStencilFail = static_cast<GLenum>(value);
  gl.GetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
  _savedStencilPassDepthFail = static_cast<GLenum>(value);
  gl.GetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
  _savedStencilPassDepthPass = static_cast<GLenum>(value);

  gl.Enable(GL_STENCIL_TEST);
  // Writes are limited to this bit so the enclosing panels' bits survive. Depth writes are off so
  // the clearing quad and the stencil shape leave the depth buffer alone.
  gl.StencilMask(mask);
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, &_savedDepthWriteMask);
  gl.DepthMask(GL_FALSE);
  setDefaultDepthWrite(false);

  // Clear this layer's bit over the whole screen...
  gl.StencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
  // Under GL_NEVER every fragment fails the test, so the fail op GL_ZERO clears the masked bit
  // wherever the quad covers.
  gl.StencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
  clearStencilLayer();
  // ...then let the stencil shape set it, drawing nothing.
  gl.StencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
  // Failing fragments now write the reference value, which is this panel's bit, wherever the
  // stencil shape draws. Colour is never written.
  gl.StencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

// With identity modelview and projection, the corners from -1 to 1 span the whole viewport. If the
// shader is missing, no quad is drawn. The draw counts as one batch of four vertices. The matrices
// are popped in the reverse order they were pushed.
void Layout::clearStencilLayer() {
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
  _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  _director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

  const GLfloat corners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
  if (GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPosition_uColor")) {
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1.0f, 1.0f, 1.0f, 1.0f);
    GL::bindVAO(0);
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    if (Renderer* renderer = _director->getRenderer()) {
      renderer->addDrawnBatches(1);
      renderer->addDrawnVertices(4);
    }
  }

  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Layout::endStencilShape() {
  gl.DepthMask(_savedDepthWriteMask);
  setDefaultDepthWrite(_savedDepthWriteMask == GL_TRUE);
  // From now on only pixels inside this panel and every enclosing one draw.
  gl.StencilFunc(GL_EQUAL, _layerMask, static_cast<GLuint>(_layerMask));
  gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Layout::endStencilClipping() {
  // The state saved in beginStencilClipping comes back. The test is disabled only if it was off
  // before. Lowering the counter lets a sibling panel reuse this bit, which its own begin step
  // clears first.
  gl.StencilFunc(_savedStencilFunc, _savedStencilRef, _savedStencilValueMask);
  gl.StencilOp(_savedStencilFail, _savedStencilPassDepthFail, _savedStencilPassDepthPass);
  gl.StencilMask(_savedStencilWriteMask);
  if (_savedStencilTestEnabled == GL_FALSE) gl.Disable(GL_STENCIL_TEST);
  --s_layer;
}

// --- Scissor clipping --------------------------------------------------------------

void Layout::visitWithScissorClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // A panel that moved (or whose ancestors did) clips at its new place.
  if ((parentFlags & FLAGS_DIRTY_MASK) != 0 || _transformUpdated) _clippingRectDirty = true;
  // The subtree's commands are queued between the begin and end commands, so the box applies only
  // to this panel's draws.
  _beforeVisitCmdScissor.init(_globalZOrder);
  _beforeVisitCmdScissor.func = [this] { beginScissorClipping(); };
  renderer->addCommand(&_beforeVisitCmdScissor);
  ProtectedNode::visit(renderer, parentTransform, parentFlags);
  _afterVisitCmdScissor.init(_globalZOrder);
  _afterVisitCmdScissor.func = [this] { endScissorClipping(); };
  renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::beginScissorClipping() {
  // Saved so an enclosing scissor panel's box holds again afterwards.
  _savedScissorEnabled = gl.IsEnabled(GL_SCISSOR_TEST);
  // The previous box is saved for endScissorClipping.
  gl.GetIntegerv(GL_SCISSOR_BOX, _savedScissorBox);
  const Rect& box = computeClippingRect();
  gl.Enable(GL_SCISSOR_TEST);
  if (GLView* view = _director->getOpenGLView()) {
    // The box is passed in points, not pixels.
    view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
  }
}

void Layout::endScissorClipping() {
  // If the scissor test was on before, it stays on and the earlier box is restored.
  if (_savedScissorEnabled == GL_FALSE) {
    gl.Disable(GL_SCISSOR_TEST);
  } else {
    gl.Scissor(_savedScissorBox[0], _savedScissorBox[1], _savedScissorBox[2], _savedScissorBox[3]);
  }
}

const Rect& Layout::computeClippingRect() {
  // The box is recomputed only after a size, entry or transform change has marked it dirty.
  if (!_clippingRectDirty) return _clippingRect;
  const Vec2 world = convertToWorldSpace(Vec2::ZERO);
  const AffineTransform t = getNodeToWorldAffineTransform();
  // Only the transform's a and d scale the size. For example, content of 100x50 with a = 2 and d =
  // 2 gives a 200x100 box.
  const float width = _contentSize.width * t.a;
  const float height = _contentSize.height * t.d;

  // Looked up every time: the cached panel is not retained, so a panel
  // re-parented away from it must not reach it again.
  _clippingParent = nullptr;
  // Panels with clipping off are skipped and the search keeps going up. It stops at the first
  // ancestor that is not a Layout.
  for (Layout* parent = dynamic_cast<Layout*>(_parent); parent != nullptr;
       parent = dynamic_cast<Layout*>(parent->getParent())) {
    if (parent->isClippingEnabled()) {
      _clippingParent = parent;
      break;
    }
  }

  // The node's origin already is its lower-left corner in the world, so the
  // anchor point takes no further part.
  Rect rect(world.x, world.y, width, height);
  if (_clippingParent != nullptr) {
    // The enclosing panel's box is computed first, possibly from its cache. For example, with
    // parent box (0,0,300,200) and child at (-50,20) with size 100x250, the left edge moves to 0
    // (width 50) and the top is cut by 70, giving (0,20,50,180).
    const Rect& p = _clippingParent->computeClippingRect();
    if (world.x - p.origin.x < 0.0f) {
      rect.origin.x = p.origin.x;
      rect.size.width += world.x - p.origin.x;
    }
    const float rightExcess = (world.x + width) - (p.origin.x + p.size.width);
    if (rightExcess > 0.0f) rect.size.width -= rightExcess;
    const float topExcess = (world.y + height) - (p.origin.y + p.size.height);
    if (topExcess > 0.0f) rect.size.height -= topExcess;
    if (world.y - p.origin.y < 0.0f) {
      rect.origin.y = p.origin.y;
      rect.size.height += world.y - p.origin.y;
    }
    // A box entirely outside the enclosing one ends with zero size, so nothing inside it draws.
    rect.size.width = std::max(rect.size.width, 0.0f);
    rect.size.height = std::max(rect.size.height, 0.0f);
  }
  _clippingRect = rect;
  _clippingRectDirty = false;
  return _clippingRect;
}

}  // namespace ui
}  // namespace kite
