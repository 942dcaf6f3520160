/*
 * Records 2D shapes into three growable client-side vertex arrays, for filled triangles, points
 * and lines, and draws each through its own GL buffer. The draw methods append vertices and mark
 * their array dirty; draw() queues one render command per non-empty array, and each command's
 * callback re-uploads the whole array when dirty, binds the attribute layout (through a VAO when
 * the platform shares them) and issues one draw call. Arrays only grow, by the rule in grow(), and
 * clear() empties them without freeing memory. init() must run first, since it sizes the arrays
 * and creates the buffers the callbacks use.
 */
#include "2d/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/Configuration.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Log.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace kite {

// The stride and byte counts below rely on this packing: two position floats, four colour bytes,
// two texture-coordinate floats.
static_assert(sizeof(V2F_C4B_T2F) == 20, "draw-node vertices are 20 bytes");

namespace draw_node_detail {

constexpr int kInitialTriangleVertices = 512;
constexpr int kInitialPointVertices = 64;
constexpr int kInitialLineVertices = 256;

V2F_C4B_T2F vertex(const Vec2& position, const Color4B& colour, const Vec2& texCoord = Vec2(0, 0)) {
  return V2F_C4B_T2F{position, colour, Tex2F{texCoord.x, texCoord.y}};
}

// Grows one array by the shared rule: capacity + max(capacity, n).
bool grow(V2F_C4B_T2F*& array, int& capacity, int count, int n) {
  // Example: capacity 512 holding 510 and asked for 6 more grows to 512 + max(512, 6) = 1024; a
  // capacity of 0 asked for 512 gets exactly 512.
  if (count + n <= capacity) return true;
  const int newCapacity = capacity + std::max(capacity, n);
  // The array and the driver's copy of it, which the first draw uploads
  // whole: a clipping widget's stencil reserves 33 KB for its one rectangle.
  if (LoadAllowance::active()) {
    LoadAllowance::drawRendered(LoadAllowance::Kind::BUFFER_BYTES,
                                2 * static_cast<uint64_t>(newCapacity - capacity) * sizeof(V2F_C4B_T2F));
  }
  // realloc leaves the old array intact on failure, so only the new shape is dropped and what was
  // already appended still draws.
  void* grown = std::realloc(array, static_cast<size_t>(newCapacity) * sizeof(V2F_C4B_T2F));
  if (!grown) {
    log("DrawNode: could not grow a vertex buffer to %d vertices; shape dropped", newCapacity);
    return false;
  }
  array = static_cast<V2F_C4B_T2F*>(grown);
  capacity = newCapacity;
  return true;
}

// Offsets are relative to the bound GL_ARRAY_BUFFER, so a buffer must be bound first; colour bytes
// are normalised to 0..1.
void setVertexPointers() {
  const GLsizei stride = sizeof(V2F_C4B_T2F);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, vertices)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, colors)));
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, texCoords)));
}

// A buffer holding the whole allocated array, with its attribute layout in a
// vertex array object when those are shared.
void createBuffer(bool useVAO, GLuint& vao, GLuint& vbo, const V2F_C4B_T2F* array, int capacity) {
  // With a VAO the layout set below is captured in it and drawArray only rebinds it; without one,
  // drawArray sets the layout on every draw.
  if (useVAO) {
    gl.GenVertexArraysOES(1, &vao);
    GL::bindVAO(vao);
  }
  gl.GenBuffers(1, &vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F)) * capacity, array, GL_STREAM_DRAW);
  if (useVAO) {
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.EnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setVertexPointers();
    // Unbinding keeps later attribute calls from altering this VAO.
    GL::bindVAO(0);
  }
}

// Uploads when dirty, binds the layout and draws count vertices.
void drawArray(bool useVAO, GLuint vao, GLuint vbo, const V2F_C4B_T2F* array, int capacity, bool& dirty,
               GLenum mode, int count) {
  if (dirty) {
    // BufferData reallocates the buffer at the array's current capacity, so an array grown since
    // the last draw needs no separate resize.
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F)) * capacity, array, GL_STREAM_DRAW);
    dirty = false;
  }
  if (useVAO) {
    GL::bindVAO(vao);
  } else {
    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    setVertexPointers();
  }
  gl.DrawArrays(mode, 0, count);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  if (useVAO) GL::bindVAO(0);
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (renderer) {
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<size_t>(count));
  }
}

// Asked at each use, so the destructor and the draw callbacks agree with init() only while the
// configuration's answer stays the same.
bool useVAO() { return Configuration::getInstance()->supportsShareableVAO(); }

}  // namespace draw_node_detail

DrawNode* DrawNode::create() {
  // A node whose init() fails is deleted and null returned; otherwise it is handed back
  // autoreleased.
  auto* node = new (std::nothrow) DrawNode();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

DrawNode::~DrawNode() {
  std::free(_buffer);
  std::free(_bufferGLPoint);
  std::free(_bufferGLLine);
  gl.DeleteBuffers(1, &_vbo);
  gl.DeleteBuffers(1, &_vboGLLine);
  gl.DeleteBuffers(1, &_vboGLPoint);
  if (draw_node_detail::useVAO()) {
    // VAO 0 is bound first so none of the three being deleted is current.
    GL::bindVAO(0);
    gl.DeleteVertexArraysOES(1, &_vao);
    gl.DeleteVertexArraysOES(1, &_vaoGLLine);
    gl.DeleteVertexArraysOES(1, &_vaoGLPoint);
  }
}

bool DrawNode::init() {
  using namespace draw_node_detail;
  // A source factor of ONE expects colours already multiplied by their alpha.
  _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionLengthTextureColor"));

  // The arrays are sized before the buffers are created, since createBuffer uploads each whole
  // array at its capacity.
  ensureCapacity(kInitialTriangleVertices);
  ensureCapacityGLPoint(kInitialPointVertices);
  ensureCapacityGLLine(kInitialLineVertices);

  const bool vao = useVAO();
  createBuffer(vao, _vao, _vbo, _buffer, _bufferCapacity);
  createBuffer(vao, _vaoGLLine, _vboGLLine, _bufferGLLine, _bufferCapacityGLLine);
  createBuffer(vao, _vaoGLPoint, _vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);

  _dirty = true;
  _dirtyGLLine = true;
  _dirtyGLPoint = true;
  return true;
}

bool DrawNode::ensureCapacity(int count) {
  return draw_node_detail::grow(_buffer, _bufferCapacity, _bufferCount, count);
}

bool DrawNode::ensureCapacityGLPoint(int count) {
  return draw_node_detail::grow(_bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint, count);
}

bool DrawNode::ensureCapacityGLLine(int count) {
  return draw_node_detail::grow(_bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, count);
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Kept in members because the callbacks run later, when the renderer executes its queue, and
  // capture only this.
  _drawTransform = transform;
  _drawFlags = flags;
  // An empty array queues no command; the three commands share the node's global Z order.
  if (_bufferCount) {
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this] { onDraw(_drawTransform, _drawFlags); };
    renderer->addCommand(&_customCommand);
  }
  if (_bufferCountGLPoint) {
    _customCommandGLPoint.init(_globalZOrder, transform, flags);
    _customCommandGLPoint.func = [this] { onDrawGLPoint(_drawTransform, _drawFlags); };
    renderer->addCommand(&_customCommandGLPoint);
  }
  if (_bufferCountGLLine) {
    _customCommandGLLine.init(_globalZOrder, transform, flags);
    _customCommandGLLine.func = [this] { onDrawGLLine(_drawTransform, _drawFlags); };
    renderer->addCommand(&_customCommandGLLine);
  }
}

void DrawNode::onDraw(const Mat4& transform, uint32_t) {
  GLProgram* program = getGLProgramState()->getGLProgram();
  program->use();
  program->setUniformsForBuiltins(transform);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  draw_node_detail::drawArray(draw_node_detail::useVAO(), _vao, _vbo, _buffer, _bufferCapacity, _dirty,
                              GL_TRIANGLES, _bufferCount);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t) {
  // Points and lines look their programs up by name in the cache and draw nothing when one is
  // absent.
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionColorTexAsPointsize");
  if (!program) return;
  program->use();
  program->setUniformsForBuiltins(transform);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  draw_node_detail::drawArray(draw_node_detail::useVAO(), _vaoGLPoint, _vboGLPoint, _bufferGLPoint,
                              _bufferCapacityGLPoint, _dirtyGLPoint, GL_POINTS, _bufferCountGLPoint);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t) {
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionLengthTextureColor");
  if (!program) return;
  program->use();
  program->setUniformsForBuiltins(transform);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  // The width stays set in GL state after this draw.
  gl.LineWidth(2.0f);
  draw_node_detail::drawArray(draw_node_detail::useVAO(), _vaoGLLine, _vboGLLine, _bufferGLLine,
                              _bufferCapacityGLLine, _dirtyGLLine, GL_LINES, _bufferCountGLLine);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  // GL_LINES takes vertices in pairs, so each segment appends its own two.
  if (!ensureCapacityGLLine(2)) return;
  const Color4B colour(color);
  V2F_C4B_T2F* out = _bufferGLLine + _bufferCountGLLine;
  out[0] = draw_node_detail::vertex(origin, colour);
  out[1] = draw_node_detail::vertex(destination, colour);
  _bufferCountGLLine += 2;
  _dirtyGLLine = true;
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color) {
  if (!poli || numberOfPoints == 0) return;
  const int count = static_cast<int>(numberOfPoints);
  // One vertex pair per segment: 4 points closed give 8 vertices and open 6; one open point gives
  // 0 and returns, while one closed point gives a zero-length segment.
  const int vertexCount = closePolygon ? 2 * count : 2 * count - 2;
  if (vertexCount <= 0) return;
  if (!ensureCapacityGLLine(vertexCount)) return;
  const Color4B colour(color);
  V2F_C4B_T2F* out = _bufferGLLine + _bufferCountGLLine;
  for (int i = 0; i < count - 1; ++i) {
    *out++ = draw_node_detail::vertex(poli[i], colour);
    *out++ = draw_node_detail::vertex(poli[i + 1], colour);
  }
  if (closePolygon) {
    *out++ = draw_node_detail::vertex(poli[count - 1], colour);
    *out++ = draw_node_detail::vertex(poli[0], colour);
  }
  _bufferCountGLLine += vertexCount;
  _dirtyGLLine = true;
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
  if (segments == 0) return;
  std::vector<Vec2> points;
  try {
    // Room for segments + 1 rim points and the centre; a request too large to allocate draws
    // nothing.
    points.resize(segments + 2);
  } catch (const std::bad_alloc&) {
    return;
  }
  // 6.2831855f is 2π; points run from angle to angle + 2π inclusive, so the last repeats the first
  // and closing adds a zero-length segment.
  const float step = 6.2831855f / static_cast<float>(segments);
  for (unsigned int i = 0; i <= segments; ++i) {
    const float rad = static_cast<float>(i) * step + angle;
    points[i] = Vec2(center.x + radius * std::cos(rad) * scaleX, center.y + radius * std::sin(rad) * scaleY);
  }
  // Closing through the centre draws a radius to the starting point twice: 4 segments give 6
  // points and 12 line vertices.
  if (drawLineToCenter) {
    points[segments + 1] = center;
    drawPoly(points.data(), segments + 2, true, color);
  } else {
    drawPoly(points.data(), segments + 1, true, color);
  }
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4F& color) {
  drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
  using draw_node_detail::vertex;
  const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
  // Too few points for a fan (or for a border): nothing to draw.
  if (!verts || count < (outline ? 2 : 3)) return;

  // The fan gives count - 2 triangles and the border two per edge: a bordered square gives 2 + 8 =
  // 10 triangles, 30 vertices, and a two-point border 0 + 4.
  const int triangles = outline ? 3 * count - 2 : count - 2;
  const int vertexCount = 3 * triangles;
  if (!ensureCapacity(vertexCount)) return;

  const Color4B fill(fillColor);
  V2F_C4B_T2F* out = _buffer + _bufferCount;
  for (int i = 0; i < count - 2; ++i) {
    *out++ = vertex(verts[0], fill);
    *out++ = vertex(verts[i + 1], fill);
    *out++ = vertex(verts[i + 2], fill);
  }

  if (outline) {
    const Color4B border(borderColor);
    struct Extrude {
      Vec2 offset;
      Vec2 normal;
    };
    std::vector<Extrude> extrude(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const Vec2 previous = verts[(i - 1 + count) % count];
      const Vec2 current = verts[i];
      const Vec2 next = verts[(i + 1) % count];
      // a and b are unit normals of the edges into and out of vertex i; (a + b) / (1 + a·b)
      // projects to 1 on each, so every edge moves exactly borderWidth, and a square corner (a·b =
      // 0) gets a + b, of length sqrt(2).
      const Vec2 a = (current - previous).getPerp().getNormalized();
      const Vec2 b = (next - current).getPerp().getNormalized();
      const double scale = 1.0 / (static_cast<double>(a.dot(b)) + 1.0);
      extrude[i] = {(a + b) * static_cast<float>(scale), b};
    }
    // Edge i to j becomes a quad from its inner to its outer offsets, 2 * borderWidth wide, split
    // into two triangles; neighbouring quads share the vertex offsets, so they meet at the
    // corners.
    for (int i = 0; i < count; ++i) {
      const int j = (i + 1) % count;
      // The edge's normal rides in the texture coordinates, negated on the inner side.
      const Vec2 n = extrude[i].normal;
      const Vec2 innerI = verts[i] - extrude[i].offset * borderWidth;
      const Vec2 outerI = verts[i] + extrude[i].offset * borderWidth;
      const Vec2 innerJ = verts[j] - extrude[j].offset * borderWidth;
      const Vec2 outerJ = verts[j] + extrude[j].offset * borderWidth;
      *out++ = vertex(innerI, border, -n);
      *out++ = vertex(innerJ, border, -n);
      *out++ = vertex(outerJ, border, n);
      *out++ = vertex(innerI, border, -n);
      *out++ = vertex(outerI, border, n);
      *out++ = vertex(outerJ, border, n);
    }
  }
  _bufferCount += vertexCount;
  _dirty = true;
}

void DrawNode::clear() {
  // Capacities, arrays and GL buffers are kept for reuse; the dirty flags make the next non-empty
  // draw upload again.
  _bufferCount = 0;
  _dirty = true;
  _bufferCountGLLine = 0;
  _dirtyGLLine = true;
  _bufferCountGLPoint = 0;
  _dirtyGLPoint = true;
}

}  // namespace kite
