/*
 * Draws points, lines and polylines using one retained program and its uniform locations, which
 * are kept in module state and set up lazily by the first draw. Each draw first runs prepare,
 * which fetches the program if needed, enables the position attribute, binds the program and
 * pushes the model-view matrix and the colour. The draw returns if no program could be fetched.
 * Otherwise it hands a client-side float array to drawVertices, which counts one batch on the
 * renderer. The colour and point size stay in effect until they are changed.
 */
#include "renderer/DrawPrimitives.h"

#include "base/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace kite {
namespace DrawPrimitives {
namespace draw_primitives_detail {
// Set only once the program has been found; free clears it, so the next draw fetches the program
// again.
bool initialized = false;
GLProgram* program = nullptr;
// Stays -1 until the program is fetched; the program's setters skip any upload to a negative
// location.
GLint colorLocation = -1;
GLint pointSizeLocation = -1;
// Opaque white until setDrawColor4B changes it.
Color4F color(1.0f, 1.0f, 1.0f, 1.0f);
// Already multiplied by the content scale factor, so it is in pixels.
GLfloat pointSize = 1.0f;

// Program, built-in uniforms and colour: what every draw sets up.
void prepare() {
  lazy_init();
  GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION);
  program->use();
  program->setUniformsForBuiltins(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
  program->setUniformLocationWith4fv(colorLocation, &color.r, 1);
}

void drawVertices(GLenum mode, const GLfloat* vertices, GLsizei count) {
  // With array buffer 0 bound, the attribute pointer below is a client memory address rather than
  // an offset into a buffer.
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  gl.DrawArrays(mode, 0, count);
  // The batch and vertex statistics are skipped when the director has no renderer.
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (renderer) {
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<size_t>(count));
  }
}
}  // namespace draw_primitives_detail

void lazy_init() {
  using namespace draw_primitives_detail;
  if (initialized) return;
  // When the cache has no such program, nothing is kept and initialized stays false, so every
  // later draw tries again.
  program = GLProgramCache::getInstance()->getGLProgram("ShaderPosition_uColor");
  if (!program) return;
  // Retained so that the program outlives its cache entry; free balances this.
  program->retain();
  colorLocation = program->getUniformLocation("u_color");
  pointSizeLocation = program->getUniformLocation("u_pointSize");
  initialized = true;
}

void free() {
  using namespace draw_primitives_detail;
  KT_SAFE_RELEASE_NULL(program);
  initialized = false;
}

bool isInitialized() { return draw_primitives_detail::initialized; }

void drawPoint(const Vec2& point) {
  using namespace draw_primitives_detail;
  prepare();
  if (!program) return;
  // The point size goes in as a uniform; prepare has already set the colour.
  program->setUniformLocationWith1f(pointSizeLocation, pointSize);
  const GLfloat vertex[2] = {point.x, point.y};
  drawVertices(GL_POINTS, vertex, 1);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
  using namespace draw_primitives_detail;
  prepare();
  if (!program) return;
  const GLfloat vertices[4] = {origin.x, origin.y, destination.x, destination.y};
  drawVertices(GL_LINES, vertices, 2);
}

void drawPoly(const Vec2* points, unsigned int count, bool closePolygon) {
  using namespace draw_primitives_detail;
  // A null or empty list does no GL work at all.
  if (!points || count == 0) return;
  prepare();
  if (!program) return;
  // Vec2 is two packed floats.
  static_assert(sizeof(Vec2) == 2 * sizeof(GLfloat), "Vec2 must be two packed floats");
  // Example: three points draw a triangle outline of three segments with closePolygon set, and an
  // open path of two segments without it.
  drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, &points[0].x, static_cast<GLsizei>(count));
}

void setDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  // Each byte maps onto 0..1; for example, 128 becomes about 0.502.
  draw_primitives_detail::color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setPointSize(GLfloat size) {
  // Example: size 2 at a content scale of 2 stores 4, and getPointSize returns that scaled value.
  draw_primitives_detail::pointSize = size * Director::getInstance()->getContentScaleFactor();
}

Color4F getDrawColor() { return draw_primitives_detail::color; }
GLfloat getPointSize() { return draw_primitives_detail::pointSize; }

}  // namespace DrawPrimitives
}  // namespace kite
