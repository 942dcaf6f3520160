// LayerColor and LayerGradient: the coloured rectangle and its corner
// colours.
#include <cmath>
#include <new>

#include "2d/Layer.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "math/Vec4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace kite {

// ---------------------------------------------------------------------------
// LayerColor

LayerColor* LayerColor::create() {
  // Builds a layer through init(), which gives a fully transparent black rectangle the size of the
  // window.
  return finishCreate(new (std::nothrow) LayerColor(), [](LayerColor* layer) { return layer->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
  return finishCreate(new (std::nothrow) LayerColor(),
                      [&color](LayerColor* layer) { return layer->initWithColor(color); });
}

// The lambda captures this, so the command must not be run after the layer is gone.
LayerColor::LayerColor() {
  // Bound once: drawing reads the transform stored at queue time.
  _customCommand.func = [this] { onDraw(); };
}

LayerColor::~LayerColor() = default;

bool LayerColor::init() {
  const Size& winSize = _director->getWinSize();
  // Alpha 0 makes the default layer invisible until a colour or opacity is set; the size is the
  // window's at init time.
  return initWithColor(Color4B(0, 0, 0, 0), winSize.width, winSize.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
  const Size& winSize = _director->getWinSize();
  return initWithColor(color, winSize.width, winSize.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  _displayedColor.r = _realColor.r = color.r;
  _displayedColor.g = _realColor.g = color.g;
  _displayedColor.b = _realColor.b = color.b;
  _displayedOpacity = _realOpacity = color.a;
  // Zeroing first matters: setContentSize writes only x of corner 1, y of corner 2 and all of
  // corner 3, so corner 0 and the other components stay 0 from here on.
  for (Vec2& vertex : _squareVertices) vertex = Vec2::ZERO;
  // updateColor is virtual, so for a LayerGradient its gradient version runs here; it needs its
  // gradient fields set before this call.
  updateColor();
  setContentSize(Size(width, height));
  // The program takes positions already in clip space, which draw provides by transforming the
  // corners itself.
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor_noMVP"));
  return true;
}

std::string LayerColor::getDescription() const { return StringUtils::format("<LayerColor | Tag = %d>", _tag); }

// Corners go (0,0), (w,0), (0,h), (w,h), the order GL_TRIANGLE_STRIP in onDraw needs to cover the
// rectangle with two triangles; for 100x50 that is (0,0), (100,0), (0,50), (100,50).
void LayerColor::setContentSize(const Size& size) {
  _squareVertices[1].x = size.width;
  _squareVertices[2].y = size.height;
  _squareVertices[3] = Vec2(size.width, size.height);
  Layer::setContentSize(size);
}

void LayerColor::updateColor() {
  // Bytes become 0..1 floats, e.g. 255 gives 1.0 and 0 gives 0.0; every corner gets the same
  // colour.
  const Color4F colour(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                       _displayedOpacity / 255.0f);
  for (Color4F& corner : _squareColors) corner = colour;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // The command runs later, when the renderer processes its queue, so the transform is kept in
  // _drawTransform for onDraw to read.
  _customCommand.init(_globalZOrder, transform, flags);
  _drawTransform = transform;
  renderer->addCommand(&_customCommand);

  // The corners go to GL already transformed, so one program serves any
  // transform.
  for (int i = 0; i < 4; ++i) {
    Vec4 corner(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f);
    _modelViewTransform.transformVector(&corner);
    // Dividing by w turns the homogeneous result back into a point.
    _noMVPVertices[i] = Vec3(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
  }
}

void LayerColor::onDraw() {
  GLProgram* program = getGLProgram();
  // Without a program nothing is drawn and no batch or vertex is counted.
  if (program == nullptr) return;
  program->use();
  program->setUniformsForBuiltins(_drawTransform);

  GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION | GLProgram::VERTEX_ATTRIB_FLAG_COLOR);
  // With no buffer bound, the two attribute pointers below are read as addresses in client memory,
  // straight from the member arrays.
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  // Three floats per position and four per colour, tightly packed (stride 0).
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);

  Renderer* renderer = _director->getRenderer();
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(4);
}

// ---------------------------------------------------------------------------
// LayerGradient

LayerGradient* LayerGradient::create() {
  return finishCreate(new (std::nothrow) LayerGradient(), [](LayerGradient* layer) { return layer->init(); });
}

bool LayerGradient::init() {
  // Opaque black to opaque black along (0,-1), so the default gradient shows as flat black.
  return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& along) {
  // These fields are set before the base init because it calls the virtual updateColor, which
  // reads them.
  _endColor = Color3B(end.r, end.g, end.b);
  _endOpacity = end.a;
  _startOpacity = start.a;
  _alongVector = along;
  _compressedInterpolation = true;
  // The start alpha is kept apart in _startOpacity; the layer's own opacity is set to 255 and
  // scales both ends in updateColor.
  return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

std::string LayerGradient::getDescription() const {
  return StringUtils::format("<LayerGradient | Tag = %d>", _tag);
}

void LayerGradient::setEndColor(const Color3B& color) {
  _endColor = color;
  updateColor();
}

void LayerGradient::setVector(const Vec2& along) {
  _alongVector = along;
  updateColor();
}

void LayerGradient::updateColor() {
  LayerColor::updateColor();

  const float h = _alongVector.length();
  // A zero vector has no direction, so the corners keep the flat start colour just written by
  // LayerColor::updateColor.
  if (h == 0.0f) return;

  const float c = std::sqrt(2.0f);
  Vec2 u(_alongVector.x / h, _alongVector.y / h);
  if (_compressedInterpolation) {
    // Scales u so that |u.x| + |u.y| equals sqrt(2), letting the far corners reach shares 0 and 1.
    // Along (0,-1), u becomes (0,-1.414): corners 0 and 1 get share 0 (end colour), corners 2 and
    // 3 share 1 (start). Uncompressed, they would get about 0.146 and 0.854.
    const float compression = c / (std::fabs(u.x) + std::fabs(u.y));
    u = Vec2(u.x * compression, u.y * compression);
  }

  const float opacity = _displayedOpacity / 255.0f;
  const Color4F s(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                  _startOpacity * opacity / 255.0f);
  const Color4F e(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f, _endOpacity * opacity / 255.0f);

  // Each corner takes the share of the start colour its place along u gives.
  const float d = 2.0f * c;
  const float shares[4] = {(c + u.x + u.y) / d, (c - u.x + u.y) / d, (c + u.x - u.y) / d, (c - u.x - u.y) / d};
  for (int i = 0; i < 4; ++i) {
    const float t = shares[i];
    // Share t = 1 gives the start colour, t = 0 the end colour, in between a straight mix per
    // channel.
    _squareColors[i] = Color4F(e.r + (s.r - e.r) * t, e.g + (s.g - e.g) * t, e.b + (s.b - e.b) * t,
                               e.a + (s.a - e.a) * t);
  }
}

}  // namespace kite
